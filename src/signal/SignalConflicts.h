#pragma once
// What is wrong with the live signal, seen beside the rack's universes: sources that
// fight over a universe, universes nobody takes, outputs with nothing to take. Pure
// functions over the model and the universe map, rebuilt by the view like the map.

#include "signal/LiveSignal.h"
#include "universes/UniverseMap.h"

#include <string>
#include <vector>

enum class SignalConflictKind
{
    TiedSacnSources,   // two live sACN sources at the same top priority: they merge, may flicker
    TwoArtNetSources,  // two live Art-Net sources merge
    NotTaken,          // a note: live on the wire, no output port takes it
    NoSignal,          // a note: an output port's universe is not live
};

struct SignalConflict
{
    SignalConflictKind kind;
    UniverseKey universe;
    std::vector<size_t> sources;  // indices into the universe's sources
    std::vector<PortRef> ports;   // the outputs with nothing to take
    bool IsError() const
    {
        return kind == SignalConflictKind::TiedSacnSources || kind == SignalConflictKind::TwoArtNetSources;
    }
    bool operator==(const SignalConflict& other) const;
};

// Errors first, then notes, each in universe order.
std::vector<SignalConflict> FindSignalConflicts(const LiveSignal& signal, const UniverseMap& map,
                                                SignalClock::time_point now);
// As the rack writes it on a port (A 1-F, S 7), with Art-Net's net when it is not 0.
std::string WireUniverseText(UniverseKey key);
// One line for the user.
std::string SignalConflictText(const RackFacts& rack, const LiveSignal& signal,
                               const SignalConflict& conflict);
