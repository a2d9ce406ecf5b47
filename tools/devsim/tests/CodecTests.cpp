/*
 * Checks the message codec both ways: ReadOpcode must validate a frame header before it returns an
 * opcode, each builder must place its fields at fixed offsets in that message's byte order, and
 * each parser must read those bytes back. Offsets are checked with test::BytesAt against
 * hand-written byte lists. Round-trip cases pass a builder's output straight to the matching
 * parser. The last test cuts requests short one byte at a time to find the length at which each
 * parser stops refusing.
 */
#include "Messages.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

namespace devsim {
namespace {

using test::BytesAt;

// One header check. expected holds the opcode ReadOpcode should return, or nullopt when the frame
// must be refused.
struct HeaderCase {
    const char* name;
    Protocol protocol;
    Bytes bytes;
    std::optional<uint16_t> expected;
};

TEST(Codec, FrameHeadersAreCheckedBeforeTheOpcodeIsTrusted)
{
    // Each bad frame differs from a good one in one point: version word 2 instead of 1, byte 3
    // changed from 0x16 to 0x17, opcode 0, seven bytes instead of eight, byte 7 of an update
    // header set, or an ID whose eighth byte is '!' rather than zero. Art-Net opcodes travel low
    // byte first, so 0x00 0x20 reads as 0x2000.
    const HeaderCase cases[] = {
        {"tarnet request", Protocol::Tarnet, test::TarnetRequest(0x0021), 0x0021},
        {"tarnet version 2", Protocol::Tarnet, {0x00, 0x36, 0x93, 0x16, 0x00, 0x02, 0x00, 0x21}, std::nullopt},
        {"tarnet bad magic", Protocol::Tarnet, {0x00, 0x36, 0x93, 0x17, 0x00, 0x01, 0x00, 0x21}, std::nullopt},
        {"tarnet opcode 0", Protocol::Tarnet, test::TarnetRequest(0x0000), std::nullopt},
        {"tarnet short", Protocol::Tarnet, {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00}, std::nullopt},
        {"update poll", Protocol::Update, test::UpdateRequest(0x0010), 0x0010},
        {"update byte 7 set", Protocol::Update, {'B', '-', 'N', 0, 0x00, 0x10, 0x00, 0x01}, std::nullopt},
        {"art-net poll", Protocol::ArtNet, test::ArtPoll(), 0x2000},
        {"art-net without zero", Protocol::ArtNet, {'A', 'r', 't', '-', 'N', 'e', 't', '!', 0x00, 0x20}, std::nullopt},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The optional comparison also checks emptiness, so a refused frame must give nullopt and
        // not a zero opcode.
        EXPECT_EQ(ReadOpcode(c.protocol, ByteReader(c.bytes)), c.expected);
    }
}

// Multi-byte identity numbers go out most significant byte first. For example, ip 0xC0A80114
// appears at offset 40 as 192, 168, 1, 20.
TEST(Codec, UpdatePollReplyCarriesIdentityBigEndian)
{
    Identity identity;
    identity.name = "Stage Left";
    identity.mac = {0x02, 0x00, 0x0A, 0x63, 0x00, 0x0B};
    identity.deviceId = 0x1234;
    identity.ip = 0xC0A80114;  // 192.168.1.20
    identity.mask = 0xFFFFFF00;
    identity.model = 0x0103;
    const Bytes reply = BuildUpdatePollReply(identity);
    // The last field checked is the two-byte model code at 48, so 50 bytes must be present before
    // any BytesAt call reads it.
    ASSERT_GE(reply.size(), 50u);
    EXPECT_TRUE(BytesAt(reply, 0, {'B', '-', 'N', 0x00, 0x00, 0x11, 0x00, 0x00}));  // header, opcode 0x0011
    // The name is zero-terminated. "Stage Left" has 10 characters, so its terminator lands at
    // offset 18.
    EXPECT_TRUE(BytesAt(reply, 8, {'S', 't', 'a', 'g', 'e', ' ', 'L', 'e', 'f', 't', 0x00}));  // name
    EXPECT_TRUE(BytesAt(reply, 26, {0x02, 0x00, 0x0A, 0x63, 0x00, 0x0B}));  // MAC in order
    EXPECT_TRUE(BytesAt(reply, 32, {0x12, 0x34}));                          // device identifier
    EXPECT_TRUE(BytesAt(reply, 40, {192, 168, 1, 20}));                     // address, first octet first
    EXPECT_TRUE(BytesAt(reply, 44, {0xFF, 0xFF, 0xFF, 0x00}));              // mask
    EXPECT_TRUE(BytesAt(reply, 48, {0x01, 0x03}));                          // model code
}

// Set-IP mixes byte orders. The identifiers at 8 and 10 are big-endian, while the address at 14
// and the mask at 18 are low byte first, so 20, 1, 168, 192 must parse to 0xC0A80114.
TEST(Codec, SetIpConfigAddressTravelsLowByteFirst)
{
    Bytes request = test::UpdateRequest(0x0088, 282);
    const uint8_t fields[] = {
        0x12, 0x34,         // device identifier
        0x01, 0x03,         // model code
        0x00, 0x00,         // zero
        20, 1, 168, 192,    // 192.168.1.20, low byte first
        0, 255, 255, 255};  // 255.255.255.0, low byte first
    // The 14 field bytes overwrite the request from offset 8, just past the header, so the request
    // must be at least 22 bytes.
    std::copy(std::begin(fields), std::end(fields), request.begin() + 8);
    const std::optional<IpConfig> config = ParseSetIpConfig(ByteReader(request));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->deviceId, 0x1234);
    EXPECT_EQ(config->model, 0x0103);
    EXPECT_EQ(config->ip, 0xC0A80114u);
    EXPECT_EQ(config->mask, 0xFFFFFF00u);
}

// An input port uses a short 22-byte form with its four option bytes at 18. Output and disabled
// ports use a 164-byte form with options at 160. Byte 11 holds the form, 1 or 2, and byte 10 is 0
// only for kDisabled.
TEST(Codec, DmxPortMessageFormFollowsDirection)
{
    struct Case {
        const char* name;
        DmxPortConfig port;
        size_t size;
        uint8_t enabled, form;
        size_t optionsAt;
    };
    const Case cases[] = {
        {"input", {kInput, 0x0305, 0xA1B2C3D4}, 22, 1, 1, 18},
        {"output", {kOutput, 0x0212, 0x01020304}, 164, 1, 2, 160},
        {"disabled", {kDisabled, 0x0100, 0}, 164, 0, 2, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 0x8031 is written at bytes 6-7, and port number 7 at byte 8, which the parser returns as
        // parsed->first.
        const Bytes message = BuildDmxPortMessage(0x8031, 7, c.port);
        ASSERT_EQ(message.size(), c.size);
        EXPECT_TRUE(BytesAt(message, 6, {0x80, 0x31, 7, c.port.direction, c.enabled, c.form}));
        // The universe code sits big-endian at 12, so 0x0305 is written 0x03 0x05.
        EXPECT_TRUE(BytesAt(message, 12, {static_cast<uint8_t>(c.port.universeCode >> 8),
                                          static_cast<uint8_t>(c.port.universeCode)}));
        EXPECT_TRUE(BytesAt(message, c.optionsAt, {static_cast<uint8_t>(c.port.options >> 24),
                                                   static_cast<uint8_t>(c.port.options >> 16),
                                                   static_cast<uint8_t>(c.port.options >> 8),
                                                   static_cast<uint8_t>(c.port.options)}));
        // Parsing the built bytes must return the whole DmxPortConfig unchanged in both forms, so
        // builder and parser must agree on where options live.
        const auto parsed = ParseDmxPortMessage(ByteReader(message));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->first, 7);
        EXPECT_EQ(parsed->second, c.port);
    }
}

// Resizes ports to the given count and fills only the first two entries, so callers must pass at
// least 2. Module slots 0 and 1 get DMX counts 2 and 8.
SwitchSettings SampleSwitch(size_t ports)
{
    SwitchSettings settings;
    settings.name = "Core Switch";
    settings.lockCode = 2;
    settings.displayCode = 5;
    settings.mode = 0x0102;
    settings.statusText = "Up 3d";
    settings.optionA = 0x11;
    settings.optionB = 0x22;
    settings.ports.resize(ports);
    settings.ports[0] = {kRoleLoop, 2, 1, 5};
    settings.ports[1] = {kRoleNormal, 0, 300, 0};
    settings.moduleDmxCounts[0] = 2;
    settings.moduleDmxCounts[1] = 8;
    return settings;
}

// Both layouts share the header fields at 26-31 and start port entries at 66. The eight-port
// layout is 450 bytes with 16-byte entries and puts mode low byte first. The modular layout is
// 1354 bytes with 8-byte entries and puts mode big-endian, so 0x0102 is written 02 01 in one and
// 01 02 in the other.
TEST(Codec, SwitchMessagesOfBothLayouts)
{
    struct Case {
        const char* name;
        SwitchLayout layout;
        size_t size, entrySize;
        std::initializer_list<uint8_t> mode;
    };
    const Case cases[] = {
        {"eight-port", SwitchLayout::EightPort, 450, 16, {0x02, 0x01}},  // mode low byte first
        {"modular", SwitchLayout::Modular, 1354, 8, {0x01, 0x02}},       // mode big-endian
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes message = BuildSwitchMessage(c.layout, 0x8041, SampleSwitch(8));
        ASSERT_EQ(message.size(), c.size);
        EXPECT_TRUE(BytesAt(message, 26, {2, 8, 5, 0}));  // lock, entry count, display low byte first
        EXPECT_TRUE(BytesAt(message, 30, c.mode));
        EXPECT_TRUE(BytesAt(message, 66, {kRoleLoop, 2, 5, 0}));                           // loop partner 5
        // VLAN 300 is 0x012C and is written low byte first as 0x2C 0x01 in both layouts.
        EXPECT_TRUE(BytesAt(message, 66 + c.entrySize, {kRoleNormal, 0, 0x2C, 0x01}));     // VLAN 300
        const std::optional<SwitchSettings> parsed = ParseSwitchMessage(c.layout, ByteReader(message));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->name, "Core Switch");
        EXPECT_EQ(parsed->mode, 0x0102);
        // All eight entries come back whichever layout carried them.
        ASSERT_EQ(parsed->ports.size(), 8u);
        EXPECT_EQ(parsed->ports[0].loopPartner, 5);
        EXPECT_EQ(parsed->ports[1].vlan, 300);
    }
    const Bytes modular = BuildSwitchMessage(SwitchLayout::Modular, 0x8041, SampleSwitch(10));
    EXPECT_TRUE(BytesAt(modular, 64, {0x11, 0x22}));   // option bytes
    // Module DMX counts share one byte between two slots: slot 0's count 2 in the low nibble and
    // slot 1's count 8 in the high nibble give 0x82.
    EXPECT_TRUE(BytesAt(modular, 1346, {0x82, 0x00}));  // slot 0 low nibble, slot 1 high nibble
}

