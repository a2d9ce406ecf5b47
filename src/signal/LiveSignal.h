#pragma once
// The DMX heard on the network, per universe and source, with no window or socket in it.
// The receiving sockets hand it every packet read; views ask it for states, sources and
// merged levels at a time they give, so tests replay time exactly.
//
// Memory is bounded: at most maxUniverses universes and maxSources sources per universe;
// a newcomer beyond either cap pushes out the one least recently heard.

#include "signal/DmxFrame.h"
#include "signal/MergedLevels.h"
#include "signal/SacnDiscoveryPage.h"
#include "signal/WatchedUniverse.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <vector>

enum class SignalState
{
    None,   // nothing heard, or every source said it stopped
    Live,
    Stale,  // heard, but not within the loss time-out
};

class LiveSignal
{
public:
    // sACN's loss time-out, used for Art-Net too.
    static constexpr std::chrono::milliseconds LOSS_TIMEOUT{2500};
    static constexpr size_t DEFAULT_MAX_UNIVERSES = 1024;
    static constexpr size_t DEFAULT_MAX_SOURCES = 16;

    explicit LiveSignal(size_t maxUniverses = DEFAULT_MAX_UNIVERSES,
                        size_t maxSources = DEFAULT_MAX_SOURCES);

    // False when the packet changes nothing: sACN preview data, or a packet older than
    // the source's last one (E1.31's sequence rule), which only counts as an error.
    bool Take(const DmxFrame& frame, uint32_t sender, SignalClock::time_point now);
    // Universes a source announces; they are watched (joined) like the rack's own.
    void TakeDiscovery(const SacnDiscoveryPage& page, SignalClock::time_point now);

    const std::map<UniverseKey, WatchedUniverse>& Universes() const { return m_universes; }
    const WatchedUniverse* Find(UniverseKey key) const;
    SignalState State(UniverseKey key, SignalClock::time_point now) const;
    static bool IsLive(const SignalSource& source, SignalClock::time_point now);
    // sACN: the highest priority wins each address, equal ones merge highest level first;
    // Art-Net: the first two live sources merge highest level first.
    MergedLevels Merge(UniverseKey key, SignalClock::time_point now) const;
    // sACN universes announced by discovery within the loss time-out's ten-fold (a
    // source announces every 10 s).
    std::vector<int> AnnouncedUniverses(SignalClock::time_point now) const;
    // Bumped by every packet taken, so a view redraws only after a change.
    unsigned long Generation() const { return m_generation; }

private:
    WatchedUniverse& UniverseFor(UniverseKey key, SignalClock::time_point now);
    SignalSource& SourceFor(WatchedUniverse& universe, const DmxFrame& frame, uint32_t sender);

    size_t m_maxUniverses;
    size_t m_maxSources;
    std::map<UniverseKey, WatchedUniverse> m_universes;
    std::map<int, SignalClock::time_point> m_announced;
    unsigned long m_generation = 0;
};
