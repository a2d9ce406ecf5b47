/*
 * Prints DeviceFacts on one line when a test fails: name, model, identity and address, "lost" when
 * set, the slot and host only when host is not negative, then each DMX port and each switch port
 * in brackets, with unread ones marked. PrintTo with this signature is the hook googletest calls
 * to print a value of the type.
 */
#pragma once
// A rack's facts as a failed comparison prints them: one device per line, every port.

#include "universes/RackFacts.h"

#include <ostream>

inline void PrintTo(const DeviceFacts& device, std::ostream* out)
{
    *out << "{" << device.name << ", " << device.model << ", " << device.identity << ", "
         << device.address << (device.lost ? ", lost" : "");
    if (device.host >= 0)
        *out << ", slot " << device.slot << " of " << device.host;
    *out << ", DMX";
    for (const DmxPortFacts& port : device.dmxPorts)
        *out << " [" << port.number << (port.read ? "" : " unread") << " " << int(port.direction)
             << "/" << int(port.protocol) << "/" << port.universe << "]";
    *out << ", switch";
    for (const SwitchPortFacts& port : device.switchPorts)
        *out << " [" << port.number << (port.read ? "" : " unread") << " " << port.role << " "
             << port.speed << " " << port.vlan << " " << port.partner << "]";
    *out << "}";
}