TEST(Codec, TarnetPollReplyCarriesIdAsBcd)
{
    const Bytes reply = BuildTarnetPollReply("Core", 123, 18);
    ASSERT_EQ(reply.size(), 44u);
    EXPECT_TRUE(BytesAt(reply, 6, {0x80, 0x11, 'C', 'o', 'r', 'e', 0}));
    // 123 is split into decimal digits rather than stored in binary, so it appears as 0x23 0x01
    // and never as 0x7B.
    EXPECT_TRUE(BytesAt(reply, 41, {0x23, 0x01, 18}));  // tens and units, hundreds, port count
}

TEST(Codec, ArtPollReplyPutsLongNameAtItsArtNetOffset)
{
    ArtPollReplyFields fields;
    fields.ip = 0x0A63000B;
    fields.shortName = "Stage Left";
    fields.longName = "LinkRay Robin ID: 17";
    fields.ports = {{kOutput, 0x0213, 0}};
    const Bytes reply = BuildArtPollReply(fields);
    ASSERT_EQ(reply.size(), 239u);
    EXPECT_TRUE(BytesAt(reply, 0, {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x21}));  // ID, OpPollReply low first
    EXPECT_TRUE(BytesAt(reply, 10, {10, 99, 0, 11, 0x36, 0x19}));                      // address, port 0x1936
    EXPECT_TRUE(BytesAt(reply, 44, {'L', 'i', 'n', 'k', 'R', 'a', 'y', ' ', 'R'}));     // long name
    // Universe code 0x0213 yields sub-net 1 here and universe 3 at 190, the two nibbles of its low
    // byte.
    EXPECT_TRUE(BytesAt(reply, 19, {0x01}));                                           // sub-net of the first port
    EXPECT_TRUE(BytesAt(reply, 190, {0x03}));                                          // its universe
}

