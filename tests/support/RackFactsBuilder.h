#pragma once
// Racks of plain facts written in a line each, for the universe map, report and bench:
// Device("FOH", {In(ArtNet, 0x10), Out(Sacn, 7), Unread(), Off()}).

#include "universes/RackFacts.h"

#include <initializer_list>
#include <string>

inline DmxPortFacts Port(DmxDirection direction, DmxProtocol protocol, int universe)
{
    return {"", true, direction, protocol, universe};
}
inline DmxPortFacts In(DmxProtocol protocol, int universe)
{
    return Port(DmxDirection::Input, protocol, universe);
}
inline DmxPortFacts Out(DmxProtocol protocol, int universe)
{
    return Port(DmxDirection::Output, protocol, universe);
}
inline DmxPortFacts Off(DmxProtocol protocol = DmxProtocol::ArtNet, int universe = 1)
{
    return Port(DmxDirection::Disabled, protocol, universe);
}
// Not reported yet: whatever it holds are the control's defaults.
inline DmxPortFacts Unread(DmxDirection direction = DmxDirection::Input,
                           DmxProtocol protocol = DmxProtocol::ArtNet, int universe = 1)
{
    DmxPortFacts port = Port(direction, protocol, universe);
    port.read = false;
    return port;
}

// Ports numbered from 1 as the connectors show them; the address from the name's place.
inline DeviceFacts Device(const std::string& name, std::initializer_list<DmxPortFacts> ports,
                          const std::string& address = "10.0.0.1")
{
    DeviceFacts device{name, "LinkRay Test", "0001-0001", address, ports, {}};
    for (size_t i = 0; i < device.dmxPorts.size(); ++i)
        device.dmxPorts[i].number = std::to_string(i + 1);
    return device;
}
