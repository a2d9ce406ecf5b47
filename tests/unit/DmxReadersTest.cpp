// The sACN and ArtDmx readers: every field read where the layout puts it, every broken
// layer, count and range refused or clamped, and no prefix of a valid packet taken.

#include "signal/ArtDmxReader.h"
#include "signal/SacnReader.h"
#include "support/DmxPackets.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Slot i holds (i*7 + 3) mod 256; for example, slot 40 holds 283 - 256 = 27. Neighbours differ by
// 7, so slots read one place off do not match.
Bytes Ramp(size_t count)
{
    Bytes slots(count);
    for (size_t i = 0; i < count; ++i)
        slots[i] = static_cast<uint8_t>(i * 7 + 3);
    return slots;
}

// Only the first slotCount slots are copied, which is the part of the frame the reader filled.
Bytes SlotsOf(const DmxFrame& frame)
{
    return Bytes(frame.slots.begin(), frame.slots.begin() + frame.slotCount);
}

struct PacketCase
{
    const char* name;
    std::function<void(Bytes&)> change;
    bool taken;
};

// Each case starts from a fresh copy of the valid packet, applies its one change and checks
// whether the reader accepts it. Output is the frame or page type that the reader fills.
template <typename Reader, typename Output>
void CheckTable(const Bytes& valid, Reader read, const std::vector<PacketCase>& cases)
{
    for (const PacketCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes packet = valid;
        c.change(packet);
        Output out;
        EXPECT_EQ(read(packet.data(), packet.size(), out), c.taken);
    }
}

// No proper prefix of a valid packet is taken, and none is read past its end (the
// sanitizer build proves the second).
template <typename Reader, typename Output>
void CheckTruncations(const Bytes& valid, Reader read)
{
    // Lengths run from 0 up to one less than the full packet.
    for (size_t length = 0; length < valid.size(); ++length)
    {
        Bytes prefix(valid.begin(), valid.begin() + length);
        Output out;
        EXPECT_FALSE(read(prefix.data(), prefix.size(), out)) << "prefix of " << length;
    }
}

// Default fields with only the universe changed.
SacnDataFields WithUniverse(uint16_t universe)
{
    SacnDataFields fields;
    fields.universe = universe;
    return fields;
}
} // namespace

TEST(SacnDataReader, ReadsEveryField)
{
    SacnDataFields fields;
    fields.sourceName = "FOH desk \xC3\xA9";
    fields.priority = 150;
    fields.sequence = 201;
    fields.options = 0x40;
    fields.universe = 4242;
    fields.slots = Ramp(512);
    DmxFrame frame;
    const Bytes packet = SacnDataPacket(fields);
    ASSERT_EQ(packet.size(), 638u);
    ASSERT_TRUE(ReadSacnData(packet.data(), packet.size(), frame));
    EXPECT_EQ(frame.protocol, DmxProtocol::Sacn);
    EXPECT_EQ(frame.universe, 4242);
    EXPECT_EQ(frame.priority, 150);
    EXPECT_EQ(frame.sequence, 201);
    // With options 0x40, the frame reads as terminated and not preview.
    EXPECT_TRUE(frame.terminated);
    EXPECT_FALSE(frame.preview);
    // The source name's non-ASCII bytes come back unchanged.
    EXPECT_EQ(frame.sourceName, "FOH desk \xC3\xA9");
    EXPECT_EQ(frame.cid, fields.cid);
    EXPECT_EQ(frame.startCode, 0);
    EXPECT_BYTES(SlotsOf(frame), Ramp(512));
}

