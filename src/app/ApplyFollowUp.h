#pragma once
// What an Apply wrote, followed on the rack's clock until each device told what it kept.
// A device's written items wait until nothing of them is unsent or settling (with "Auto
// Update" off that is after "Update"), then the device is read again, and each item comes
// out acknowledged, not kept (with the device's value) or timed out. A device out of reach
// got only its address, by broadcast: the rest is written once it answers there.
// Devices are looked up by identity at every step, never kept by node.

#include "app/RackApply.h"
#include "settings/RackCompare.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class rkBaseNode;

using RowKey = std::pair<DeviceIdentity, ItemKey>;

class ApplyFollowUp
{
public:
    // Longest wait for a device to answer: its read-back, or its move to the saved address.
    static constexpr int ANSWER_MS = 10000;

    // Writes the items of saved into the device as Apply does, and follows those written. A
    // device out of reach whose address is among them hears only a broadcast: it gets its
    // address first, and the rest once it answers there. One outcome per item; a device
    // not in the rack (null) takes none.
    std::vector<ItemApply> Apply(rkBaseNode* node, const DeviceIdentity& identity,
                                 const SavedDevice& saved,
                                 const std::vector<SettingDifference>& items);
    // Items written into the device (sent, or held until "Update").
    void Written(const DeviceIdentity& device, const SavedDevice& saved,
                 const std::vector<SettingDifference>& items, bool sent);
    // Only the address went; rest follows once the device answers at it.
    void AddressFirst(const DeviceIdentity& device, const SavedDevice& saved,
                      const SettingDifference& address, const std::vector<SettingDifference>& rest);
    // One heartbeat of elapsedMs; true when a result changed.
    bool Tick(const std::vector<rkBaseNode*>& rack, int elapsedMs);
    bool Following() const { return !m_devices.empty(); }
    // The result shown in an item's row, by device and item.
    const std::map<RowKey, std::string>& Results() const { return m_results; }
    void Forget();

private:
    enum Stage
    {
        MOVING,   // the address went by broadcast; the rest waits for an answer there
        HELD,     // written, not yet sent or settled
        READING,  // being read again
    };
    struct Device
    {
        DeviceIdentity identity;
        SavedDevice saved;
        std::vector<SettingDifference> items;  // written
        std::vector<SettingDifference> rest;   // MOVING only: to write once it answers
        Stage stage = HELD;
        int waitedMs = 0;
    };

    // Moves one device on; true when it is done.
    bool Advance(Device& device, const std::vector<rkBaseNode*>& rack, int elapsedMs);
    void WriteRest(Device& device, rkBaseNode& node);
    void Conclude(const Device& device, rkBaseNode* node);
    void Note(const Device& device, const std::vector<SettingDifference>& items,
              const std::string& result);

    std::vector<Device> m_devices;
    std::map<RowKey, std::string> m_results;
};
