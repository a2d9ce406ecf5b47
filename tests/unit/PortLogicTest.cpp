// What the port controls carry to and from the wire: universe codes and texts, switch
// port entries, and the loop pairing between switch ports. No display needed.

#include "ports/DMXPort.h"
#include "ports/SwitchPort.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int NONE = DmxPortSettings::PROTOCOL_NONE;
constexpr int ARTNET = DmxPortSettings::PROTOCOL_ARTNET;
constexpr int SACN = DmxPortSettings::PROTOCOL_SACN;
constexpr int SHOWNET = DmxPortSettings::PROTOCOL_SHOWNET;

// Each row gives the 16-bit code ToUniverseCode should produce, and the protocol and universe
// SetFromUniverseCode should recover from that code. The rows fix the layout. Art-Net universes 0
// to 255 map to 0x0200 plus the universe. sACN maps to 0x0300 plus the universe while that stays
// within 0xFFFF. ShowNet 0 to 256 maps to 0x00FF plus the universe. Anything else, a negative
// universe or an unknown protocol gives 0. A code whose high byte is zero reads back as none with
// universe -1, which is why ShowNet 0 does not survive the round trip.
struct UniverseCase
{
    const char* name;
    int protocol;
    int universe;
    uint16_t code;
    int decodedProtocol;  // what the code reads back as
    int decodedUniverse;
};

const UniverseCase kUniverseCases[] = {
    {"Art-Net 0", ARTNET, 0, 0x0200, ARTNET, 0},
    {"Art-Net 0x1F", ARTNET, 0x1F, 0x021F, ARTNET, 0x1F},
    {"Art-Net 255", ARTNET, 255, 0x02FF, ARTNET, 255},
    {"Art-Net 256 has no code", ARTNET, 256, 0x0000, NONE, -1},
    {"sACN 1", SACN, 1, 0x0301, SACN, 1},
    {"sACN 63999", SACN, 63999, 0xFCFF, SACN, 63999},
    {"sACN at the top of the code range", SACN, 0xFCFF, 0xFFFF, SACN, 0xFCFF},
    {"sACN past the code range does not wrap", SACN, 0xFD00, 0x0000, NONE, -1},
    {"ShowNet 1", SHOWNET, 1, 0x0100, SHOWNET, 1},
    {"ShowNet 0 reads back as none", SHOWNET, 0, 0x00FF, NONE, -1},
    {"ShowNet 256", SHOWNET, 256, 0x01FF, SHOWNET, 256},
    {"ShowNet 257 is not Art-Net 0", SHOWNET, 257, 0x0000, NONE, -1},
    {"no protocol", NONE, -1, 0x0000, NONE, -1},
    {"universe -1 under Art-Net", ARTNET, -1, 0x0000, NONE, -1},
    {"negative universe is not ShowNet", ARTNET, -5, 0x0000, NONE, -1},
    {"unknown protocol", 7, 3, 0x0000, NONE, -1},
};

// Builds a port with a null first argument and index 0 and sets only the two fields the code and
// text functions read; the unique_ptr frees it at the end of the calling expression.
std::unique_ptr<rkDMXPort> PortWith(int protocol, int universe)
{
    auto port = std::make_unique<rkDMXPort>(nullptr, 0);
    port->m_settings.protocol = protocol;
    port->m_settings.universe = universe;
    return port;
}

TEST(DMXPortUniverse, CodesEncodeAndDecode)
{
    for (const UniverseCase& c : kUniverseCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PortWith(c.protocol, c.universe)->ToUniverseCode(), c.code);

        rkDMXPort decoded(nullptr, 0);
        decoded.SetFromUniverseCode(c.code);
        EXPECT_EQ(decoded.m_settings.protocol, c.decodedProtocol);
        EXPECT_EQ(decoded.m_settings.universe, c.decodedUniverse);
    }
}

// Any low byte under a zero high byte gives none, universe -1 and an empty text, here with 0x42.
TEST(DMXPortUniverse, AnyCodeWithHighByteZeroMeansNone)
{
    rkDMXPort port(nullptr, 0);
    port.SetFromUniverseCode(0x0042);
    EXPECT_EQ(port.m_settings.protocol, NONE);
    EXPECT_EQ(port.m_settings.universe, -1);
    EXPECT_EQ(port.GetUniverseText(), "");
}

