/*
 * Writes a device's items and follows them until each has an outcome text, kept per device
 * identity and item key. Apply writes and registers the items that were written, or for an
 * unreachable device only its address. Tick is called with the rack's nodes and the elapsed time,
 * moves each followed device through MOVING, HELD and READING, and drops the devices that are
 * done. Note writes one text per row, and a later note replaces an earlier one, so a row shows its
 * latest outcome. Results outlive the devices being followed until Forget.
 */
#include "app/ApplyFollowUp.h"

#include "app/Globals.h"
#include "app/LiveRack.h"
#include "app/RackApply.h"
#include "devices/BaseNode.h"

#include <algorithm>
#include <iterator>

namespace
{
const char ACKNOWLEDGED[] = "acknowledged";
const char TIMED_OUT[] = "timed out";

// The text right after writing depends on whether sends go out at once or wait for Update.
std::string SentText(bool sent)
{
    return sent ? "sent, waiting for the device" : "held until Update";
}

// What the device holds of an item it did not keep, as the list writes it.
std::string NotKept(const SavedDevice& now, const SavedDevice& saved, const SettingDifference& item)
{
    // Looks the item up among the differences still left between the device now and the saved one;
    // when it is not among them, the text is just "not kept".
    for (const SettingDifference& difference : DeviceDifferences(now, saved))
        if (KeyOf(difference) == KeyOf(item))
            return "not kept: the device holds " + difference.onDevice;
    return "not kept";
}
}  // namespace

std::vector<ItemApply> ApplyFollowUp::Apply(rkBaseNode* node, const DeviceIdentity& identity,
                                            const SavedDevice& saved,
                                            const std::vector<SettingDifference>& items)
{
    // The address is the NETWORK item; only the first one found is used.
    const auto isAddress = [](const SettingDifference& item) {
        return item.item == SettingDifference::NETWORK;
    };
    const auto address = std::find_if(items.begin(), items.end(), isAddress);
    // The address-first path is taken only when all of these hold: a node exists, it does not take
    // settings, an address item is present, the node is out of reach, and the address alone was
    // written. Every item is then reported WRITTEN, although the rest are written later by
    // WriteRest.
    if (node && !TakesSettings(*node) && address != items.end() && !node->IsReachable() &&
        ApplyAddressOnly(*node, saved) == ItemApply::WRITTEN)
    {
        std::vector<SettingDifference> rest;
        std::copy_if(items.begin(), items.end(), std::back_inserter(rest),
                     [&](const SettingDifference& item) { return !isAddress(item); });
        AddressFirst(identity, saved, *address, rest);
        return std::vector<ItemApply>(items.size(), ItemApply::WRITTEN);
    }
    // Without a node every item is ABSENT, and Written gets an empty list, so nothing is followed.
    const std::vector<ItemApply> outcomes =
        node ? ApplyItems(*node, saved, items)
             : std::vector<ItemApply>(items.size(), ItemApply::ABSENT);
    std::vector<SettingDifference> written;
    for (size_t i = 0; i < items.size(); ++i)
        if (outcomes[i] == ItemApply::WRITTEN)
            written.push_back(items[i]);
    // Only written items are followed; the refused ones reach the caller only through the returned
    // outcomes.
    Written(identity, saved, written, g_autoSend);
    return outcomes;
}

void ApplyFollowUp::Written(const DeviceIdentity& device, const SavedDevice& saved,
                            const std::vector<SettingDifference>& items, bool sent)
{
    // With nothing written no device is added, so Following stays as it was.
    if (items.empty())
        return;
    m_devices.push_back({device, saved, items, {}, HELD, 0});
    Note(m_devices.back(), items, SentText(sent));
}

void ApplyFollowUp::AddressFirst(const DeviceIdentity& device, const SavedDevice& saved,
                                 const SettingDifference& address,
                                 const std::vector<SettingDifference>& rest)
{
    // items holds only the address; rest waits in its own list.
    m_devices.push_back({device, saved, {address}, rest, MOVING, 0});
    Note(m_devices.back(), {address}, SentText(g_autoSend));
    Note(m_devices.back(), rest, "waiting for the device at its new address");
}

