/*
 * Keeps what arrives through Take, per universe and per source, and answers state, merge and
 * discovery queries for a time the caller gives. Take finds or creates the universe and then the
 * source and applies the sequence rule. Only after that does it stamp times, count the packet rate
 * and keep levels or per-address priorities. A source is live until it terminates or stays silent
 * past LOSS_TIMEOUT. Merge results hold indices into a universe's source vector, and SourceFor's
 * erase shifts that vector, so those indices hold only until the next Take.
 */
#include "signal/LiveSignal.h"

#include <algorithm>

namespace
{
// E1.31: a packet up to 20 behind the last one, or equal to it, came out of order.
constexpr int SACN_OUT_OF_ORDER = -20;
constexpr auto RATE_WINDOW = std::chrono::seconds(1);
constexpr auto ANNOUNCED_FOR = LiveSignal::LOSS_TIMEOUT * 10;

// How far a sequence number is ahead of the last one, wrapping like a signed byte.
int SacnStep(uint8_t last, uint8_t next)
{
    // Example: last 250 and next 3 give 9 (ahead); last 100 and next 95 give -5 (behind).
    return static_cast<int8_t>(static_cast<uint8_t>(next - last));
}

// Art-Net counts 1-255 and wraps to 1; 0 means the sender does not sequence.
uint8_t ArtNetNext(uint8_t last)
{
    return last == 255 ? 1 : static_cast<uint8_t>(last + 1);
}

// sACN sources are told apart by CID, whatever address sends them; Art-Net sources only by sender
// address.
bool SameSource(const SignalSource& source, const DmxFrame& frame, uint32_t sender)
{
    if (frame.protocol == DmxProtocol::Sacn)
        return source.cid == frame.cid;
    return source.address == sender;
}

// Whether the packet goes on to change levels; counts an error for every gap.
bool CheckSequence(SignalSource& source, const DmxFrame& frame)
{
    const bool sacn = frame.protocol == DmxProtocol::Sacn;
    // An Art-Net sequence of 0 is neither checked nor stored.
    if (!sacn && frame.sequence == 0)
        return true;
    // A source's first sequenced packet is taken as it is and becomes the base for the next one.
    if (!source.sequenced)
    {
        source.sequenced = true;
        source.lastSequence = frame.sequence;
        return true;
    }
    const uint8_t expected =
        sacn ? static_cast<uint8_t>(source.lastSequence + 1) : ArtNetNext(source.lastSequence);
    // Every mismatch counts, including a packet dropped below and a jump forward after lost
    // packets.
    if (frame.sequence != expected)
        ++source.sequenceErrors;
    if (sacn)
    {
        const int step = SacnStep(source.lastSequence, frame.sequence);
        // Example: with last 100, 95 gives step -5 and is dropped without moving lastSequence,
        // while 70 gives -30 and is taken as a restart. Art-Net packets are never dropped here.
        if (step <= 0 && step > SACN_OUT_OF_ORDER)
            return false;
    }
    source.lastSequence = frame.sequence;
    return true;
}

void CountPacket(SignalSource& source, SignalClock::time_point now)
{
    const auto elapsed = now - source.windowStart;
    // The rate is recomputed only when a packet arrives a full window or more after windowStart.
    // With 44 packets in the window, a packet at 1.1 s gives 40 per second, and one at 2.5 s gives
    // 0.
    if (elapsed >= RATE_WINDOW)
    {
        // After a gap of more than a window there is no rate to tell (a new source too).
        const double seconds = std::chrono::duration<double>(elapsed).count();
        source.packetsPerSecond = elapsed > RATE_WINDOW * 2 ? 0 : source.packetsInWindow / seconds;
        source.packetsInWindow = 0;
        source.windowStart = now;
    }
    ++source.packetsInWindow;
}

void KeepLevels(SignalSource& source, const DmxFrame& frame, SignalClock::time_point now)
{
    // E1.31: the levels of a source's last packet are not for output.
    if (frame.terminated)
        return;
    // Start code 0 replaces the levels and the slot count. A shorter packet leaves old bytes past
    // slotCount, which the merges here never read.
    if (frame.startCode == 0)
    {
        source.slotCount = frame.slotCount;
        std::copy_n(frame.slots.begin(), frame.slotCount, source.levels.begin());
        return;
    }
    // A 0xDD packet clears the whole table first, so addresses past its slot count get priority 0
    // and drop out of the merge. Any other start code leaves the source's data as it was.
    if (frame.protocol == DmxProtocol::Sacn && frame.startCode == 0xDD)
    {
        source.hasAddressPriority = true;
        source.addressPriorityAt = now;
        source.addressPriority.fill(0);
        std::copy_n(frame.slots.begin(), frame.slotCount, source.addressPriority.begin());
    }
}

template <typename Map, typename Time>
typename Map::iterator LeastRecent(Map& map, Time time)
{
    return std::min_element(map.begin(), map.end(),
                            [&](const auto& a, const auto& b) { return time(a) < time(b); });
}

// Priorities per address not repeated within the time-out give way to the universe's.
bool SendsAddressPriority(const SignalSource& source, SignalClock::time_point now)
{
    return source.hasAddressPriority && now - source.addressPriorityAt <= LiveSignal::LOSS_TIMEOUT;
}

// The priority a source gives one address now, 0 where it sends none.
uint8_t PriorityAt(const SignalSource& source, size_t address, SignalClock::time_point now)
{
    if (address >= source.slotCount)
        return 0;
    if (SendsAddressPriority(source, now))
        return source.addressPriority[address];
    // A universe priority of 0 still sources every address it sends.
    return std::max<uint8_t>(source.priority, 1);
}

void MergeSacn(const WatchedUniverse& universe, SignalClock::time_point now, MergedLevels& out)
{
    for (size_t s = 0; s < universe.sources.size(); ++s)
    {
        const SignalSource& source = universe.sources[s];
        if (!LiveSignal::IsLive(source, now))
            continue;
        for (size_t a = 0; a < source.slotCount; ++a)
        {
            const uint8_t priority = PriorityAt(source, a, now);
            // out.priority starts at 0, so the first source with a non-zero priority takes the
            // address. An equal priority passes the address on only for a higher level, so an
            // equal level stays with the earlier source.
            const bool higher = priority > out.priority[a];
            if (priority == 0 || !(higher || (priority == out.priority[a] &&
                                              source.levels[a] > out.levels[a])))
                continue;
            out.levels[a] = source.levels[a];
            out.priority[a] = priority;
            out.winner[a] = static_cast<int>(s);
        }
        // Raised by any live source that is sending per-address priorities, whether or not it won
        // an address.
        out.addressPriority = out.addressPriority || SendsAddressPriority(source, now);
    }
}

void MergeArtNet(const WatchedUniverse& universe, SignalClock::time_point now, MergedLevels& out)
{
    int merged = 0;
    // Sources are tried in vector order, so the two merged are the first two live ones, not the
    // two most recent.
    for (size_t s = 0; s < universe.sources.size() && merged < 2; ++s)
    {
        const SignalSource& source = universe.sources[s];
        if (!LiveSignal::IsLive(source, now))
            continue;
        ++merged;
        for (size_t a = 0; a < source.slotCount; ++a)
        {
            // The first live source takes every address within its slot count, even at level 0.
            // The second takes over only where it is strictly higher, or where the first sent no
            // slot.
            if (out.winner[a] != MergedLevels::NO_SOURCE && source.levels[a] <= out.levels[a])
                continue;
            out.levels[a] = source.levels[a];
            out.winner[a] = static_cast<int>(s);
        }
    }
}
} // namespace

