#pragma once
// A rack as a saved file holds it: every device with what the program had read from it.
// A value that was not read is absent, never a default. The live rack is copied into the
// same form, so comparing a file with the network compares two of these.

#include "settings/DeviceSettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

using HardwareAddress = std::array<uint8_t, 6>;

struct SavedDmxPort
{
    int32_t number = 0;  // as on the wire; a module's ports carry its slot, as the node's index
    DmxPortSettings settings;
};

struct SavedSwitchPort
{
    int32_t number = 0;  // 1-based
    SwitchPortSettings settings;
};

// A DMX module in a modular switch's slot: found by its host and slot.
struct SavedModule
{
    int32_t slot = 0;   // 0 ... 14
    int32_t model = 0;  // model code
    std::vector<SavedDmxPort> dmxPorts;
};

struct SavedDevice
{
    int32_t model = 0;  // model code, as the update protocol reports it
    uint32_t deviceId = 0;
    HardwareAddress mac{};
    std::optional<NodeSettings> node;
    std::optional<NetSettings> net;
    std::vector<SavedDmxPort> dmxPorts;        // only ports the device has reported
    std::vector<SavedSwitchPort> switchPorts;  // only ports the device has reported
    std::vector<SavedModule> modules;          // by slot, ascending
};

struct SavedRack
{
    std::vector<SavedDevice> devices;  // in rack order
};

// The port of the number in a device's or module's list, or null.
template <typename Port>
const Port* FindPort(const std::vector<Port>& ports, int32_t number)
{
    for (const Port& port : ports)
        if (port.number == number)
            return &port;
    return nullptr;
}
