#pragma once
// The rack view: every device of its device rack stacked vertically in discovery order,
// scaled to the window's width, and the program's 50 ms heartbeat. Its root control is the
// device rack's.

#include "app/DeviceRack.h"
#include "app/UniverseWatch.h"
#include "common/BaseCanvasPanel.h"
#include "common/Controls/CanvasControl.h"

#include <wx/timer.h>

#include <vector>

// Sent to the rack panel's own handlers after a tick rebuilt its universe map and found
// something a view of it shows changed.
wxDECLARE_EVENT(EVT_UNIVERSES_CHANGED, wxCommandEvent);
// Sent to the rack panel's own handlers at the end of every heartbeat, after the devices'
// ticks: what waits on the devices counts time as they do.
wxDECLARE_EVENT(EVT_RACK_TICK, wxCommandEvent);

class rkRackPanel : public rkBaseCanvasPanel, public rkDeviceRack
{
public:
    rkRackPanel(wxWindow* parent, wxWindowID id);
    ~rkRackPanel() override;

    // Empties the list, then appends the devices in rack order.
    void CollectDevices(rkCanvasControlList& list, bool includeHidden);
    void LayoutDevices();
    wxSize GetContentSize();

    void OnResize() override;
    // Lays the rack out before the next paint or tick, whichever comes first: a thousand
    // devices come into sight within one tick.
    void LayoutSoon();
    // Also marks the modules of a marked host, before a paint or a tick clears its mark.
    void BeforePaint() override;
    void DrawBackground(wxGraphicsContext* gc) override;
    void DrawOverControls(wxGraphicsContext* gc) override;

    const rkUniverseWatch& Universes() const { return m_universes; }
    // Outlines the universe's ports and scrolls the first of them into view; nullopt
    // takes the outline away.
    void ShowUniverse(std::optional<UniverseKey> key);
    // Outlined in the compare colour over the devices until set again. They are the rack's
    // controls, so the rack forgets them when it removes a device.
    void SetComparedItems(std::vector<const rkCanvasControl*> items);
    const std::vector<const rkCanvasControl*>& ComparedItems() const { return m_comparedItems; }
    // Controls about to be deleted lose their outline; whoever set the outlines sets them
    // again from what is there then.
    void ForgetComparedItems(const std::vector<const rkCanvasControl*>& going);

    void OnTimer(wxTimerEvent& event);

    wxTimer m_timer;

protected:
    void DeviceAdded() override;
    void DeviceGoing(const rkCanvasControl* device) override;

private:
    // A module is drawn from its host's state (the veil of a lost or unreachable host)
    // and the host's handlers change its ports: a marked host marks its modules.
    void MarkModulesOfMarkedHosts();
    // Asks for a repaint of what changed and shows: the devices marked dirty that are in
    // the window, or the whole window after a change of places or scale, with a dialog
    // open, or when the root alone was marked.
    void RepaintChanges();
    // Rebuilds the universe map after a change and tells its views.
    void FollowUniverses();

    bool m_moved = false;  // places or scale changed since the last repaint
    bool m_layoutWanted = false;
    int m_scrollRange = -1;
    rkUniverseWatch m_universes;
    std::vector<const rkCanvasControl*> m_comparedItems;
    bool m_universesStale = true;

    wxDECLARE_EVENT_TABLE();
};
