// The live signal model: states over time, sequence checks across the wrap, the merge
// rules of both protocols, the caps, and the conflicts seen beside the rack.

#include "signal/LiveSignal.h"
#include "signal/SignalConflicts.h"
#include "support/RackFactsBuilder.h"

#include <gtest/gtest.h>

namespace
{
using std::chrono::milliseconds;
// A fixed start point on the signal clock; every instant in these tests is an offset from it, so
// the results never depend on the real time.
const SignalClock::time_point T0 = SignalClock::time_point() + std::chrono::hours(1);
constexpr uint32_t DESK = 0x0A000001;    // 10.0.0.1
constexpr uint32_t BACKUP = 0x0A000002;  // 10.0.0.2

// Sources are told apart only by the first CID byte, and the name "Desk N" made from that byte is
// what conflict texts quote. The levels fill the first slots, and slotCount matches their number.
DmxFrame Sacn(uint8_t cidByte, int universe, uint8_t priority, std::vector<uint8_t> levels,
              uint8_t sequence = 0)
{
    DmxFrame frame;
    frame.protocol = DmxProtocol::Sacn;
    frame.universe = universe;
    frame.priority = priority;
    frame.sequence = sequence;
    frame.cid[0] = cidByte;
    frame.sourceName = "Desk " + std::to_string(cidByte);
    frame.slotCount = static_cast<uint16_t>(levels.size());
    std::copy(levels.begin(), levels.end(), frame.slots.begin());
    return frame;
}

// The sACN builder is reused with a zero CID and priority, and the name is cleared; the tests
// below tell Art-Net senders apart only by the address passed to Take.
DmxFrame ArtDmx(int universe, std::vector<uint8_t> levels, uint8_t sequence = 0)
{
    DmxFrame frame = Sacn(0, universe, 0, levels, sequence);
    frame.protocol = DmxProtocol::ArtNet;
    frame.sourceName.clear();
    return frame;
}

const UniverseKey S1{DmxProtocol::Sacn, 1};
const UniverseKey A1{DmxProtocol::ArtNet, 1};

// The merge covers a whole universe, so callers compare just the slots they set.
std::vector<uint8_t> First(const MergedLevels& merged, size_t count)
{
    return std::vector<uint8_t>(merged.levels.begin(), merged.levels.begin() + count);
}

// Each entry is an index into the universe's source list, in the order sources were first heard,
// or NO_SOURCE.
std::vector<int> Winners(const MergedLevels& merged, size_t count)
{
    return std::vector<int>(merged.winner.begin(), merged.winner.begin() + count);
}
} // namespace

// A source stays Live up to 2500 ms after its last packet and is Stale from 2501 ms on, however
// long the gap. A terminated packet drops it to None at once and takes it out of the merge.
TEST(LiveSignal, StateFollowsTheLossTimeOut)
{
    LiveSignal signal;
    EXPECT_EQ(signal.State(S1, T0), SignalState::None);
    signal.Take(Sacn(1, 1, 100, {10}), DESK, T0);
    const std::vector<std::pair<milliseconds, SignalState>> cases = {
        {milliseconds(0), SignalState::Live},
        {milliseconds(2500), SignalState::Live},
        {milliseconds(2501), SignalState::Stale},
        {milliseconds(60000), SignalState::Stale}};
    for (const auto& [after, state] : cases)
        EXPECT_EQ(signal.State(S1, T0 + after), state) << after.count() << " ms";
    // A packet brings it back; the source's stop takes it out at once.
    signal.Take(Sacn(1, 1, 100, {10}, 1), DESK, T0 + milliseconds(61000));
    EXPECT_EQ(signal.State(S1, T0 + milliseconds(61000)), SignalState::Live);
    DmxFrame last = Sacn(1, 1, 100, {99}, 2);
    last.terminated = true;
    signal.Take(last, DESK, T0 + milliseconds(61100));
    EXPECT_EQ(signal.State(S1, T0 + milliseconds(61100)), SignalState::None);
    EXPECT_EQ(signal.Merge(S1, T0 + milliseconds(61100)).winner[0], MergedLevels::NO_SOURCE);
}