constexpr std::chrono::milliseconds LiveSignal::LOSS_TIMEOUT;

// Caps of 0 become 1, so the eviction in UniverseFor and SourceFor always finds an entry to erase.
LiveSignal::LiveSignal(size_t maxUniverses, size_t maxSources)
    : m_maxUniverses(std::max<size_t>(maxUniverses, 1)), m_maxSources(std::max<size_t>(maxSources, 1))
{
}

bool LiveSignal::Take(const DmxFrame& frame, uint32_t sender, SignalClock::time_point now)
{
    // Preview data is dropped before the lookup, so it never creates a universe or source.
    if (frame.preview)
        return false;
    WatchedUniverse& universe = UniverseFor({frame.protocol, frame.universe}, now);
    SignalSource& source = SourceFor(universe, frame, sender);
    // A rejected packet has already created its universe and source and counted its sequence
    // error. It leaves times, generation and levels alone.
    if (!CheckSequence(source, frame))
        return false;
    ++m_generation;
    universe.lastHeard = now;
    source.lastSeen = now;
    source.address = sender;
    source.priority = frame.priority;
    source.terminated = frame.terminated;
    // Art-Net names its sources only in ArtPollReply: the receiver puts that name in.
    if (source.name != frame.sourceName)
        source.name = frame.sourceName;
    CountPacket(source, now);
    KeepLevels(source, frame, now);
    return true;
}

