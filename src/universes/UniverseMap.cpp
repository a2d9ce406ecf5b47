/*
 * Builds the universe map from rack facts: which ports take part in each protocol-and-universe
 * pair, and what is wrong with them. UsesOf collects the ports that take part and sorts them by
 * key, keeping rack order within a key. RowsOf folds equal keys into rows of inputs and outputs.
 * FindConflicts then runs once per conflict kind over those rows, flagging rows and appending
 * conflicts. FedRows indexes the rows that have inputs by the number a console gives them, so a
 * row can find other protocols fed with the same number. The remaining functions turn keys, ports,
 * rows and conflicts into texts.
 */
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
constexpr int SACN_FIRST = 1;
constexpr int SACN_LAST = 63999;

struct Use
{
    UniverseKey key;
    PortRef port;
    bool input;
};

// A port of a lost device, or an unread, disabled or protocol-less port, gets no row at all, so it
// can take part in no conflict.
bool TakesPart(const DeviceFacts& device, const DmxPortFacts& port)
{
    return !device.lost && port.read && port.direction != DmxDirection::Disabled &&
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
            if (TakesPart(rack[d], port))
                uses.push_back({{port.protocol, port.universe}, {d, p},
                                port.direction == DmxDirection::Input});
        }
    // The sort is stable, so the ports of one universe stay in rack order, which is the order the
    // rows and texts list them in.
    std::stable_sort(uses.begin(), uses.end(),
                     [](const Use& a, const Use& b) { return a.key < b.key; });
    return uses;
}

std::vector<UniverseRow> RowsOf(const std::vector<Use>& uses)
{
    std::vector<UniverseRow> rows;
    for (const Use& use : uses)
    {
        // This relies on the sort: equal keys are adjacent, so each key gets exactly one row, and
        // rows come out in key order, protocol first and then universe.
        if (rows.empty() || !(rows.back().key == use.key))
            rows.push_back({use.key, {}, {}, false, false});
        (use.input ? rows.back().inputs : rows.back().outputs).push_back(use.port);
    }
    return rows;
}

bool OutsideSacnRange(UniverseKey key)
{
    return key.protocol == DmxProtocol::Sacn &&
           (key.universe < SACN_FIRST || key.universe > SACN_LAST);
}

// The rows that some input feeds, by the number a console gives their universe.
class FedRows
{
public:
    explicit FedRows(const std::vector<UniverseRow>& rows)
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].inputs.empty())
                m_byNumber.push_back({UniverseNumber(rows[i].key), i});
        std::sort(m_byNumber.begin(), m_byNumber.end());
    }

    // Those of another protocol with the row's number, in row order.
    std::vector<size_t> OtherProtocols(const std::vector<UniverseRow>& rows,
                                       const UniverseRow& row) const
    {
        const int number = UniverseNumber(row.key);
        std::vector<size_t> found;
        // Searching from (number, 0) lands on the first pair with that number. Art-Net universe 0
        // and sACN universe 1 both have number 1, so they sit side by side here.
        auto at = std::lower_bound(m_byNumber.begin(), m_byNumber.end(),
                                   std::make_pair(number, size_t(0)));
        for (; at != m_byNumber.end() && at->first == number; ++at)
            if (rows[at->second].key.protocol != row.key.protocol)
                found.push_back(at->second);
        return found;
    }

private:
    std::vector<std::pair<int, size_t>> m_byNumber;
};

std::vector<PortRef> AllPorts(const UniverseRow& row)
{
    std::vector<PortRef> ports = row.inputs;
    ports.insert(ports.end(), row.outputs.begin(), row.outputs.end());
    return ports;
}

// The row's ports in a conflict of the kind; none when it has none. fedElsewhere: the
// rows of other protocols fed with its number.
std::vector<PortRef> PortsInConflict(ConflictKind kind, const UniverseRow& row,
                                     const std::vector<size_t>& fedElsewhere)
{
    const bool sacn = row.key.protocol == DmxProtocol::Sacn;
    const bool severalInputs = row.inputs.size() >= 2;
    const bool orphan = row.inputs.empty();
    switch (kind)
    {
    case ConflictKind::SeveralInputs:
        // Several inputs on one universe are an error for protocols other than sACN. For sACN, the
        // same case falls to the SacnSources kind in the default branch.
        return severalInputs && !sacn ? row.inputs : std::vector<PortRef>();
    case ConflictKind::OtherProtocol:
        // A row with no input is an OtherProtocol conflict when another protocol's row with the
        // same number has inputs, and a NoInput conflict otherwise; the two never both apply.
        return orphan && !fedElsewhere.empty() ? row.outputs : std::vector<PortRef>();
    case ConflictKind::InvalidUniverse:
        // An sACN row outside 1 to 63999 puts every one of its ports in the conflict, inputs and
        // outputs alike.
        return OutsideSacnRange(row.key) ? AllPorts(row) : std::vector<PortRef>();
    case ConflictKind::NoInput:
        return orphan && fedElsewhere.empty() ? row.outputs : std::vector<PortRef>();
    default:
        return severalInputs && sacn ? row.inputs : std::vector<PortRef>();
    }
}