// Each request is offered at every shorter length n. Set-IP needs 22 bytes and node settings 96. A
// DMX port message of either form is refused at any length short of its full size. The eight-port
// switch message parses from 66 bytes up.
TEST(Codec, TruncatedRequestsAreRefusedOrClamped)
{
    const Bytes ipConfig = test::UpdateRequest(0x0088, 282);
    const Bytes nodeSettings = test::TarnetRequest(0x0020, 222);
    const Bytes output = BuildDmxPortMessage(0x0030, 1, {kOutput, 0x0201, 9});
    const Bytes input = BuildDmxPortMessage(0x0030, 1, {kInput, 0x0201, 9});
    const Bytes eightPort = BuildSwitchMessage(SwitchLayout::EightPort, 0x0040, SampleSwitch(8));
    // 22 is the 8-byte header plus 14 field bytes. Every prefix shorter than that must be refused
    // rather than read past its end.
    for (size_t n = 0; n < ipConfig.size(); ++n)
        EXPECT_EQ(ParseSetIpConfig(ByteReader(ipConfig.data(), n)).has_value(), n >= 22) << n;
    for (size_t n = 0; n < nodeSettings.size(); ++n)
        EXPECT_EQ(ParseSetNodeSettings(ByteReader(nodeSettings.data(), n)).has_value(), n >= 96) << n;
    for (size_t n = 0; n < output.size(); ++n)
        EXPECT_FALSE(ParseDmxPortMessage(ByteReader(output.data(), n))) << n;
    for (size_t n = 0; n < input.size(); ++n)
        EXPECT_FALSE(ParseDmxPortMessage(ByteReader(input.data(), n))) << n;
    // A partial entry is dropped rather than refused. For example, n = 100 keeps (100 - 66) / 16 =
    // 2 entries, and n = 449 would give 23, capped at 8.
    for (size_t n = 0; n < eightPort.size(); ++n) {
        const std::optional<SwitchSettings> parsed = ParseSwitchMessage(SwitchLayout::EightPort, ByteReader(eightPort.data(), n));
        ASSERT_EQ(parsed.has_value(), n >= 66) << n;
        if (parsed) {  // only entries that fit completely
            EXPECT_EQ(parsed->ports.size(), std::min<size_t>(8, (n - 66) / 16)) << n;
        }
    }
}

}  // namespace
}  // namespace devsim