TEST(SacnDataReader, StartCodesAndSlotCounts)
{
    struct Case
    {
        const char* name;
        uint8_t startCode;
        size_t slots;
    };
    // Any start code is kept, and the slots after it are read as sent, from none up to a full 512.
    for (const Case& c : std::vector<Case>{{"levels, full universe", 0x00, 512},
                                           {"levels, 24 slots", 0x00, 24},
                                           {"start code only", 0x00, 0},
                                           {"priority per address", 0xDD, 512},
                                           {"another start code", 0x17, 3}})
    {
        SCOPED_TRACE(c.name);
        SacnDataFields fields;
        fields.startCode = c.startCode;
        fields.slots = Ramp(c.slots);
        const Bytes packet = SacnDataPacket(fields);
        DmxFrame frame;
        ASSERT_TRUE(ReadSacnData(packet.data(), packet.size(), frame));
        EXPECT_EQ(frame.startCode, c.startCode);
        EXPECT_BYTES(SlotsOf(frame), Ramp(c.slots));
    }
}

TEST(SacnDataReader, UniverseRange)
{
    // Only universes 1 to 63999 are taken; 0 and everything from 64000 up are refused.
    const std::vector<std::pair<uint16_t, bool>> cases = {
        {0, false}, {1, true}, {63999, true}, {64000, false}, {64214, false}, {65535, false}};
    for (const auto& [universe, taken] : cases)
    {
        const Bytes packet = SacnDataPacket(WithUniverse(universe));
        DmxFrame frame;
        EXPECT_EQ(ReadSacnData(packet.data(), packet.size(), frame), taken) << universe;
        if (taken)
        {
            EXPECT_EQ(frame.universe, universe);
        }
    }
}

TEST(SacnDataReader, RefusesBrokenLayers)
{
    // The default packet has 512 slots and 638 bytes. The root length covers the bytes from offset
    // 16 to the end, which is 622 here, so 623 claims one byte more than was sent. Likewise the
    // DMP layer from offset 115 has 523 bytes, so 524 overruns. The 0x7000 keeps the flag bits a
    // valid layer carries. Priority up to 200 is taken, and bytes after the layers are ignored.
    CheckTable<decltype(&ReadSacnData), DmxFrame>(
        SacnDataPacket(SacnDataFields()), ReadSacnData,
        {
            {"valid", [](Bytes&) {}, true},
            {"preamble size", [](Bytes& p) { p[1] = 0x11; }, false},
            {"postamble size", [](Bytes& p) { p[3] = 1; }, false},
            {"packet identifier", [](Bytes& p) { p[8] = 'F'; }, false},
            {"root flags", [](Bytes& p) { p[16] = 0x02; }, false},
            {"root vector extended", [](Bytes& p) { p[21] = 0x08; }, false},
            {"framing flags", [](Bytes& p) { p[38] = 0x32; }, false},
            {"framing vector", [](Bytes& p) { p[43] = 0x01; }, false},
            {"priority 200", [](Bytes& p) { p[108] = 200; }, true},
            {"priority 201", [](Bytes& p) { p[108] = 201; }, false},
            {"DMP flags", [](Bytes& p) { p[115] = 0x02; }, false},
            {"DMP vector", [](Bytes& p) { p[117] = 0x01; }, false},
            {"address and data type", [](Bytes& p) { p[118] = 0xA2; }, false},
            {"first address", [](Bytes& p) { p[120] = 1; }, false},
            {"address increment", [](Bytes& p) { p[122] = 2; }, false},
            {"property count 0", [](Bytes& p) { PutU16Be(p, 123, 0); }, false},
            {"root length past the end", [](Bytes& p) { PutU16Be(p, 16, 0x7000 | 623); }, false},
            {"DMP length past the end", [](Bytes& p) { PutU16Be(p, 115, 0x7000 | 524); }, false},
            {"DMP shorter than its header", [](Bytes& p) { PutU16Be(p, 115, 0x7000 | 10); }, false},
            {"trailing bytes", [](Bytes& p) { p.push_back(0xEE); }, true},
        });
}