// A packet 0 to 19 behind the last one, counted across the 255-to-0 wrap, is refused; 242 after 5
// is 19 behind. A packet 20 or more behind counts as a restart and is taken. Every case that is
// not the next number adds one error.
TEST(LiveSignal, SacnSequenceAcrossTheWrap)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> sequence;
        bool lastTaken;
        unsigned errors;
    };
    for (const Case& c : std::vector<Case>{
             {"in order over the wrap", {254, 255, 0, 1}, true, 0},
             {"one lost", {10, 12}, true, 1},
             {"repeated", {10, 10}, false, 1},
             {"late, just behind", {10, 11, 12, 9}, false, 1},
             {"late by 19 over the wrap", {5, 242}, false, 1},
             {"20 behind: a restart, taken", {30, 10}, true, 1}})
    {
        SCOPED_TRACE(c.name);
        LiveSignal signal;
        bool taken = false;
        for (size_t i = 0; i < c.sequence.size(); ++i)
            taken = signal.Take(Sacn(1, 1, 100, {uint8_t(i)}, c.sequence[i]), DESK,
                                T0 + milliseconds(20 * i));
        EXPECT_EQ(taken, c.lastTaken);
        const SignalSource& source = signal.Find(S1)->sources.at(0);
        EXPECT_EQ(source.sequenceErrors, c.errors);
        // A late packet's levels never replace newer ones.
        const uint8_t expected = static_cast<uint8_t>(c.sequence.size() - (c.lastTaken ? 1 : 2));
        EXPECT_EQ(source.levels[0], expected);
    }
}

// Every Art-Net frame is taken whatever its sequence, so only the error count differs between
// cases. After 255 the next number is 1, and 0 marks a frame as unsequenced, so 255, 0, 1 counts
// no error.
TEST(LiveSignal, ArtNetSequenceWrapsToOneAndZeroIsOff)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> sequence;
        unsigned errors;
    };
    for (const Case& c : std::vector<Case>{{"wraps 255 to 1", {254, 255, 1, 2}, 0},
                                           {"255 to 0 is a gap", {255, 0, 1}, 0},
                                           {"one lost", {3, 5}, 1},
                                           {"not sequenced", {0, 0, 0}, 0}})
    {
        SCOPED_TRACE(c.name);
        LiveSignal signal;
        for (size_t i = 0; i < c.sequence.size(); ++i)
            EXPECT_TRUE(signal.Take(ArtDmx(1, {1}, c.sequence[i]), DESK, T0 + milliseconds(20 * i)));
        EXPECT_EQ(signal.Find(A1)->sources.at(0).sequenceErrors, c.errors);
    }
}

TEST(LiveSignal, PacketsPerSecond)
{
    LiveSignal signal;
    // The 89 packets fall at i*1000/44 ms in integer milliseconds, running from 0 to 2000 ms.
    for (int i = 0; i <= 88; ++i)  // 44 a second for two seconds
        signal.Take(Sacn(1, 1, 100, {1}, uint8_t(i)), DESK, T0 + milliseconds(i * 1000 / 44));
    EXPECT_NEAR(signal.Find(S1)->sources.at(0).packetsPerSecond, 44.0, 1.0);
}

