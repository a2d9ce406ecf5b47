#include "universes/UniverseMap.h"

#include "settings/SettingTexts.h"

#include <algorithm>
#include <tuple>

bool PortRef::operator==(const PortRef& other) const
{
    return device == other.device && port == other.port;
}

bool PortRef::operator<(const PortRef& other) const
{
    return std::tie(device, port) < std::tie(other.device, other.port);
}

bool UniverseKey::operator==(const UniverseKey& other) const
{
    return protocol == other.protocol && universe == other.universe;
}

bool UniverseKey::operator<(const UniverseKey& other) const
{
    return std::tie(protocol, universe) < std::tie(other.protocol, other.universe);
}

bool Conflict::operator==(const Conflict& other) const
{
    return kind == other.kind && universe == other.universe && ports == other.ports;
}

bool UniverseRow::operator==(const UniverseRow& other) const
{
    return key == other.key && inputs == other.inputs && outputs == other.outputs &&
           error == other.error && note == other.note;
}

bool UniverseMap::operator==(const UniverseMap& other) const
{
    return rows == other.rows && conflicts == other.conflicts;
}

namespace
{
struct Use
{
    UniverseKey key;
    PortRef port;
    bool input;
};

bool TakesPart(const DmxPortFacts& port)
{
    return port.read && port.direction != DmxDirection::Disabled &&
           port.protocol != DmxProtocol::None;
}

// Every taking part port, sorted by universe and then in rack order.
std::vector<Use> UsesOf(const RackFacts& rack)
{
    std::vector<Use> uses;
    for (size_t d = 0; d < rack.size(); ++d)
        for (size_t p = 0; p < rack[d].dmxPorts.size(); ++p)
        {
            const DmxPortFacts& port = rack[d].dmxPorts[p];
            if (TakesPart(port))
                uses.push_back({{port.protocol, port.universe}, {d, p},
                                port.direction == DmxDirection::Input});
        }
    std::stable_sort(uses.begin(), uses.end(),
                     [](const Use& a, const Use& b) { return a.key < b.key; });
    return uses;
}

std::vector<UniverseRow> RowsOf(const std::vector<Use>& uses)
{
    std::vector<UniverseRow> rows;
    for (const Use& use : uses)
    {
        if (rows.empty() || !(rows.back().key == use.key))
            rows.push_back({use.key, {}, {}, false, false});
        (use.input ? rows.back().inputs : rows.back().outputs).push_back(use.port);
    }
    return rows;
}

// Each device's uses sorted by number, so that one number with two protocols sits together.
void AddTwoProtocolConflicts(const std::vector<Use>& uses, std::vector<Conflict>& conflicts)
{
    std::vector<Use> byDevice = uses;
    std::sort(byDevice.begin(), byDevice.end(), [](const Use& a, const Use& b) {
        return std::make_tuple(a.port.device, UniverseNumber(a.key), a.key.protocol, a.port.port) <
               std::make_tuple(b.port.device, UniverseNumber(b.key), b.key.protocol, b.port.port);
    });
    for (size_t first = 0; first < byDevice.size();)
    {
        size_t end = first + 1;
        bool mixed = false;
        while (end < byDevice.size() && byDevice[end].port.device == byDevice[first].port.device &&
               UniverseNumber(byDevice[end].key) == UniverseNumber(byDevice[first].key))
        {
            mixed = mixed || byDevice[end].key.protocol != byDevice[first].key.protocol;
            ++end;
        }
        if (mixed)
        {
            Conflict conflict{ConflictKind::TwoProtocols, byDevice[first].key, {}};
            for (size_t i = first; i < end; ++i)
                conflict.ports.push_back(byDevice[i].port);
            std::sort(conflict.ports.begin(), conflict.ports.end());
            conflicts.push_back(conflict);
        }
        first = end;
    }
}

bool AnyIn(const std::vector<PortRef>& ports, const std::vector<PortRef>& sorted)
{
    return std::any_of(ports.begin(), ports.end(), [&](const PortRef& port) {
        return std::binary_search(sorted.begin(), sorted.end(), port);
    });
}
} // namespace

UniverseMap BuildUniverseMap(const RackFacts& rack)
{
    const std::vector<Use> uses = UsesOf(rack);
    UniverseMap map;
    map.rows = RowsOf(uses);
    for (UniverseRow& row : map.rows)
        if (row.inputs.size() >= 2)
        {
            row.error = true;
            map.conflicts.push_back({ConflictKind::SeveralInputs, row.key, row.inputs});
        }
    std::vector<Conflict> mixed;
    AddTwoProtocolConflicts(uses, mixed);
    std::vector<PortRef> mixedPorts;
    for (const Conflict& conflict : mixed)
        mixedPorts.insert(mixedPorts.end(), conflict.ports.begin(), conflict.ports.end());
    std::sort(mixedPorts.begin(), mixedPorts.end());
    for (UniverseRow& row : map.rows)
        row.error = row.error || AnyIn(row.inputs, mixedPorts) || AnyIn(row.outputs, mixedPorts);
    map.conflicts.insert(map.conflicts.end(), mixed.begin(), mixed.end());
    for (UniverseRow& row : map.rows)
        if (row.inputs.empty())
        {
            row.note = true;
            map.conflicts.push_back({ConflictKind::NoInput, row.key, row.outputs});
        }
    return map;
}

std::string ProtocolName(DmxProtocol protocol)
{
    switch (protocol)
    {
    case DmxProtocol::ArtNet:
        return "Art-Net";
    case DmxProtocol::Sacn:
        return "sACN";
    case DmxProtocol::ShowNet:
        return "Shownet";
    default:
        return "";
    }
}

std::string UniverseText(UniverseKey key)
{
    switch (key.protocol)
    {
    case DmxProtocol::ArtNet:
        return UniverseText(DmxPortSettings::PROTOCOL_ARTNET, key.universe);
    case DmxProtocol::Sacn:
        return UniverseText(DmxPortSettings::PROTOCOL_SACN, key.universe);
    case DmxProtocol::ShowNet:
        return UniverseText(DmxPortSettings::PROTOCOL_SHOWNET, key.universe);
    default:
        return "";
    }
}

int UniverseNumber(UniverseKey key)
{
    return key.protocol == DmxProtocol::ShowNet ? key.universe + 1 : key.universe;
}

std::string PortText(const RackFacts& rack, PortRef port)
{
    const DeviceFacts& device = rack.at(port.device);
    return device.name + " (" + device.model + ", " + device.address + ") port " +
           device.dmxPorts.at(port.port).number;
}

std::string ConflictText(const RackFacts& rack, const Conflict& conflict)
{
    std::string ports;
    for (const PortRef& port : conflict.ports)
        ports += (ports.empty() ? "" : "; ") + PortText(rack, port);
    switch (conflict.kind)
    {
    case ConflictKind::SeveralInputs:
        return UniverseText(conflict.universe) + ": " + std::to_string(conflict.ports.size()) +
               " inputs feed it: " + ports;
    case ConflictKind::TwoProtocols:
        return "Universe " + std::to_string(UniverseNumber(conflict.universe)) +
               " with two protocols on one device: " + ports;
    default:
        return UniverseText(conflict.universe) +
               ": no port in the rack feeds it (a console may): " + ports;
    }
}
