#pragma once
// The universe rows of the rack's map in a native report list: protocol, universe, the
// inputs feeding it, the outputs taking it, its status, and the signal heard on it. With
// a listener, universes heard on the wire or added by the user that no port in the rack
// uses get rows of their own, without ports. Virtual: the rows are kept when followed
// and read when drawn, so following costs one copy, one count and a repaint.
//
// Borrows the rack's map, which lives as long as the rack panel; the main window deletes
// the universes window before its panels.

#include "universes/UniverseMap.h"

#include <wx/listctrl.h>

#include <optional>
#include <vector>

class rkUniverseWatch;
class rkSignalListener;

class rkUniversesList : public wxListView
{
public:
    enum Column
    {
        COLUMN_PROTOCOL,
        COLUMN_UNIVERSE,
        COLUMN_INPUTS,
        COLUMN_OUTPUTS,
        COLUMN_STATUS,
        COLUMN_SIGNAL,
    };

    // The listener, when given, fills the signal column; it must outlive the list.
    rkUniversesList(wxWindow* parent, const rkUniverseWatch& watch,
                    const rkSignalListener* listener = nullptr);

    // Takes the map's rows and the heard universes anew and keeps the selected universe
    // selected; the port columns grow to show each port's number whole.
    void Follow();
    const std::vector<UniverseRow>& Rows() const { return m_rows; }
    std::optional<UniverseKey> SelectedKey() const;
    // The row of the universe, or -1.
    long RowOf(const UniverseKey& key) const;

    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    void WidenPortColumns();

    const rkUniverseWatch& m_watch;
    const rkSignalListener* m_listener;
    std::vector<UniverseRow> m_rows;
    mutable wxItemAttr m_errorLook;
    mutable wxItemAttr m_noteLook;
};
