/*
 * Gives gtest the equality and printing it uses for saved racks: each level compares its fields,
 * lists compare element by element in order, and a failure prints the rack as its JSON file text.
 */
#pragma once
// Saved racks compared field by field, and printed as their file's text on a failure.

#include "settings/RackFile.h"
#include "settings/SavedRack.h"

#include <ostream>
#include <tuple>

inline bool operator==(const SavedDmxPort& a, const SavedDmxPort& b)
{
    return a.number == b.number && a.settings == b.settings;
}

inline bool operator==(const SavedSwitchPort& a, const SavedSwitchPort& b)
{
    return a.number == b.number && a.settings == b.settings;
}

inline bool operator==(const SavedModule& a, const SavedModule& b)
{
    // std::tie compares the fields as tuples, so modules are equal only when slot, model and every
    // DMX port, in order, are.
    return std::tie(a.slot, a.model, a.dmxPorts) == std::tie(b.slot, b.model, b.dmxPorts);
}

inline bool operator==(const SavedDevice& a, const SavedDevice& b)
{
    return std::tie(a.model, a.deviceId, a.mac, a.node, a.net, a.dmxPorts, a.switchPorts,
                    a.modules) == std::tie(b.model, b.deviceId, b.mac, b.node, b.net,
                                           b.dmxPorts, b.switchPorts, b.modules);
}

inline bool operator==(const SavedRack& a, const SavedRack& b)
{
    return a.devices == b.devices;
}

inline void PrintTo(const SavedRack& rack, std::ostream* out)
{
    *out << "\n" << WriteRackJson(rack);
}

inline void PrintTo(const SavedDevice& device, std::ostream* out)
{
    // A single device is printed as a one-device rack, in the same file format.
    PrintTo(SavedRack{{device}}, out);
}