// Art-Net shows the universe's two hex digits split by a dash, so 0x1F is "A 1-F". sACN shows the
// plain number. ShowNet shows the universe plus one, so 0 is "N 1". No protocol or an unknown one
// gives an empty text.
TEST(DMXPortUniverse, Texts)
{
    struct
    {
        int protocol;
        int universe;
        const char* text;
    } const cases[] = {
        {ARTNET, 0x1F, "A 1-F"}, {ARTNET, 0, "A 0-0"},   {SACN, 63999, "S 63999"},
        {SHOWNET, 0, "N 1"},     {SHOWNET, 1, "N 2"},    {NONE, -1, ""},
        {7, 3, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PortWith(c.protocol, c.universe)->GetUniverseText(), c.text);
    }
}

// Defaults of a new port: the index passed in, disabled, Art-Net universe 1, not marked changed,
// and a 40 by 70 size.
TEST(DMXPort, NewPortIsDisabledArtNetUniverseOne)
{
    rkDMXPort port(nullptr, 3);
    EXPECT_EQ(port.m_portIndex, 3);
    EXPECT_EQ(port.m_settings.direction, DmxPortSettings::DIRECTION_DISABLED);
    EXPECT_EQ(port.m_settings.protocol, ARTNET);
    EXPECT_EQ(port.m_settings.universe, 1);
    EXPECT_FALSE(port.m_changed);
    EXPECT_EQ(port.m_size, wxSize(40, 70));
}

// One message size with the entry size it carries.
struct EntryLayout
{
    const char* name;
    int messageSize;
    int entrySize;
};

const EntryLayout kLayouts[] = {
    {"eight-port switch", 450, rkSwitchPort::ENTRY_SIZE_EIGHT_PORT},
    {"modular switch", 1354, rkSwitchPort::ENTRY_SIZE_MODULAR},
};

// Index of the last entry that fits after the entry offset. With an offset of 66 and 16-byte
// entries, a 450-byte message gives (450 - 66) / 16 - 1 = 23.
int LastFittingIndex(const EntryLayout& layout)
{
    return (layout.messageSize - rkSwitchPort::ENTRY_OFFSET) / layout.entrySize - 1;
}

TEST(SwitchPortEntry, WritesRoleSpeedAndPartnerIntoItsOwnEntryOnly)
{
    for (const EntryLayout& layout : kLayouts)
    {
        SCOPED_TRACE(layout.name);
        // Port index 2, so its entry starts two entry sizes after the first one; every other byte
        // of the message must stay zero.
        rkSwitchPort port(nullptr, 2);
        port.m_settings.role = SwitchPortSettings::ROLE_LOOP;
        port.m_settings.speed = 3;
        port.m_settings.loopPartner = 0x0105;
        port.m_settings.vlan = 7;
        // WriteEntry is expected to clear m_changed once the entry is in the message.
        port.m_changed = true;
        Bytes message(layout.messageSize, 0);
        ASSERT_TRUE(port.WriteEntry(message.data(), layout.messageSize, layout.entrySize));

        Bytes expected(layout.messageSize, 0);
        // 66 is where the first entry starts in both layouts, so 66 + 2 * entrySize is the entry
        // of port index 2.
        const size_t entry = 66 + 2 * layout.entrySize;
        expected[entry + 0] = 0x02;  // role Trunk/Loop
        expected[entry + 1] = 0x03;  // speed SFP
        expected[entry + 2] = 0x05;  // loop partner, low byte first
        expected[entry + 3] = 0x01;
        EXPECT_BYTES(message, expected);
        EXPECT_FALSE(port.m_changed);
    }
}

// A normal role writes the VLAN into bytes 2 and 3 in place of the loop partner, which is set here
// only to show that it is not written.
TEST(SwitchPortEntry, OtherRolesWriteTheVlan)
{
    rkSwitchPort port(nullptr, 0);
    port.m_settings.role = SwitchPortSettings::ROLE_NORMAL;
    port.m_settings.loopPartner = 4;
    port.m_settings.vlan = 4094;
    Bytes message(450, 0);
    ASSERT_TRUE(port.WriteEntry(message.data(), 450, 16));

    Bytes expected(450, 0);
    expected[66] = 0x01;  // role Normal
    expected[67] = 0x00;  // speed Auto
    expected[68] = 0xFE;  // VLAN 4094, low byte first
    expected[69] = 0x0F;
    EXPECT_BYTES(message, expected);
}