TEST(SacnDataReader, TrustsThePropertyCountOnlyAsFarAsTheBytes)
{
    struct Case
    {
        const char* name;
        uint16_t count;
        size_t expected;
    };
    // The property count includes the start code, so 513 yields 512 slots and 11 yields 10. A
    // count above what the bytes hold is cut to the bytes, and 1 leaves only the start code.
    for (const Case& c : std::vector<Case>{{"as sent", 513, 512},
                                           {"fewer than sent", 11, 10},
                                           {"more than sent", 4000, 512},
                                           {"start code only", 1, 0}})
    {
        SCOPED_TRACE(c.name);
        Bytes packet = SacnDataPacket(SacnDataFields());
        PutU16Be(packet, 123, c.count);
        DmxFrame frame;
        ASSERT_TRUE(ReadSacnData(packet.data(), packet.size(), frame));
        EXPECT_EQ(frame.slotCount, c.expected);
    }
    // A layer longer than a universe: the slots past 512 are not read.
    SacnDataFields oversized;
    oversized.slots = Ramp(600);
    const Bytes packet = SacnDataPacket(oversized);
    DmxFrame frame;
    ASSERT_TRUE(ReadSacnData(packet.data(), packet.size(), frame));
    EXPECT_BYTES(SlotsOf(frame), Ramp(512));
}

TEST(SacnDataReader, NoPrefixIsTaken)
{
    CheckTruncations<decltype(&ReadSacnData), DmxFrame>(SacnDataPacket(SacnDataFields()),
                                                        ReadSacnData);
}

TEST(SacnDiscoveryReader, ReadsThePageAndItsUniverses)
{
    // Universes 0, 64000 and 64214 fall outside 1 to 63999 and are left out of the list; page and
    // last page are read as given.
    const Bytes packet = SacnDiscoveryPacket("Backup desk", 1, 2, {0, 1, 7, 63999, 64000, 64214});
    SacnDiscoveryPage page;
    ASSERT_TRUE(ReadSacnDiscovery(packet.data(), packet.size(), page));
    EXPECT_EQ(page.sourceName, "Backup desk");
    EXPECT_EQ(page.page, 1);
    EXPECT_EQ(page.lastPage, 2);
    EXPECT_EQ(page.cid, SacnDataFields().cid);
    EXPECT_EQ(page.universes, (std::vector<int>{1, 7, 63999}));
}

TEST(SacnDiscoveryReader, RefusesBrokenLayersAndOtherPackets)
{
    const Bytes valid = SacnDiscoveryPacket("Desk", 0, 0, {1, 2, 3});
    CheckTable<decltype(&ReadSacnDiscovery), SacnDiscoveryPage>(
        valid, ReadSacnDiscovery,
        {
            {"valid", [](Bytes&) {}, true},
            {"root vector data", [](Bytes& p) { p[21] = 0x04; }, false},
            {"synchronisation packet", [](Bytes& p) { p[43] = 0x01; }, false},
            {"list vector", [](Bytes& p) { p[117] = 0x02; }, false},
            {"list flags", [](Bytes& p) { p[112] = 0x02; }, false},
            {"list length past the end", [](Bytes& p) { PutU16Be(p, 112, 0x7000 | 15); }, false},
        });
    // Each reader refuses the other's packet.
    const Bytes data = SacnDataPacket(SacnDataFields());
    SacnDiscoveryPage page;
    EXPECT_FALSE(ReadSacnDiscovery(data.data(), data.size(), page));
    DmxFrame frame;
    EXPECT_FALSE(ReadSacnData(valid.data(), valid.size(), frame));
}

TEST(SacnDiscoveryReader, ListLengthsAndNoPrefix)
{
    // An odd byte at the end of the list is no universe; a page holds at most 512.
    Bytes odd = SacnDiscoveryPacket("Desk", 0, 0, {5, 6});
    odd.push_back(0x00);
    // After the byte is appended, each of the three layer lengths is rewritten to reach the new
    // end, as size minus the layer's offset, so only the list's odd length differs from a valid
    // packet.
    PutU16Be(odd, 16, static_cast<uint16_t>(0x7000 | (odd.size() - 16)));
    PutU16Be(odd, 38, static_cast<uint16_t>(0x7000 | (odd.size() - 38)));
    PutU16Be(odd, 112, static_cast<uint16_t>(0x7000 | (odd.size() - 112)));
    SacnDiscoveryPage page;
    ASSERT_TRUE(ReadSacnDiscovery(odd.data(), odd.size(), page));
    EXPECT_EQ(page.universes, (std::vector<int>{5, 6}));

    std::vector<uint16_t> many;
    for (uint16_t u = 1; u <= 600; ++u)
        many.push_back(u);
    const Bytes big = SacnDiscoveryPacket("Desk", 0, 0, many);
    ASSERT_TRUE(ReadSacnDiscovery(big.data(), big.size(), page));
    // Of 600 universes in one page, 512 are kept.
    EXPECT_EQ(page.universes.size(), 512u);

    CheckTruncations<decltype(&ReadSacnDiscovery), SacnDiscoveryPage>(
        SacnDiscoveryPacket("Desk", 0, 0, {1, 2, 3}), ReadSacnDiscovery);
}

