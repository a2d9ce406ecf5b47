#pragma once
// The devices without a window: their list in rack order under a root control, the index
// by address and identity, and the share of the heartbeat that needs no screen (the
// sockets read, the poll once a second, the ticks of the nodes that asked). The rack panel
// draws one; the command line's compare and apply run one alone.
//
// The index is built anew when the address or identity of a node in it changed
// (g_nodeKeyChanges tells when to look), and grows by the devices appended.

#include "devices/TickSchedule.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class rkBaseNode;
class rkCanvasControl;

class rkDeviceRack
{
public:
    static constexpr int HEARTBEAT_MS = 50;
    static constexpr int POLL_INTERVAL_MS = 1000;

    rkDeviceRack();
    virtual ~rkDeviceRack();
    rkDeviceRack(const rkDeviceRack&) = delete;
    rkDeviceRack& operator=(const rkDeviceRack&) = delete;

    // Owns every device through its children.
    rkCanvasControl* DeviceRoot() const { return m_deviceRoot; }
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

    // What came in before this tick is handled before the tick asks again: the sockets
    // look at a burst of replies only every few milliseconds.
    void ReadSockets();
    // The poll once a second, and one tick of every node.
    void Beat();

    int m_pollElapsed = 0;
    // The clock the heartbeat measures the time between its ticks on; tests set their own.
    std::function<std::chrono::steady_clock::time_point()> m_now = std::chrono::steady_clock::now;
    std::chrono::steady_clock::time_point m_lastTick;

protected:
    struct Slot
    {
        rkCanvasControl* device;
        rkBaseNode* node;  // null for a device that is no node
    };

    const std::vector<Slot>& Slots();
    // Deletes every device; for an owner whose own parts the devices' destructors reach.
    void DeleteDevices();
    virtual void DeviceAdded() {}
    // Before the device is deleted: whatever borrows its parts lets go of them.
    virtual void DeviceGoing(const rkCanvasControl* /*device*/) {}

private:
    void AppendToIndex(rkCanvasControl* device);
    // Brings the tables up to date: built anew after a key of a node in them changed,
    // extended by the nodes appended since.
    void IndexKeys();
    void ClearKeyTables();

    rkCanvasControl* m_deviceRoot;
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
    uint64_t m_removals = 0;
    // The nodes the heartbeat ticks: a node at rest sleeps until due or touched.
    rkTickSchedule m_schedule{HEARTBEAT_MS};
};
