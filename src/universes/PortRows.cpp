/*
 * Turns a device's ports into rows of nine texts in the order of PortColumns. DMX rows fill the
 * kind-through-universe columns and leave role-to-partner blank; switch rows do the reverse. An
 * unread port shows "not read" in the first column that belongs to its kind, and every other
 * column of its own stays empty.
 */
#include "universes/PortRows.h"

#include "universes/UniverseMap.h"

namespace
{
const char* const NOT_READ = "not read";

const char* DirectionName(DmxDirection direction)
{
    switch (direction)
    {
    case DmxDirection::Input:
        return "Input";
    case DmxDirection::Output:
        return "Output";
    default:
        return "Disabled";
    }
}

TextRow DmxRow(const DmxPortFacts& port)
{
    if (!port.read)
        return {port.number, "DMX", NOT_READ, "", "", "", "", "", ""};
    // A disabled port, or one with no protocol, carries nothing, so its universe cell is empty
    // even though a value is stored.
    const bool carries =
        port.direction != DmxDirection::Disabled && port.protocol != DmxProtocol::None;
    return {port.number,
            "DMX",
            DirectionName(port.direction),
            ProtocolName(port.protocol),
            carries ? UniverseText({port.protocol, port.universe}) : "",
            "",
            "",
            "",
            ""};
}

TextRow SwitchRow(const SwitchPortFacts& port)
{
    if (!port.read)
        return {port.number, "switch", "", "", "", NOT_READ, "", "", ""};
    // A partner of 0 means no loop partner and is shown as an empty cell, not as "0".
    return {port.number, "switch", "", "", "", port.role, port.speed, std::to_string(port.vlan),
            port.partner ? std::to_string(port.partner) : ""};
}
} // namespace

const TextRow& PortColumns()
{
    static const TextRow columns = {"port", "kind",  "direction", "protocol", "universe",
                                    "role", "speed", "vlan",      "partner"};
    return columns;
}

std::vector<TextRow> PortRows(const DeviceFacts& device)
{
    std::vector<TextRow> rows;
    for (const DmxPortFacts& port : device.dmxPorts)
        rows.push_back(DmxRow(port));
    for (const SwitchPortFacts& port : device.switchPorts)
        rows.push_back(SwitchRow(port));
    return rows;
}