// The buffers are exactly the message's size, so the sanitizer build sees any stray byte.
TEST(SwitchPortEntry, WriteStopsAtTheMessageEnd)
{
    for (const EntryLayout& layout : kLayouts)
    {
        SCOPED_TRACE(layout.name);
        // The last index whose entry fits; the index after it must be refused without touching the
        // buffer.
        const int last = LastFittingIndex(layout);
        Bytes message(layout.messageSize, 0);

        rkSwitchPort lastPort(nullptr, last);
        lastPort.m_settings.vlan = 0x0A0B;
        EXPECT_TRUE(lastPort.WriteEntry(message.data(), layout.messageSize, layout.entrySize));
        // The checks read the last entry at messageSize - entrySize, so they take its end to be
        // the message end.
        const size_t end = layout.messageSize - layout.entrySize;
        EXPECT_EQ(message[end + 0], 0x01);  // role Normal
        EXPECT_EQ(message[end + 2], 0x0B);  // VLAN, low byte first
        EXPECT_EQ(message[end + 3], 0x0A);

        // Copy kept to show that the refused write leaves every byte as it was.
        const Bytes before = message;
        rkSwitchPort beyond(nullptr, last + 1);
        beyond.m_changed = true;
        EXPECT_FALSE(beyond.WriteEntry(message.data(), layout.messageSize, layout.entrySize));
        EXPECT_BYTES(message, before);
        EXPECT_TRUE(beyond.m_changed);  // not sent, so still waiting
    }
}