void LiveSignal::TakeDiscovery(const SacnDiscoveryPage& page, SignalClock::time_point now)
{
    for (int universe : page.universes)
    {
        // Only a new universe causes an eviction, of the least recently announced one. Page
        // numbers and the announcing CID are not kept.
        if (m_announced.size() >= m_maxUniverses && !m_announced.count(universe))
            m_announced.erase(LeastRecent(m_announced, [](const auto& e) { return e.second; }));
        m_announced[universe] = now;
    }
}

const WatchedUniverse* LiveSignal::Find(UniverseKey key) const
{
    const auto found = m_universes.find(key);
    return found == m_universes.end() ? nullptr : &found->second;
}

bool LiveSignal::IsLive(const SignalSource& source, SignalClock::time_point now)
{
    return !source.terminated && now - source.lastSeen <= LOSS_TIMEOUT;
}

SignalState LiveSignal::State(UniverseKey key, SignalClock::time_point now) const
{
    const WatchedUniverse* universe = Find(key);
    if (!universe)
        return SignalState::None;
    bool heard = false;
    for (const SignalSource& source : universe->sources)
    {
        if (IsLive(source, now))
            return SignalState::Live;
        // Stale needs at least one silent source that never terminated; if every source
        // terminated, the state reads as None.
        heard = heard || !source.terminated;
    }
    return heard ? SignalState::Stale : SignalState::None;
}

MergedLevels LiveSignal::Merge(UniverseKey key, SignalClock::time_point now) const
{
    MergedLevels out;
    out.winner.fill(MergedLevels::NO_SOURCE);
    if (const WatchedUniverse* universe = Find(key))
    {
        if (key.protocol == DmxProtocol::Sacn)
            MergeSacn(*universe, now, out);
        else
            MergeArtNet(*universe, now, out);
    }
    return out;
}

std::vector<int> LiveSignal::AnnouncedUniverses(SignalClock::time_point now) const
{
    std::vector<int> universes;
    // The map is ordered, so the result ascends; with the 2.5 s time-out the window is 25 s.
    for (const auto& [universe, heard] : m_announced)
        if (now - heard <= ANNOUNCED_FOR)
            universes.push_back(universe);
    return universes;
}

WatchedUniverse& LiveSignal::UniverseFor(UniverseKey key, SignalClock::time_point now)
{
    auto found = m_universes.find(key);
    if (found != m_universes.end())
        return found->second;
    // The evicted universe's sources go with it. The new entry starts with lastHeard set to now,
    // so it is not the next to go.
    if (m_universes.size() >= m_maxUniverses)
        m_universes.erase(LeastRecent(m_universes, [](const auto& e) { return e.second.lastHeard; }));
    WatchedUniverse& universe = m_universes[key];
    universe.key = key;
    universe.lastHeard = now;
    return universe;
}

SignalSource& LiveSignal::SourceFor(WatchedUniverse& universe, const DmxFrame& frame, uint32_t sender)
{
    auto& sources = universe.sources;
    for (SignalSource& source : sources)
        if (SameSource(source, frame, sender))
            return source;
    if (sources.size() >= m_maxSources)
        sources.erase(LeastRecent(sources, [](const SignalSource& s) { return s.lastSeen; }));
    SignalSource& source = sources.emplace_back();
    source.cid = frame.cid;
    source.address = sender;
    return source;
}
