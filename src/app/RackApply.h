#pragma once
// Writes saved settings into a live node the way the dialogs do: each part written is
// marked changed, so with "Auto Update" on it is sent at once and with it off it is drawn
// red until "Update". Only the items named are written, each from the saved device; the
// address goes last, so the device is not moved before its other settings arrived.

#include <vector>

#include <cstdint>

struct SavedDevice;
struct SettingDifference;
class rkBaseNode;
class rkDMXPort;

enum class ItemApply
{
    WRITTEN,
    WAITS_FOR_DIALOG,  // a dialog is open on a part the item's message carries
    ABSENT,            // the part is not there now, or the device has not reported it
};

// Alive, reachable and read back: a device that may be written.
bool TakesSettings(const rkBaseNode& node);

// Writes each item of saved into the node; one outcome per item, in their order. Nothing
// is written to a device that does not take settings (every item ABSENT).
std::vector<ItemApply> ApplyItems(rkBaseNode& node, const SavedDevice& saved,
                                  const std::vector<SettingDifference>& items);

// Writes every setting in which wanted differs from what the node holds; false, and
// nothing written, for a device that is lost, out of reach or not read back.
bool ApplySavedDevice(rkBaseNode& node, const SavedDevice& wanted);

// Only the network settings of a device out of reach: they go by broadcast, as the
// network dialog sends them, so a replacement on another subnet takes its saved address.
ItemApply ApplyAddressOnly(rkBaseNode& node, const SavedDevice& saved);

// Something written to the node (or a module of it) is unsent, open in a dialog, or so
// lately sent that a report may not show it yet.
bool HoldsWritten(const rkBaseNode& node, const std::vector<rkBaseNode*>& rack);

// The DMX port of that number as on the wire, if it is there now: an emptied slot's
// module stays in the rack as lost, and its ports are not there.
rkDMXPort* PresentDmxPort(rkBaseNode& node, int32_t number);
