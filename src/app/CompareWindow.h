#pragma once
// "Compare": a saved rack beside the live one, in a native window beside the rack. A list
// with a tick box per difference, grouped by device; below it the saved devices not on the
// network and the devices not in the file, and a way to assign one of the former to one of
// the latter of the same model (the replacement of a dead device). Apply writes the ticked
// differences into the devices as the dialogs do; "Compare again" compares with what the
// rack holds then. While the window is shown the rack
// outlines every differing item in a colour of its own.
//
// A child of the main window, which deletes it before its panels; closing it only hides
// it. It borrows the rack panel and holds the live nodes only until it next compares.

#include "settings/RackCompare.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <utility>
#include <vector>

class wxButton;
class wxListBox;
class wxStaticText;
class wxTreeListCtrl;
class wxTreeListEvent;
class rkBaseNode;
class rkCanvasControl;
class rkRackPanel;

class rkCompareWindow : public wxFrame
{
public:
    rkCompareWindow(wxWindow* parent, rkRackPanel* rack);

    // Compares the rack with saved, every difference ticked, and shows the window.
    void Open(const SavedRack& saved, const wxString& fileName, wxWindow* mainWindow);
    // Compares again with what the rack holds now, keeping the assignments.
    void Rebuild();
    // The saved device chosen below pairs with the chosen live device; false, with the
    // reason shown, when their models differ.
    bool AssignChosen();
    // Writes the ticked differences, then compares again; once the devices have had time
    // to take them, they are read again, so the rack shows what they hold.
    void ApplyTicked();
    const RackComparison& Comparison() const { return m_comparison; }

    wxTreeListCtrl* m_differences = nullptr;
    wxListBox* m_notOnNetwork = nullptr;  // saved devices, by m_missing
    wxListBox* m_notInFile = nullptr;     // live devices, by m_extra
    wxButton* m_assignButton = nullptr;
    wxButton* m_compareAgainButton = nullptr;  // after the devices were read again
    wxButton* m_applyButton = nullptr;
    wxStaticText* m_message = nullptr;

private:
    void ListDifferences();
    void ListUnmatched();
    void OutlineDifferences();
    // The rack's control a difference is about, or null.
    rkCanvasControl* ItemOf(rkBaseNode& node, const SettingDifference& difference) const;
    wxString DescribeLive(int index) const;
    wxString DescribeSaved(int index) const;
    void OnItemChecked(wxTreeListEvent& event);
    void OnClose(wxCloseEvent& event);
    void ReadAppliedAgain();

    rkRackPanel* m_rack;
    SavedRack m_saved;
    SavedRack m_live;
    std::vector<rkBaseNode*> m_liveNodes;  // as m_live.devices
    std::vector<wxString> m_liveModels;    // their product names
    RackComparison m_comparison;
    std::vector<std::pair<int, int>> m_assigned;  // (live, saved)
    std::vector<int> m_missing;                   // saved indices not matched
    std::vector<int> m_extra;                     // live indices not matched
    std::vector<rkBaseNode*> m_applied;           // to read again when the timer ends
    wxTimer m_readBackTimer;
};
