/*
 * Turns the live signal and the universe map into a list of conflicts, and each conflict into
 * text. FindSignalConflicts scans each heard universe for tied or competing sources and for live
 * universes that no output takes. It then scans each mapped universe with outputs for missing
 * signal. SignalConflictText names sources through the same LiveSignal, so a conflict's source
 * indices read right only while the signal still holds those sources.
 */
#include "signal/SignalConflicts.h"

#include <algorithm>

namespace
{
std::vector<size_t> FightingSources(const WatchedUniverse& universe, SignalClock::time_point now)
{
    std::vector<size_t> live;
    // Only universe priorities count here, not per-address ones. Art-Net sources all rank 0, so
    // any two live ones conflict. Example: priorities 100, 150 and 150 leave sources 1 and 2.
    int top = -1;
    for (size_t s = 0; s < universe.sources.size(); ++s)
    {
        const SignalSource& source = universe.sources[s];
        if (!LiveSignal::IsLive(source, now))
            continue;
        // sACN: only the sources at the highest priority reach the outputs.
        const int priority = universe.key.protocol == DmxProtocol::Sacn ? source.priority : 0;
        if (priority > top)
            live.clear();
        if (priority >= top)
        {
            top = priority;
            live.push_back(s);
        }
    }
    return live.size() > 1 ? live : std::vector<size_t>();
}

bool Taken(const UniverseMap& map, UniverseKey key)
{
    // A row counts only when it has at least one output.
    return std::any_of(map.rows.begin(), map.rows.end(),
                       [&](const UniverseRow& row) { return row.key == key && !row.outputs.empty(); });
}

std::string SourceText(const SignalSource& source)
{
    // The address is in host order: 0x0A63000B reads as 10.99.0.11.
    const std::string address = std::to_string(source.address >> 24) + "." +
                                std::to_string((source.address >> 16) & 0xFF) + "." +
                                std::to_string((source.address >> 8) & 0xFF) + "." +
                                std::to_string(source.address & 0xFF);
    return source.name.empty() ? address : source.name + " (" + address + ")";
}

std::string SourcesText(const LiveSignal& signal, const SignalConflict& conflict)
{
    const WatchedUniverse* universe = signal.Find(conflict.universe);
    std::string text;
    // Indices past the current sources, left behind by an eviction, are skipped.
    for (size_t s : conflict.sources)
        if (universe && s < universe->sources.size())
            text += (text.empty() ? "" : " and ") + SourceText(universe->sources[s]);
    return text;
}
} // namespace

std::string WireUniverseText(UniverseKey key)
{
    // The rack's ports reach net 0 only; a higher Art-Net net is named before it.
    if (key.protocol != DmxProtocol::ArtNet || key.universe < 0x100)
        return UniverseText(key);
    // Example: Art-Net 0x1A3 reads as net 1 followed by the text for port-address 0xA3.
    return "net " + std::to_string(key.universe >> 8) + " " +
           UniverseText({DmxProtocol::ArtNet, key.universe & 0xFF});
}

bool SignalConflict::operator==(const SignalConflict& other) const
{
    // Compares kind, universe, source indices and ports; source names and levels play no part.
    return kind == other.kind && universe == other.universe && sources == other.sources &&
           ports == other.ports;
}

std::vector<SignalConflict> FindSignalConflicts(const LiveSignal& signal, const UniverseMap& map,
                                                SignalClock::time_point now)
{
    std::vector<SignalConflict> errors;
    std::vector<SignalConflict> notes;
    for (const auto& [key, universe] : signal.Universes())
    {
        std::vector<size_t> fighting = FightingSources(universe, now);
        if (!fighting.empty())
            errors.push_back({key.protocol == DmxProtocol::Sacn ? SignalConflictKind::TiedSacnSources
                                                                : SignalConflictKind::TwoArtNetSources,
                              key, std::move(fighting), {}});
        if (signal.State(key, now) == SignalState::Live && !Taken(map, key))
            notes.push_back({SignalConflictKind::NotTaken, key, {}, {}});
    }
    for (const UniverseRow& row : map.rows)
    {
        // Rows of other protocols are never reported as silent.
        const bool heard = row.key.protocol == DmxProtocol::ArtNet || row.key.protocol == DmxProtocol::Sacn;
        // Stale and None both count as no signal.
        if (heard && !row.outputs.empty() && signal.State(row.key, now) != SignalState::Live)
            notes.push_back({SignalConflictKind::NoSignal, row.key, {}, row.outputs});
    }
    // Errors come before notes, and within the notes every NotTaken precedes every NoSignal.
    errors.insert(errors.end(), notes.begin(), notes.end());
    return errors;
}

std::string SignalConflictText(const RackFacts& rack, const LiveSignal& signal,
                               const SignalConflict& conflict)
{
    const std::string universe = WireUniverseText(conflict.universe);
    switch (conflict.kind)
    {
    case SignalConflictKind::TiedSacnSources:
        return universe + ": " + SourcesText(signal, conflict) +
               " send at the same priority; their levels merge and may flicker";
    case SignalConflictKind::TwoArtNetSources:
        return universe + ": " + SourcesText(signal, conflict) + " both send; their levels merge";
    case SignalConflictKind::NotTaken:
        return universe + " is on the network, but no output port takes it";
    case SignalConflictKind::NoSignal:
        break;
    }
    // ports.front() needs a non-empty list; FindSignalConflicts makes NoSignal entries only for
    // rows with outputs.
    std::string text = universe + ": no signal for " + PortText(rack, conflict.ports.front());
    // Example: three ports read as the first port's text followed by "and 2 more".
    if (conflict.ports.size() > 1)
        text += " and " + std::to_string(conflict.ports.size() - 1) + " more";
    if (conflict.universe.protocol == DmxProtocol::ArtNet)
        text += " (Art-Net sent by unicast to the nodes does not reach this computer)";
    return text;
}
