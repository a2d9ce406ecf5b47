#include "app/RackPanel.h"

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/SignalMarks.h"
#include "common/Colours.h"
#include "devices/BaseNode.h"
#include "devices/DeviceRegistry.h"
#include "net/ArtNetSocket.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"
#include "ports/DMXPort.h"
#include "ports/PortMarks.h"

#include <wx/graphics.h>

#include <algorithm>

wxDEFINE_EVENT(EVT_UNIVERSES_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(EVT_RACK_TICK, wxCommandEvent);

wxBEGIN_EVENT_TABLE(rkRackPanel, rkBaseCanvasPanel)
    EVT_TIMER(ID_TIMER, rkRackPanel::OnTimer)
wxEND_EVENT_TABLE()

namespace
{
constexpr int TOP_MARGIN = 20;
constexpr int BOTTOM_MARGIN = 20;
constexpr int DEVICE_GAP = 40;
constexpr int MODULE_GAP = 5;
constexpr int SIDE_MARGINS = 40;
const wxPoint CANVAS_OFFSET(20, 20);
} // namespace

rkRackPanel::rkRackPanel(wxWindow* parent, wxWindowID id)
    : rkBaseCanvasPanel(parent, id, "Rack"), m_timer(this, ID_TIMER)
{
    m_root = new rkCanvasControl(nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString);
    SetOffset(CANVAS_OFFSET);
    m_lastTick = m_now();
    m_timer.Start(HEARTBEAT_MS, wxTIMER_CONTINUOUS);
}

rkRackPanel::~rkRackPanel()
{
    m_timer.Stop();
    delete m_root;
}

const std::vector<rkRackPanel::Slot>& rkRackPanel::Slots()
{
    // A list grown behind the rack's back is indexed anew as well.
    if (!m_indexStale && m_slots.size() == m_root->m_children->GetCount())
        return m_slots;
    m_slots.clear();
    m_nodes.clear();
    m_schedule.Clear();
    ClearKeyTables();
    for (rkCanvasControl* device : *m_root->m_children)
        AppendToIndex(device);
    m_indexStale = false;
    return m_slots;
}

void rkRackPanel::AppendToIndex(rkCanvasControl* device)
{
    auto* node = dynamic_cast<rkBaseNode*>(device);
    m_slots.push_back({device, node});
    if (!node)
        return;
    m_nodes.push_back(node);
    m_schedule.Add(*node);
}

const std::vector<rkBaseNode*>& rkRackPanel::Nodes()
{
    Slots();
    return m_nodes;
}

namespace
{
uint64_t IdentityKey(int32_t model, int32_t deviceId)
{
    return (uint64_t(uint32_t(model)) << 32) | uint32_t(deviceId);
}
} // namespace

void rkRackPanel::ClearKeyTables()
{
    m_byAddress.clear();
    m_byIdentity.clear();
    m_indexedKeys.clear();
}

void rkRackPanel::IndexKeys()
{
    const std::vector<rkBaseNode*>& nodes = Nodes();
    const auto keysOf = [](const rkBaseNode& node) {
        return Keys{node.m_net.ip, IdentityKey(node.m_net.model, node.m_net.deviceId)};
    };
    // A key may have changed on a node not in the rack yet: the tables stay unless one of
    // theirs did.
    if (m_keysChecked != g_nodeKeyChanges)
    {
        for (size_t i = 0; i < m_indexedKeys.size(); ++i)
            if (keysOf(*nodes[i]) != m_indexedKeys[i])
            {
                ClearKeyTables();
                break;
            }
        m_keysChecked = g_nodeKeyChanges;
    }
    // In rack order, keeping the first of each key: what a walk of the list would find.
    for (size_t i = m_indexedKeys.size(); i < nodes.size(); ++i)
    {
        const Keys keys = keysOf(*nodes[i]);
        m_indexedKeys.push_back(keys);
        m_byAddress.emplace(keys.address, nodes[i]);
        m_byIdentity.emplace(keys.identity, nodes[i]);
    }
}

rkBaseNode* rkRackPanel::FindByAddress(uint32_t address)
{
    IndexKeys();
    const auto found = m_byAddress.find(address);
    return found == m_byAddress.end() ? nullptr : found->second;
}

rkBaseNode* rkRackPanel::FindByIdentity(int32_t model, int32_t deviceId)
{
    IndexKeys();
    const auto found = m_byIdentity.find(IdentityKey(model, deviceId));
    return found == m_byIdentity.end() ? nullptr : found->second;
}

void rkRackPanel::CollectDevices(rkCanvasControlList& list, bool includeHidden)
{
    list.Clear();
    for (const Slot& slot : Slots())
        if (includeHidden || !slot.device->m_hidden)
            list.Append(slot.device);
}

int rkRackPanel::VisibleDeviceCount()
{
    const std::vector<Slot>& slots = Slots();
    return static_cast<int>(std::count_if(slots.begin(), slots.end(),
                                          [](const Slot& slot) { return !slot.device->m_hidden; }));
}

size_t rkRackPanel::DeviceCount()
{
    return Slots().size();
}

void rkRackPanel::AddDevice(rkCanvasControl* device)
{
    Slots();
    m_root->AddChild(device);
    // Appended: the index grows by one instead of being built anew.
    AppendToIndex(device);
    OnResize();
}

void rkRackPanel::InsertModule(rkCanvasControl* device, rkCanvasControl* host, int slotIndex)
{
    m_indexStale = true;
    rkCanvasControlList& devices = *m_root->m_children;
    devices.DeleteObject(device);
    rkCanvasControlList::compatibility_iterator at = devices.Find(host);
    if (!at)
    {
        devices.Append(device);
        return;
    }
    if (slotIndex < 0)
    {
        devices.Insert(at, device);
        return;
    }
    for (int step = 0; step <= slotIndex && at; ++step)
        at = at->GetNext();
    if (at)
        devices.Insert(at, device);
    else
        devices.Append(device);
}

void rkRackPanel::RemoveDevice(rkCanvasControl* device)
{
    m_indexStale = true;
    ++m_removals;
    // The map borrows the device's ports; it is built again on the next tick.
    m_universes.Forget();
    m_universesStale = true;
    m_comparedItems.clear();
    m_root->m_children->DeleteObject(device);
    delete device;
    // Hundreds may go at once: laid out once, before the next paint or tick.
    LayoutSoon();
    Refresh();
}

namespace
{
// A module sits close under its host; every other device keeps the wide gap.
template <typename Slot>
int GapAbove(const Slot& slot)
{
    return slot.node && slot.node->m_host ? MODULE_GAP : DEVICE_GAP;
}
} // namespace

wxSize rkRackPanel::GetContentSize()
{
    int width = 0;
    int height = 0;
    for (const Slot& slot : Slots())
    {
        if (slot.device->m_hidden)
            continue;
        height += height == 0 ? TOP_MARGIN : GapAbove(slot);
        height += slot.device->m_size.GetHeight();
        width = std::max(width, slot.device->m_size.GetWidth());
    }
    return height == 0 ? wxSize(0, 0) : wxSize(width, height + BOTTOM_MARGIN);
}

void rkRackPanel::LayoutDevices()
{
    int y = 0;
    bool first = true;
    for (const Slot& slot : Slots())
    {
        if (slot.device->m_hidden)
            continue;
        if (!first)
            y += GapAbove(slot);
        first = false;
        if (slot.device->m_position != wxPoint(0, y))
            m_moved = true;
        slot.device->SetPosition(wxPoint(0, y));
        y += slot.device->m_size.GetHeight();
    }
}

void rkRackPanel::LayoutSoon()
{
    m_layoutWanted = true;
}

void rkRackPanel::BeforePaint()
{
    if (m_layoutWanted)
        OnResize();
    MarkModulesOfMarkedHosts();
}

void rkRackPanel::OnResize()
{
    m_layoutWanted = false;
    const wxSize content = GetContentSize();
    const wxSize client = GetClientSize();
    // The rack grows with a wide window and never shrinks below its natural size.
    const double scale =
        client.GetWidth() > content.GetWidth() && content.GetWidth() > 0
            ? std::max(1.0, double(client.GetWidth() - SIDE_MARGINS) / content.GetWidth())
            : 1.0;
    m_moved = m_moved || scale != m_scale;
    m_scale = scale;
    // The top margin is the unscaled offset on screen; the rest of the stack is scaled.
    const int range = content.GetHeight() == 0
                          ? 0
                          : static_cast<int>(m_offset.y + (content.GetHeight() - TOP_MARGIN) * m_scale);
    // Devices report and grow all the time: the user's scroll position stays, and the
    // scroll bars are touched only when their range changes.
    if (range != m_scrollRange)
    {
        m_scrollRange = range;
        SetScrollbars(1, 1, 0, range, 0, GetScrollPos(wxVERTICAL));
    }
    LayoutDevices();
}

void rkRackPanel::DrawBackground(wxGraphicsContext* gc)
{
    gc->Translate(m_offset.x, m_offset.y);
}

void rkRackPanel::DrawOverControls(wxGraphicsContext* gc)
{
    m_universes.DrawMarks(gc);
    if (g_mainFrame && g_mainFrame->SignalListener())
        DrawSignalMarks(gc, m_universes, g_mainFrame->SignalListener()->Signal(), SignalClock::now());
    for (const rkCanvasControl* item : m_comparedItems)
    {
        const wxPoint at = item->RootPosition();
        gc->PushState();
        gc->Translate(at.x, at.y);
        DrawPortOutline(gc, item->m_size, CompareOutlineColour());
        gc->PopState();
    }
}

void rkRackPanel::SetComparedItems(std::vector<const rkCanvasControl*> items)
{
    m_comparedItems = std::move(items);
    Refresh();
}

void rkRackPanel::ForgetComparedItems(const std::vector<const rkCanvasControl*>& going)
{
    const auto gone = [&going](const rkCanvasControl* item) {
        return std::find(going.begin(), going.end(), item) != going.end();
    };
    m_comparedItems.erase(std::remove_if(m_comparedItems.begin(), m_comparedItems.end(), gone),
                          m_comparedItems.end());
}

void rkRackPanel::ShowUniverse(std::optional<UniverseKey> key)
{
    m_universes.SetOutlined(key);
    const std::vector<rkDMXPort*> ports =
        key ? m_universes.PortsOf(*key) : std::vector<rkDMXPort*>();
    // The first port's top a little below the window's top edge.
    if (!ports.empty())
        Scroll(0, std::max(0, int(ports.front()->RootPosition().y * m_scale)));
    Refresh();
}

void rkRackPanel::FollowUniverses()
{
    m_universesStale = false;
    const rkUniverseWatch::Change change = m_universes.Rebuild(Nodes());
    if (change == rkUniverseWatch::CHANGE_NONE)
        return;
    // A conflict's mark may sit on a device that did not change itself.
    if (change == rkUniverseWatch::CHANGE_MAP)
        Refresh();
    wxCommandEvent event(EVT_UNIVERSES_CHANGED, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

void rkRackPanel::MarkModulesOfMarkedHosts()
{
    for (const Slot& slot : Slots())
        if (slot.node && slot.node->m_host && slot.node->m_host->m_dirty)
            slot.node->m_dirty = true;
}

void rkRackPanel::RepaintChanges()
{
    const bool whole = m_moved || m_root->m_dialog;
    bool deviceMarked = false;
    std::vector<wxRect> changed;
    const CanvasRows shown = CanvasRowsOf(wxRect(GetClientSize()));
    for (const Slot& slot : Slots())
    {
        if (!slot.device->m_dirty)
            continue;
        deviceMarked = true;
        // A device out of sight is painted when it comes into sight; its mark is done with.
        if (!slot.device->m_hidden && shown.Reach(slot.device))
            changed.push_back(ClientBandOf(slot.device));
        else
            slot.device->m_dirty = false;
    }
    if (whole || !deviceMarked)
        Refresh(true);
    else
        for (const wxRect& band : changed)
            RefreshRect(band, true);
    m_root->m_dirty = false;
    m_moved = false;
}

void rkRackPanel::OnTimer(wxTimerEvent&)
{
    // The sockets look at a burst of replies only every few milliseconds: what came in
    // before this tick is handled before the tick asks again.
    for (ntBaseSocket* socket : {static_cast<ntBaseSocket*>(g_tarnetSocket),
                                 static_cast<ntBaseSocket*>(g_artNetSocket),
                                 static_cast<ntBaseSocket*>(g_updateSocket)})
        if (socket)
            socket->HandleWaiting();
    if (m_layoutWanted)
        OnResize();
    // Every change to a node marks the rack for repainting: the map follows the same mark.
    // A rack without one is not walked.
    const bool changed = m_root->m_dirty || m_moved;
    if (changed)
    {
        MarkModulesOfMarkedHosts();
        RepaintChanges();
    }
    if (changed || m_universesStale)
        FollowUniverses();
    // Each tick comes a heartbeat after the last one was handled, later still while
    // datagrams pour in: counted as 50 ms each, a flood stretched the poll's second to
    // 1.4 s. So the time that passed is measured, and what is over a second is kept.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(m_now() - m_lastTick);
    m_pollElapsed += static_cast<int>(elapsed.count());
    m_lastTick += elapsed;  // a part of a millisecond counts on the next tick
    if (m_pollElapsed >= POLL_INTERVAL_MS)
    {
        // A late tick's overshoot counts towards the next second; a stall's does not, so
        // after one there is one poll, and the next a second later.
        m_pollElapsed = std::min(m_pollElapsed - POLL_INTERVAL_MS, HEARTBEAT_MS);
        if (g_autoPoll && g_updateSocket)
            g_updateSocket->SendPoll();
        LetGoOfUnreadGoneDevices(this);
    }
    m_schedule.Heartbeat(Nodes());
    wxCommandEvent tick(EVT_RACK_TICK, GetId());
    tick.SetEventObject(this);
    ProcessWindowEvent(tick);
}
