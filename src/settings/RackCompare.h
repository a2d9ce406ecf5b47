#pragma once
// A saved rack beside the live one: which devices are the same, and where their settings
// differ, as texts a user reads. Pure functions over two SavedRacks; the live rack is
// copied into the same form, with what the devices have not reported left out.

#include "settings/SavedRack.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

struct SettingDifference
{
    enum Item
    {
        NAME,
        LOCK,
        DISPLAY,
        NETWORK,
        DMX_PORT,
        SWITCH_PORT,
        MODULE_DMX_PORT,
    } item = NAME;
    int32_t slot = -1;    // MODULE_DMX_PORT only
    int32_t number = 0;   // port number for the port items, as on the wire (SavedDmxPort::number)
    std::string setting;  // what the user reads: "Name", "Port 3 (switch)", "Port A-1 (DMX)"
    std::string onDevice; // the live value as text, "-" when the device did not report it
    std::string inFile;   // the saved value as text
};

struct DeviceComparison
{
    int live = -1;   // index into the live rack; -1: a saved device not on the network
    int saved = -1;  // index into the saved rack; -1: a live device not in the file
    std::vector<SettingDifference> differences;
};

struct RackComparison
{
    // Matched devices in live rack order (with differences or none), then saved devices
    // not on the network in file order, then live devices not in the file in rack order.
    std::vector<DeviceComparison> devices;
};

// Matches by hardware address (an all-zero address matches nothing); `assigned` pairs
// (live index, saved index) chosen by hand take precedence, each device at most once, and
// only between devices of the same model (others are ignored). A value the live device has
// not reported differs only if the file has it; a value the file lacks never differs.
RackComparison CompareRacks(const SavedRack& live, const SavedRack& saved,
                            const std::vector<std::pair<int, int>>& assigned = {});

// The live device with the chosen differences taken from the saved one: what Apply writes.
// A chosen setting the live device has not reported comes whole from the file (a port's
// settings, or the node's when it was not read); differences the file does not hold are
// passed over.
SavedDevice WithChosen(const SavedDevice& live, const SavedDevice& saved,
                       const std::vector<SettingDifference>& chosen);

// Every difference between one live device and the saved one, as CompareRacks lists them.
std::vector<SettingDifference> DeviceDifferences(const SavedDevice& live, const SavedDevice& saved);

// The item holds the same value in both devices, or is absent from both.
bool SameItem(const SavedDevice& a, const SavedDevice& b, const SettingDifference& item);

// Taking the saved network settings would move the device: another address, or to or
// from DHCP. Another mask alone leaves it where it is.
bool MovesAddress(const SavedDevice& live, const SavedDevice& saved);

// The switch ports looped with port `number` in either device: the other half of its
// pair as it stands and as it was saved. Both halves go together, or the stale copy of
// one undoes the pairing of the other.
std::vector<int32_t> LoopPartners(const SavedDevice& live, const SavedDevice& saved,
                                  int32_t number);

// Who a device is, whatever its place in the rack: its hardware address, or without one
// its model and device ID.
using DeviceIdentity = std::tuple<HardwareAddress, int32_t, uint32_t>;
DeviceIdentity IdentityOf(const SavedDevice& device);

// A difference's place within its device, for keeping what the user chose across
// comparisons: the kind, the slot and the port number.
using ItemKey = std::tuple<int, int32_t, int32_t>;
ItemKey KeyOf(const SettingDifference& difference);
