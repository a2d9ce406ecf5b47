#pragma once
// A saved rack beside the live one: devices matched by hardware address (or by hand), and
// every setting that differs, as the user reads it.

#include "settings/SavedRack.h"

#include <cstdint>
#include <string>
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
        MODULE_DMX_PORT
    } item;
    int32_t slot = -1;     // MODULE_DMX_PORT only
    int32_t number = 0;    // port number for the port items
    std::string setting;   // what the user reads: "Name", "Port 3 (switch)", "Slot 2 port 1", ...
    std::string onDevice;  // the live value as text, "-" when the device did not report it
    std::string inFile;    // the saved value as text
};

struct DeviceComparison
{
    int live = -1;  // indices, -1: none
    int saved = -1;
    std::vector<SettingDifference> differences;
};

// Matched devices (with differences or none), then saved devices not on the network
// (live -1), then live devices not in the file (saved -1).
struct RackComparison
{
    std::vector<DeviceComparison> devices;
};

// Matches by hardware address; `assigned` pairs (live index, saved index) chosen by hand
// (same model required, else ignored) take precedence.
RackComparison CompareRacks(const SavedRack& live, const SavedRack& saved,
                            const std::vector<std::pair<int, int>>& assigned = {});
// The live device with the chosen differences taken from the saved one: what Apply writes.
SavedDevice WithChosen(const SavedDevice& live, const SavedDevice& saved,
                       const std::vector<SettingDifference>& chosen);
