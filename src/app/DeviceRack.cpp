#include "app/DeviceRack.h"

#include "app/Globals.h"
#include "common/Controls/CanvasControl.h"
#include "devices/BaseNode.h"
#include "devices/DeviceRegistry.h"
#include "net/ArtNetSocket.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"

#include <algorithm>

namespace
{
uint64_t IdentityKey(int32_t model, int32_t deviceId)
{
    return (uint64_t(uint32_t(model)) << 32) | uint32_t(deviceId);
}
} // namespace

rkDeviceRack::rkDeviceRack()
    : m_lastTick(m_now()),
      m_deviceRoot(new rkCanvasControl(nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString))
{
}

rkDeviceRack::~rkDeviceRack()
{
    DeleteDevices();
}

void rkDeviceRack::DeleteDevices()
{
    delete m_deviceRoot;
    m_deviceRoot = nullptr;
    m_slots.clear();
    m_nodes.clear();
    m_schedule.Clear();
    ClearKeyTables();
}

const std::vector<rkDeviceRack::Slot>& rkDeviceRack::Slots()
{
    // A list grown behind the rack's back is indexed anew as well.
    if (!m_indexStale && m_slots.size() == m_deviceRoot->m_children->GetCount())
        return m_slots;
    m_slots.clear();
    m_nodes.clear();
    m_schedule.Clear();
    ClearKeyTables();
    for (rkCanvasControl* device : *m_deviceRoot->m_children)
        AppendToIndex(device);
    m_indexStale = false;
    return m_slots;
}

void rkDeviceRack::AppendToIndex(rkCanvasControl* device)
{
    auto* node = dynamic_cast<rkBaseNode*>(device);
    m_slots.push_back({device, node});
    if (!node)
        return;
    m_nodes.push_back(node);
    m_schedule.Add(*node);
}

const std::vector<rkBaseNode*>& rkDeviceRack::Nodes()
{
    Slots();
    return m_nodes;
}

void rkDeviceRack::ClearKeyTables()
{
    m_byAddress.clear();
    m_byIdentity.clear();
    m_indexedKeys.clear();
}

void rkDeviceRack::IndexKeys()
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

rkBaseNode* rkDeviceRack::FindByAddress(uint32_t address)
{
    IndexKeys();
    const auto found = m_byAddress.find(address);
    return found == m_byAddress.end() ? nullptr : found->second;
}

rkBaseNode* rkDeviceRack::FindByIdentity(int32_t model, int32_t deviceId)
{
    IndexKeys();
    const auto found = m_byIdentity.find(IdentityKey(model, deviceId));
    return found == m_byIdentity.end() ? nullptr : found->second;
}

int rkDeviceRack::VisibleDeviceCount()
{
    const std::vector<Slot>& slots = Slots();
    return static_cast<int>(std::count_if(slots.begin(), slots.end(),
                                          [](const Slot& slot) { return !slot.device->m_hidden; }));
}

size_t rkDeviceRack::DeviceCount()
{
    return Slots().size();
}

void rkDeviceRack::AddDevice(rkCanvasControl* device)
{
    Slots();
    m_deviceRoot->AddChild(device);
    // Appended: the index grows by one instead of being built anew.
    AppendToIndex(device);
    DeviceAdded();
}

void rkDeviceRack::InsertModule(rkCanvasControl* device, rkCanvasControl* host, int slotIndex)
{
    m_indexStale = true;
    rkCanvasControlList& devices = *m_deviceRoot->m_children;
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

void rkDeviceRack::RemoveDevice(rkCanvasControl* device)
{
    m_indexStale = true;
    ++m_removals;
    DeviceGoing(device);
    m_deviceRoot->m_children->DeleteObject(device);
    delete device;
}

void rkDeviceRack::ReadSockets()
{
    for (ntBaseSocket* socket : {static_cast<ntBaseSocket*>(g_tarnetSocket),
                                 static_cast<ntBaseSocket*>(g_artNetSocket),
                                 static_cast<ntBaseSocket*>(g_updateSocket)})
        if (socket)
            socket->HandleWaiting();
}

void rkDeviceRack::Beat()
{
    // Each tick comes a heartbeat after the last one was handled, later still while
    // datagrams pour in: counted as 50 ms each, a flood stretched the poll's second to
    // 1.4 s. So the time that passed is measured, and what is over a second is kept.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_now() - m_lastTick);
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
}