TEST(SwitchPortEntry, ReadsRoleSpeedAndPartnerOrVlan)
{
    struct
    {
        const char* name;
        uint8_t role;
        uint8_t speedCode;
        int32_t partner;
        int32_t vlan;
        int32_t speed;
    } const cases[] = {
        {"loop role takes the partner", 0x02, 0x02, 5, 1, 2},
        {"normal role takes the VLAN and drops the partner", 0x01, 0x00, 0, 5, 0},
        {"filter role takes the VLAN and drops the partner", 0x03, 0x03, 0, 5, 3},
        {"an unknown speed code keeps the speed", 0x01, 0x04, 0, 5, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes message(450, 0);
        // Role, speed code and a 5 stored low byte first, copied to the entry of index 1 (66 +
        // 16), which is the index passed to ReadEntry.
        const uint8_t entry[] = {c.role, c.speedCode, 0x05, 0x00};
        std::copy(std::begin(entry), std::end(entry), message.begin() + 66 + 16);
        rkSwitchPort port(nullptr, 7);  // the index given to ReadEntry counts, not this one
        port.m_settings.loopPartner = 6;  // from an earlier loop
        port.m_settings.speed = 1;
        // For the loop role the two bytes become the partner and the VLAN is expected to be 1. For
        // other roles they become the VLAN and the partner is reset to 0. Speed code 4 is not
        // taken, so the earlier speed 1 stays.
        ASSERT_TRUE(port.ReadEntry(message.data(), 450, 1, 16));
        EXPECT_EQ(port.m_settings.role, c.role);
        EXPECT_EQ(port.m_settings.loopPartner, c.partner);
        EXPECT_EQ(port.m_settings.vlan, c.vlan);
        EXPECT_EQ(port.m_settings.speed, c.speed);
    }
}

// Every prefix of a full message: an entry is read only when all of it is there.
TEST(SwitchPortEntry, ReadNeverPassesTheMessageEnd)
{
    for (const EntryLayout& layout : kLayouts)
    {
        SCOPED_TRACE(layout.name);
        const int last = LastFittingIndex(layout);
        // Every length from 0 to the full size is tried with both the last fitting index and the
        // one after it.
        for (int length = 0; length <= layout.messageSize; ++length)
        {
            Bytes message(length, 0x02);
            rkSwitchPort port(nullptr, 0);
            // End of the last fitting entry: ReadEntry at that index must succeed exactly when the
            // length reaches this point, and the next index must fail at every length.
            const int entryEnd = 66 + (last + 1) * layout.entrySize;
            EXPECT_EQ(port.ReadEntry(message.data(), length, last, layout.entrySize),
                      length >= entryEnd)
                << "length " << length;
            EXPECT_FALSE(port.ReadEntry(message.data(), length, last + 1, layout.entrySize));
        }
    }
}

TEST(SwitchPortEntry, RejectsNonsenseArguments)
{
    Bytes message(450, 0x02);
    rkSwitchPort port(nullptr, 0);
    // Null data, a negative index, an entry size of 2 and an entry size of 0 are each refused, and
    // none of the failed reads changes the role.
    EXPECT_FALSE(port.ReadEntry(nullptr, 450, 0, 16));
    EXPECT_FALSE(port.ReadEntry(message.data(), 450, -1, 16));
    EXPECT_FALSE(port.ReadEntry(message.data(), 450, 0, 2));
    EXPECT_FALSE(port.WriteEntry(nullptr, 450, 16));
    EXPECT_FALSE(port.WriteEntry(message.data(), 450, 0));
    EXPECT_EQ(port.m_settings.role, SwitchPortSettings::ROLE_NORMAL);
}

// The three fields SetLoopPartner may change on a port, compared together so a failure prints all
// three for the port.
struct PortState
{
    int role;
    int partner;
    bool changed;
};

bool operator==(const PortState& a, const PortState& b)
{
    return a.role == b.role && a.partner == b.partner && a.changed == b.changed;
}

void PrintTo(const PortState& state, std::ostream* out)
{
    *out << "{role " << state.role << ", partner " << state.partner
         << (state.changed ? ", changed}" : "}");
}

// Role 1 is the normal role. RELEASED is a port put back to normal with no partner and marked
// changed.
constexpr PortState NORMAL{1, 0, false};
constexpr PortState RELEASED{1, 0, true};

struct LoopCase
{
    const char* name;
    std::vector<std::pair<int, PortState>> before;  // port index → state; others NORMAL
    // Index of the port whose partner is being set.
    int own;
    // Partner number before the change, counted from 1 like loopPartner; 0 means none.
    int oldPartner;
    std::vector<std::pair<int, PortState>> after;
    // Exact text SetLoopPartner is expected to print to stdout.
    const char* output;
};

// Partner numbers are port index plus one; role 2 is loop and role 0 disabled. In the first case
// index 0 is looped to number 3, which is index 2. Index 2 was looped to 6, which is index 5, and
// index 5 pointed back at 3. So index 5 is released and index 2 now points to 1.
const LoopCase kLoopCases[] = {
    {"pairing 1 with 3 releases the port 3 was looped to",
     {{0, {2, 3, true}}, {2, {2, 6, false}}, {5, {2, 3, false}}}, 0, 0,
     {{0, {2, 3, true}}, {2, {2, 1, true}}, {5, RELEASED}},
     "Set Old Partner From Partner to Normal\nSet new Partner to Loop\n"},
    {"pairing leaves the partner's partner that is looped elsewhere",
     {{0, {2, 3, true}}, {2, {2, 6, false}}, {5, {2, 2, false}}}, 0, 0,
     {{0, {2, 3, true}}, {2, {2, 1, true}}, {5, {2, 2, false}}},
     "Set Old Partner From Partner to Normal\nSet new Partner to Loop\n"},
    {"back to Normal releases the old partner and keeps none",
     {{0, {1, 3, true}}, {2, {2, 1, false}}}, 0, 3, {{0, {1, 0, true}}, {2, RELEASED}},
     "Set Old Partner to Normal\n"},
    {"back to Normal releases no port but the old partner",
     {{0, {1, 3, true}}, {2, {2, 1, false}}}, 0, 0, {{0, {1, 0, true}}, {2, {2, 1, false}}}, ""},
    {"back to Normal leaves an old partner looped elsewhere",
     {{0, {1, 0, true}}, {2, {2, 7, false}}, {6, {2, 3, false}}}, 0, 3,
     {{0, {1, 0, true}}, {2, {2, 7, false}}, {6, {2, 3, false}}}, ""},
    {"the old partner is released", {{0, {2, 3, true}}, {4, {2, 1, false}}}, 0, 5,
     {{0, {2, 3, true}}, {2, {2, 1, true}}, {4, RELEASED}},
     "Set Old Partner to Normal\nSet new Partner to Loop\n"},
    {"an old partner looped elsewhere stays",
     {{0, {2, 3, true}}, {4, {2, 7, false}}, {6, {2, 5, false}}}, 0, 5,
     {{0, {2, 3, true}}, {2, {2, 1, true}}, {4, {2, 7, false}}, {6, {2, 5, false}}},
     "Set Old Partner to Normal\nSet new Partner to Loop\n"},
    {"a partner number above the port count changes no other port",
     {{0, {2, 3, true}}, {2, {2, 12, false}}}, 0, 9, {{0, {2, 3, true}}, {2, {2, 1, true}}},
     "Set Old Partner From Partner to Normal\nSet new Partner to Loop\n"},
    {"no partner changes nothing", {{0, {2, 0, true}}}, 0, 3, {{0, {2, 0, true}}}, ""},
    {"dropping the partner frees the old one still looped here",
     {{0, {2, 0, true}}, {2, {2, 1, false}}}, 0, 3, {{0, {2, 0, true}}, {2, RELEASED}},
     "Set Old Partner to Normal\n"},
    {"dropping the partner leaves an old one looped elsewhere",
     {{0, {2, 0, true}}, {2, {2, 5, false}}}, 0, 3, {{0, {2, 0, true}}, {2, {2, 5, false}}},
     ""},
    {"a partner beyond the ports changes nothing", {{0, {2, 9, true}}}, 0, 3,
     {{0, {2, 9, true}}}, ""},
    {"a port is not its own partner", {{1, {2, 2, true}}}, 1, 0, {{1, {2, 2, true}}}, ""},
    {"confirming a pair keeps both looped", {{0, {2, 3, true}}, {2, {2, 1, false}}}, 0, 3,
     {{0, {2, 3, true}}, {2, {2, 1, true}}},
     "Set Old Partner From Partner to Normal\nSet Old Partner to Normal\n"
     "Set new Partner to Loop\n"},
    {"disabling a looped port releases its partner, not itself",
     {{0, {0, 3, true}}, {2, {2, 1, false}}}, 0, 3, {{0, {0, 0, true}}, {2, RELEASED}},
     "Set Old Partner to Normal\n"},
    {"an old partner equal to the own number leaves the own port alone",
     {{0, {2, 3, true}}}, 0, 1, {{0, {2, 3, true}}, {2, {2, 1, true}}},
     "Set Old Partner to Normal\nSet new Partner to Loop\n"},
};

TEST(SwitchPortLoop, SetLoopPartnerKeepsPairsConsistent)
{
    constexpr int kCount = 8;
    for (const LoopCase& c : kLoopCases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<rkSwitchPort>> owned;
        std::vector<rkSwitchPort*> ports;
        for (int i = 0; i < kCount; ++i)
        {
            // owned frees the ports at the end of each case; ports holds the raw pointers
            // SetLoopPartner takes.
            owned.emplace_back(new rkSwitchPort(nullptr, i));
            ports.push_back(owned.back().get());
        }
        for (const auto& [index, state] : c.before)
        {
            ports[index]->m_settings.role = state.role;
            ports[index]->m_settings.loopPartner = state.partner;
            ports[index]->m_changed = state.changed;
        }
        // Every port not named in after is expected to be normal, with no partner, and not marked
        // changed.
        std::vector<PortState> expected(kCount, NORMAL);
        for (const auto& [index, state] : c.after)
            expected[index] = state;

        const rkSwitchPort* own = ports[c.own];
        testing::internal::CaptureStdout();
        // The new partner index is the own port's loopPartner minus one, so a partner of 0 passes
        // -1.
        SetLoopPartner(c.own, own->m_settings.loopPartner - 1, c.oldPartner, ports, kCount);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
        for (int i = 0; i < kCount; ++i)
        {
            SCOPED_TRACE("port index " + std::to_string(i));
            EXPECT_EQ((PortState{ports[i]->m_settings.role, ports[i]->m_settings.loopPartner,
                                 ports[i]->m_changed}),
                      expected[i]);
        }
    }
}

TEST(SwitchPortLoop, CountLargerThanTheArrayIsCutToIt)
{
    rkSwitchPort own(nullptr, 0);
    own.m_settings.role = SwitchPortSettings::ROLE_LOOP;
    own.m_settings.loopPartner = 2;
    const std::vector<rkSwitchPort*> ports = {&own};
    testing::internal::CaptureStdout();
    // A count of 18 against a single port. The new partner index 1 and the old partner 5 both lie
    // past that one element, and nothing is expected to print.
    SetLoopPartner(0, 1, 5, ports, 18);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}
} // namespace