bool ApplyFollowUp::Tick(const std::vector<rkBaseNode*>& rack, int elapsedMs)
{
    // A copy of the results from before the tick; any added or changed text makes the tick return
    // true.
    const std::map<RowKey, std::string> before = m_results;
    const auto done = [&](Device& device) { return Advance(device, rack, elapsedMs); };
    // Each device is advanced once per tick, and those for which Advance returns true are removed.
    m_devices.erase(std::remove_if(m_devices.begin(), m_devices.end(), done), m_devices.end());
    return before != m_results;
}

void ApplyFollowUp::Forget()
{
    m_devices.clear();
    m_results.clear();
}

bool ApplyFollowUp::Advance(Device& device, const std::vector<rkBaseNode*>& rack, int elapsedMs)
{
    // The device is found by identity at every step; one that left the rack is concluded as timed
    // out at once.
    rkBaseNode* node = FindNode(rack, device.identity);
    if (!node)
    {
        Conclude(device, nullptr);
        return true;
    }
    switch (device.stage)
    {
    case MOVING:
        // Once the node takes settings and nothing written to it is pending, the rest is written
        // and the device turns HELD. Otherwise the wait counts up: with ticks of 1000 ms, the
        // eleventh tick reaches 11000 > ANSWER_MS, and the address and the rest both time out.
        if (TakesSettings(*node) && !HoldsWritten(*node, rack))
            WriteRest(device, *node);
        else if ((device.waitedMs += elapsedMs) > ANSWER_MS)
        {
            Conclude(device, nullptr);
            Note(device, device.rest, TIMED_OUT);
            return true;
        }
        return false;
    // HELD has no time limit: it lasts as long as written values are unsent, which with auto send
    // off means until Update.
    case HELD:
        // Read only after the sends settled: a report from before them would tell nothing.
        if (!HoldsWritten(*node, rack))
        {
            // Asks for a fresh read and restarts the wait, so the timeout counts from the start of
            // READING.
            node->ReadAgain();
            device.stage = READING;
            device.waitedMs = 0;
        }
        return false;
    case READING:
        // Concludes from the node's values only once the read-back has ended and nothing is
        // pending; otherwise it times out after ANSWER_MS.
        if (!StillBeingRead(*node) && !HoldsWritten(*node, rack))
        {
            Conclude(device, node);
            return true;
        }
        if ((device.waitedMs += elapsedMs) <= ANSWER_MS)
            return false;
        Conclude(device, nullptr);
        return true;
    }
    // Reached only by a stage outside the three, which drops the device.
    return true;
}

void ApplyFollowUp::WriteRest(Device& device, rkBaseNode& node)
{
    // Each item of rest gets one outcome, and a refused item gets its own note at once.
    const std::vector<ItemApply> outcomes = ApplyItems(node, device.saved, device.rest);
    std::vector<SettingDifference> written;
    for (size_t i = 0; i < outcomes.size(); ++i)
        if (outcomes[i] == ItemApply::WRITTEN)
            written.push_back(device.rest[i]);
        else
            Note(device, {device.rest[i]}, outcomes[i] == ItemApply::WAITS_FOR_DIALOG
                                               ? "not written: a dialog is open on it"
                                               : "not written: not on the device");
    // The written rest joins items, so one later read-back concludes the address and the rest
    // together.
    device.items.insert(device.items.end(), written.begin(), written.end());
    Note(device, written, SentText(g_autoSend));
    // Clearing rest and resetting the wait sends the device down the same HELD path as a plain
    // write.
    device.rest.clear();
    device.stage = HELD;
    device.waitedMs = 0;
}

void ApplyFollowUp::Conclude(const Device& device, rkBaseNode* node)
{
    // Without a node, every written item is timed out.
    if (!node)
    {
        Note(device, device.items, TIMED_OUT);
        return;
    }
    // A snapshot of the device as it is now; SameItem decides whether each item is acknowledged.
    const SavedDevice now = LiveDevice(*node);
    for (const SettingDifference& item : device.items)
        Note(device, {item},
             SameItem(now, device.saved, item) ? ACKNOWLEDGED : NotKept(now, device.saved, item));
}

void ApplyFollowUp::Note(const Device& device, const std::vector<SettingDifference>& items,
                         const std::string& result)
{
    // The key is the device identity and the item key, so a later note for the same row replaces
    // this one.
    for (const SettingDifference& item : items)
        m_results[{device.identity, KeyOf(item)}] = result;
}