// Higher priority wins the whole universe. At equal priority the highest level wins each address,
// and a source's missing slots leave the address to the next source. In the last case, CID 1's
// 0xDD frame carries per-address priorities 200, 0, 100: address 0 stays with source 0, priority 0
// hands address 1 to source 1, and address 2 ties at 100, where 90 beats 10.
TEST(LiveSignal, SacnMergeRules)
{
    struct Packet
    {
        uint8_t cid;
        uint8_t priority;
        std::vector<uint8_t> levels;
        uint8_t startCode;
    };
    struct Case
    {
        const char* name;
        std::vector<Packet> packets;
        std::vector<uint8_t> levels;
        std::vector<int> winners;
    };
    const std::vector<Case> cases = {
        {"one source", {{1, 100, {10, 200, 0}, 0}}, {10, 200, 0}, {0, 0, 0}},
        {"higher priority wins whole",
         {{1, 100, {10, 200, 0}, 0}, {2, 150, {5, 0, 0}, 0}}, {5, 0, 0}, {1, 1, 1}},
        {"equal priority: highest level per address",
         {{1, 100, {10, 200, 0}, 0}, {2, 100, {50, 100, 0}, 0}}, {50, 200, 0}, {1, 0, 0}},
        {"priority 0 still sources", {{1, 0, {7}, 0}}, {7}, {0}},
        {"a shorter source leaves the rest to the other",
         {{1, 150, {1}, 0}, {2, 100, {9, 9}, 0}}, {1, 9}, {0, 1}},
        {"per-address priority decides each address",
         {{1, 100, {10, 10, 10}, 0}, {2, 100, {90, 90, 90}, 0}, {1, 0, {200, 0, 100}, 0xDD}},
         {10, 90, 90}, {0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LiveSignal signal;
        for (size_t i = 0; i < c.packets.size(); ++i)
        {
            const Packet& p = c.packets[i];
            // Sequence numbers rise with i, so the second frame from CID 1 (sequence 2 after 0) is
            // not refused as late.
            DmxFrame frame = Sacn(p.cid, 1, p.priority, p.levels, static_cast<uint8_t>(i));
            frame.startCode = p.startCode;
            signal.Take(frame, DESK, T0);
        }
        const MergedLevels merged = signal.Merge(S1, T0 + milliseconds(100));
        EXPECT_EQ(First(merged, c.levels.size()), c.levels);
        EXPECT_EQ(Winners(merged, c.winners.size()), c.winners);
    }
}

// At 2400 ms the desk, heard at T0, is still live and its 200 beats 100; by 2600 ms it is past the
// 2500 ms time-out. At 3100 ms a per-address priority of 0 leaves address 0 with no source. By
// 5600 ms those priorities are 2600 ms old, so universe priority 100 applies again and the backup,
// index 1, wins.
TEST(LiveSignal, LostSourcesAndPrioritiesLeaveTheMerge)
{
    LiveSignal signal;
    signal.Take(Sacn(1, 1, 200, {255}), DESK, T0);
    signal.Take(Sacn(2, 1, 100, {40}), BACKUP, T0 + milliseconds(2000));
    EXPECT_EQ(signal.Merge(S1, T0 + milliseconds(2400)).levels[0], 255);
    // The high-priority desk is lost: the backup takes over.
    EXPECT_EQ(signal.Merge(S1, T0 + milliseconds(2600)).levels[0], 40);
    // Per-address priorities not repeated within the time-out fall back to the universe's.
    DmxFrame priorities = Sacn(2, 1, 100, {0}, 1);
    priorities.startCode = 0xDD;
    signal.Take(priorities, BACKUP, T0 + milliseconds(3000));
    EXPECT_EQ(signal.Merge(S1, T0 + milliseconds(3100)).winner[0], MergedLevels::NO_SOURCE);
    EXPECT_TRUE(signal.Merge(S1, T0 + milliseconds(3100)).addressPriority);
    signal.Take(Sacn(2, 1, 100, {40}, 2), BACKUP, T0 + milliseconds(5000));
    EXPECT_EQ(signal.Merge(S1, T0 + milliseconds(5600)).winner[0], 1);
    EXPECT_FALSE(signal.Merge(S1, T0 + milliseconds(5600)).addressPriority);
}

// Only the first two live senders merge, taking the highest level per address: {10, 200} and {50,
// 100} give {50, 200}, and the third sender's 255s are ignored. At 3000 ms the desk, last heard
// 3000 ms earlier, is lost, and the third sender, heard at 2000 ms, joins: {50, 100} merged with
// {0, 1} gives {50, 100}.
TEST(LiveSignal, ArtNetMergesTheFirstTwoLiveSources)
{
    LiveSignal signal;
    signal.Take(ArtDmx(1, {10, 200}), DESK, T0);
    signal.Take(ArtDmx(1, {50, 100}), BACKUP, T0);
    signal.Take(ArtDmx(1, {255, 255}), 0x0A000003, T0);
    MergedLevels merged = signal.Merge(A1, T0);
    EXPECT_EQ(First(merged, 2), (std::vector<uint8_t>{50, 200}));
    EXPECT_EQ(Winners(merged, 2), (std::vector<int>{1, 0}));
    // Once the first is lost, the third joins.
    signal.Take(ArtDmx(1, {50, 100}), BACKUP, T0 + milliseconds(2000));
    signal.Take(ArtDmx(1, {0, 1}), 0x0A000003, T0 + milliseconds(2000));
    merged = signal.Merge(A1, T0 + milliseconds(3000));
    EXPECT_EQ(First(merged, 2), (std::vector<uint8_t>{50, 100}));
}

TEST(LiveSignal, PreviewDataIsNotTaken)
{
    LiveSignal signal;
    DmxFrame preview = Sacn(1, 1, 100, {1});
    preview.preview = true;
    // A preview frame is refused outright, and its universe is not created.
    EXPECT_FALSE(signal.Take(preview, DESK, T0));
    EXPECT_EQ(signal.State(S1, T0), SignalState::None);
}

TEST(LiveSignal, CapsPushOutTheLeastRecentlyHeard)
{
    // The checks below bear out caps of three universes and two sources per universe. Universe 1
    // is heard again at 10 ms, so when universe 4 arrives universe 2 is the least recently heard
    // and is dropped.
    LiveSignal signal(3, 2);
    for (int u = 1; u <= 3; ++u)
        signal.Take(Sacn(1, u, 100, {1}), DESK, T0 + milliseconds(u));
    signal.Take(Sacn(1, 1, 100, {1}, 1), DESK, T0 + milliseconds(10));  // 1 heard again
    signal.Take(Sacn(1, 4, 100, {1}), DESK, T0 + milliseconds(11));
    std::vector<int> watched;
    for (const auto& [key, universe] : signal.Universes())
        watched.push_back(key.universe);
    EXPECT_EQ(watched, (std::vector<int>{1, 3, 4}));

    // CID 1 is heard at 13 ms, after CID 2 at 12 ms, so CID 3 pushes out CID 2.
    signal.Take(Sacn(2, 1, 100, {1}), DESK, T0 + milliseconds(12));
    signal.Take(Sacn(1, 1, 100, {1}, 2), DESK, T0 + milliseconds(13));
    signal.Take(Sacn(3, 1, 100, {1}), DESK, T0 + milliseconds(14));
    std::vector<int> cids;
    for (const SignalSource& source : signal.Find(S1)->sources)
        cids.push_back(source.cid[0]);
    EXPECT_EQ(cids, (std::vector<int>{1, 3}));
}

TEST(LiveSignal, FloodOfMadeUpSourcesStaysBounded)
{
    LiveSignal signal;
    for (int i = 0; i < 20000; ++i)
    {
        // The low two bytes of i go into the CID, so each of the 20000 frames is a new source,
        // spread over 5000 universes.
        DmxFrame frame = Sacn(static_cast<uint8_t>(i), 1 + i % 5000, 100, std::vector<uint8_t>(512, 1));
        frame.cid[1] = static_cast<uint8_t>(i >> 8);
        signal.Take(frame, DESK, T0 + milliseconds(i));
    }
    size_t sources = 0;
    for (const auto& [key, universe] : signal.Universes())
        sources += universe.sources.size();
    // Exactly the default universe cap is reached, and the source total never exceeds the product
    // of the two caps.
    EXPECT_EQ(signal.Universes().size(), LiveSignal::DEFAULT_MAX_UNIVERSES);
    EXPECT_LE(sources, LiveSignal::DEFAULT_MAX_UNIVERSES * LiveSignal::DEFAULT_MAX_SOURCES);
}

TEST(LiveSignal, DiscoveryAnnouncesUniverses)
{
    LiveSignal signal;
    SacnDiscoveryPage page;
    page.universes = {3, 9};
    signal.TakeDiscovery(page, T0);
    // An announced universe is still listed 20 s after the page and gone at 26 s.
    EXPECT_EQ(signal.AnnouncedUniverses(T0 + std::chrono::seconds(20)), (std::vector<int>{3, 9}));
    EXPECT_TRUE(signal.AnnouncedUniverses(T0 + std::chrono::seconds(26)).empty());
}

TEST(SignalConflicts, FoundBesideTheRack)
{
    // One node: port 1 takes sACN 1, port 2 takes Art-Net 0-1, port 3 takes sACN 5.
    RackFacts rack = {Device("Robin", {Out(DmxProtocol::Sacn, 1), Out(DmxProtocol::ArtNet, 1),
                                       Out(DmxProtocol::Sacn, 5)})};
    const UniverseMap map = BuildUniverseMap(rack);
    LiveSignal signal;
    signal.Take(Sacn(1, 1, 100, {1}), DESK, T0);
    signal.Take(Sacn(2, 1, 100, {1}), BACKUP, T0);
    signal.Take(Sacn(3, 1, 50, {1}), BACKUP, T0);
    signal.Take(ArtDmx(1, {1}), DESK, T0);
    signal.Take(ArtDmx(1, {1}), BACKUP, T0);
    signal.Take(Sacn(1, 7, 100, {1}), DESK, T0);
    // Art-Net 1 has two senders, and sACN 1 ties CID 1 and CID 2 at priority 100 while CID 3 at 50
    // stays out of the tie. sACN 7 arrives but no output takes it, and the sACN 5 output hears
    // nothing. The source lists are indices into each universe's sources, and {0, 2} is the first
    // device's third output.
    const std::vector<SignalConflict> found = FindSignalConflicts(signal, map, T0);
    const std::vector<SignalConflict> expected = {
        {SignalConflictKind::TwoArtNetSources, A1, {0, 1}, {}},
        {SignalConflictKind::TiedSacnSources, S1, {0, 1}, {}},
        {SignalConflictKind::NotTaken, {DmxProtocol::Sacn, 7}, {}, {}},
        {SignalConflictKind::NoSignal, {DmxProtocol::Sacn, 5}, {}, {{0, 2}}},
    };
    EXPECT_EQ(found, expected);
    EXPECT_EQ(SignalConflictText(rack, signal, found[1]),
              "S 1: Desk 1 (10.0.0.1) and Desk 2 (10.0.0.2) send at the same priority; "
              "their levels merge and may flicker");
    // Once the Art-Net sources are quiet, the Art-Net output is a note with its caveat.
    const std::vector<SignalConflict> later = FindSignalConflicts(signal, map, T0 + std::chrono::seconds(3));
    ASSERT_EQ(later.size(), 3u);
    EXPECT_NE(SignalConflictText(rack, signal, later[0]).find("unicast"), std::string::npos);
}

TEST(SignalConflicts, UniverseTextsNameArtNetsNet)
{
    // The low nibble is the universe, the next nibble is the subnet and the higher bits are the
    // net, which is named only when it is not zero; sACN numbers print as they are.
    EXPECT_EQ(WireUniverseText({DmxProtocol::ArtNet, 0x15}), "A 1-5");
    EXPECT_EQ(WireUniverseText({DmxProtocol::ArtNet, 0x315}), "net 3 A 1-5");
    EXPECT_EQ(WireUniverseText({DmxProtocol::Sacn, 63999}), "S 63999");
}