TEST(ArtDmxReader, ReadsPortAddressSequenceAndSlots)
{
    struct Case
    {
        const char* name;
        uint16_t portAddress;
        int expected;
    };
    // The universe is the 15-bit port address, so 0x8001 loses its top bit and reads as 1.
    for (const Case& c : std::vector<Case>{{"universe 0", 0x0000, 0},
                                           {"sub-net 1 universe 5", 0x0015, 0x15},
                                           {"net 3", 0x0342, 0x342},
                                           {"highest", 0x7FFF, 0x7FFF},
                                           {"net's top bit is not part of it", 0x8001, 0x0001}})
    {
        SCOPED_TRACE(c.name);
        const Bytes packet = ArtDmxPacket(c.portAddress, 77, Ramp(512));
        DmxFrame frame;
        ASSERT_TRUE(ReadArtDmx(packet.data(), packet.size(), frame));
        EXPECT_EQ(frame.protocol, DmxProtocol::ArtNet);
        EXPECT_EQ(frame.universe, c.expected);
        EXPECT_EQ(frame.sequence, 77);
        EXPECT_BYTES(SlotsOf(frame), Ramp(512));
    }
}

TEST(ArtDmxReader, LengthField)
{
    struct Case
    {
        const char* name;
        size_t sent;
        uint16_t declared;
        size_t expected;  // 0: refused
    };
    // The declared length at offset 16 must be nonzero and fit in the bytes sent. A shorter
    // declared length wins over the bytes, an odd length is kept, and a length above 512 is cut to
    // 512.
    for (const Case& c : std::vector<Case>{{"as sent", 24, 24, 24},
                                           {"odd length", 3, 3, 3},
                                           {"shorter than sent", 100, 10, 10},
                                           {"longer than sent: cut", 10, 11, 0},
                                           {"beyond a universe", 600, 600, 512},
                                           {"length 0", 10, 0, 0},
                                           {"no data", 0, 2, 0}})
    {
        SCOPED_TRACE(c.name);
        Bytes packet = ArtDmxPacket(1, 0, Ramp(c.sent));
        PutU16Be(packet, 16, c.declared);
        DmxFrame frame;
        ASSERT_EQ(ReadArtDmx(packet.data(), packet.size(), frame), c.expected != 0);
        if (c.expected != 0)
        {
            EXPECT_BYTES(SlotsOf(frame), Ramp(c.expected));
        }
    }
}

TEST(ArtDmxReader, RefusesOtherPacketsAndEveryPrefix)
{
    // Only ArtDmx is taken: changing the opcode byte to the ArtPoll or ArtNzs value, or changing
    // the first ID byte, is refused.
    CheckTable<decltype(&ReadArtDmx), DmxFrame>(
        ArtDmxPacket(1, 1, Ramp(2)), ReadArtDmx,
        {
            {"valid", [](Bytes&) {}, true},
            {"ArtPoll", [](Bytes& p) { p[9] = 0x20; }, false},
            {"ArtNzs", [](Bytes& p) { p[9] = 0x51; }, false},
            {"ID", [](Bytes& p) { p[0] = 'a'; }, false},
        });
    CheckTruncations<decltype(&ReadArtDmx), DmxFrame>(ArtDmxPacket(1, 1, Ramp(2)), ReadArtDmx);
}