// Every row's conflict of the kind, in row order; the rows involved flagged.
void FindConflicts(ConflictKind kind, std::vector<UniverseRow>& rows, const FedRows& fed,
                   std::vector<Conflict>& conflicts)
{
    for (UniverseRow& row : rows)
    {
        // Only the two kinds that depend on other protocols look them up; the other kinds skip the
        // search.
        const std::vector<size_t> others = kind == ConflictKind::OtherProtocol ||
                                                   kind == ConflictKind::NoInput
                                               ? fed.OtherProtocols(rows, row)
                                               : std::vector<size_t>();
        Conflict conflict{kind, row.key, PortsInConflict(kind, row, others)};
        if (conflict.ports.empty())
            continue;
        (conflict.IsError() ? row.error : row.note) = true;
        if (kind == ConflictKind::OtherProtocol)
            for (size_t other : others)
            {
                // The other protocols' fed rows are flagged as errors too, and their inputs join
                // the conflict beside this row's outputs. A fed row can join several such
                // conflicts.
                rows[other].error = true;
                conflict.ports.insert(conflict.ports.end(), rows[other].inputs.begin(),
                                      rows[other].inputs.end());
            }
        // Sorting by device and then port merges this row's outputs and the other rows' inputs
        // into rack order.
        std::sort(conflict.ports.begin(), conflict.ports.end());
        conflicts.push_back(std::move(conflict));
    }
}
} // namespace

UniverseMap BuildUniverseMap(const RackFacts& rack)
{
    UniverseMap map;
    map.rows = RowsOf(UsesOf(rack));
    const FedRows fed(map.rows);
    // Errors first, each kind in row order, then the notes.
    for (ConflictKind kind : {ConflictKind::SeveralInputs, ConflictKind::OtherProtocol,
                              ConflictKind::InvalidUniverse, ConflictKind::NoInput,
                              ConflictKind::SacnSources})
        FindConflicts(kind, map.rows, fed, map.conflicts);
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
    // sACN values are shown as they are. The other protocols store one below the console's number,
    // so Art-Net 0 is number 1.
    return key.protocol == DmxProtocol::Sacn ? key.universe : key.universe + 1;
}

std::string UniverseListText(UniverseKey key)
{
    if (key.protocol != DmxProtocol::ArtNet)
        return UniverseText(key);
    // For Art-Net, the console number follows its own text in brackets; for universe 0 that is
    // "(1)".
    return UniverseText(key) + " (" + std::to_string(UniverseNumber(key)) + ")";
}

std::string PortText(const RackFacts& rack, PortRef port)
{
    // at() throws std::out_of_range for a PortRef outside the rack, so a map built from other
    // facts cannot read past the vectors.
    const DeviceFacts& device = rack.at(port.device);
    const std::string& number = device.dmxPorts.at(port.port).number;
    // A module has a host and no name or address of its own, so its ports are named by the host
    // and the slot letter.
    if (device.host < 0)
        return device.name + " (" + device.model + ", " + device.address + ") port " + number;
    const DeviceFacts& host = rack.at(size_t(device.host));
    return host.name + " (" + host.model + ", " + host.address + ") slot " + device.slot +
           " port " + number;
}

std::string RowStatus(const UniverseRow& row)
{
    if (row.error)
        return "Conflict";
    if (!row.note)
        return "";
    return row.inputs.empty() ? "No input" : "Sources";
}

std::string ConflictText(const RackFacts& rack, const Conflict& conflict)
{
    std::string ports;
    for (const PortRef& port : conflict.ports)
        ports += (ports.empty() ? "" : "; ") + PortText(rack, port);
    const std::string universe = UniverseText(conflict.universe);
    // The count covers all of the conflict's ports; for the two kinds that use it, SeveralInputs
    // and SacnSources, those ports are only inputs.
    const std::string inputs = std::to_string(conflict.ports.size()) + " inputs feed it";
    switch (conflict.kind)
    {
    case ConflictKind::SeveralInputs:
        return universe + ": " + inputs + ": " + ports;
    case ConflictKind::OtherProtocol:
        return universe + ": outputs take it, but the rack feeds universe " +
               std::to_string(UniverseNumber(conflict.universe)) +
               " only in another protocol: " + ports;
    case ConflictKind::InvalidUniverse:
        return universe + ": sACN universes run from 1 to 63999: " + ports;
    case ConflictKind::SacnSources:
        return universe + ": " + inputs +
               "; right for backup sources at different priorities (set on the nodes, "
               "PatchDesk cannot read them): " + ports;
    // Reached for NoInput, whose ports are the row's outputs.
    default:
        return universe + ": no port in the rack feeds it (a console may): " + ports;
    }
}
