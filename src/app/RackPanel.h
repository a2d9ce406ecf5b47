#pragma once
// The rack view: every device stacked vertically in discovery order, scaled to the
// window's width, and the program's 50 ms heartbeat. Owns the devices through its
// root control.
//
// The rack keeps an index of its devices: their list in order, and the first node of
// each address and of each identity, which is what a walk of the list finds. Devices
// come in through AddDevice and InsertModule; the look-up tables are built anew when the
// address or identity of a node in them changed (g_nodeKeyChanges tells when to look).

#include "app/UniverseWatch.h"
#include "common/BaseCanvasPanel.h"
#include "common/Controls/CanvasControl.h"
#include "devices/TickSchedule.h"

#include <wx/timer.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class rkBaseNode;

// Sent to the rack panel's own handlers after a tick rebuilt its universe map and found
// something a view of it shows changed.
wxDECLARE_EVENT(EVT_UNIVERSES_CHANGED, wxCommandEvent);
// Sent to the rack panel's own handlers at the end of every heartbeat, after the devices'
// ticks: what waits on the devices counts time as they do.
wxDECLARE_EVENT(EVT_RACK_TICK, wxCommandEvent);

class rkRackPanel : public rkBaseCanvasPanel
{
public:
    static constexpr int HEARTBEAT_MS = 50;
    static constexpr int POLL_INTERVAL_MS = 1000;

    rkRackPanel(wxWindow* parent, wxWindowID id);
    ~rkRackPanel() override;

    // Empties the list, then appends the devices in rack order.
    void CollectDevices(rkCanvasControlList& list, bool includeHidden);
    // The device nodes in rack order, hidden ones included.
    const std::vector<rkBaseNode*>& Nodes();
    // The first node in rack order, hidden ones included, with that address or with that
    // model and device identifier; null when there is none.
    rkBaseNode* FindByAddress(uint32_t address);
    rkBaseNode* FindByIdentity(int32_t model, int32_t deviceId);
    int VisibleDeviceCount();
    // Every device, hidden ones included.
    size_t DeviceCount();
    void AddDevice(rkCanvasControl* device);
    // Places a module device right after its host, in slot order.
    void InsertModule(rkCanvasControl* device, rkCanvasControl* host, int slotIndex);
    // Takes the device out of the rack and deletes it.
    void RemoveDevice(rkCanvasControl* device);
    // How many devices were taken out so far: a view of them looks again when it grew.
    uint64_t Removals() const { return m_removals; }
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
    int m_pollElapsed = 0;
    // The clock the heartbeat measures the time between its ticks on; tests set their own.
    std::function<std::chrono::steady_clock::time_point()> m_now = std::chrono::steady_clock::now;
    std::chrono::steady_clock::time_point m_lastTick;

private:
    struct Slot
    {
        rkCanvasControl* device;
        rkBaseNode* node;  // null for a device that is no node
    };

    const std::vector<Slot>& Slots();
    void AppendToIndex(rkCanvasControl* device);
    // Brings the tables up to date: built anew after a key of a node in them changed,
    // extended by the nodes appended since.
    void IndexKeys();
    void ClearKeyTables();
    // A module is drawn from its host's state (the veil of a lost or unreachable host)
    // and the host's handlers change its ports: a marked host marks its modules.
    void MarkModulesOfMarkedHosts();
    // Asks for a repaint of what changed and shows: the devices marked dirty that are in
    // the window, or the whole window after a change of places or scale, with a dialog
    // open, or when the root alone was marked.
    void RepaintChanges();
    // Rebuilds the universe map after a change and tells its views.
    void FollowUniverses();

    std::vector<Slot> m_slots;
    std::vector<rkBaseNode*> m_nodes;
    std::unordered_map<uint32_t, rkBaseNode*> m_byAddress;
    std::unordered_map<uint64_t, rkBaseNode*> m_byIdentity;
    struct Keys
    {
        uint32_t address;
        uint64_t identity;
        bool operator!=(const Keys& other) const
        {
            return address != other.address || identity != other.identity;
        }
    };
    // The keys the tables hold for the first nodes, in rack order, and the count of key
    // changes they were checked against.
    std::vector<Keys> m_indexedKeys;
    uint64_t m_keysChecked = 0;
    bool m_indexStale = true;
    bool m_moved = false;  // places or scale changed since the last repaint
    bool m_layoutWanted = false;
    int m_scrollRange = -1;
    rkUniverseWatch m_universes;
    std::vector<const rkCanvasControl*> m_comparedItems;
    bool m_universesStale = true;
    uint64_t m_removals = 0;
    // The nodes the heartbeat ticks: a node at rest sleeps until due or touched.
    rkTickSchedule m_schedule{HEARTBEAT_MS};

    wxDECLARE_EVENT_TABLE();
};
