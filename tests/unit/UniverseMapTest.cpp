// The rack seen by universe: grouping of read ports into universes by protocol, and the
// three conflict rules. Pure facts, no display.

#include "support/RackFactsBuilder.h"
#include "universes/UniverseMap.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

void PrintTo(const PortRef& port, std::ostream* out)
{
    *out << "device " << port.device << " port " << port.port;
}

namespace
{
constexpr DmxProtocol ARTNET = DmxProtocol::ArtNet;
constexpr DmxProtocol SACN = DmxProtocol::Sacn;
constexpr DmxProtocol SHOWNET = DmxProtocol::ShowNet;

struct ExpectedConflict
{
    ConflictKind kind;
    std::vector<PortRef> ports;
    bool operator==(const ExpectedConflict& other) const
    {
        return kind == other.kind && ports == other.ports;
    }
};

void PrintTo(const ExpectedConflict& conflict, std::ostream* out)
{
    static const char* const kinds[] = {"several inputs", "no input", "two protocols"};
    *out << kinds[int(conflict.kind)] << " on";
    for (const PortRef& port : conflict.ports)
        *out << " (" << port.device << "," << port.port << ")";
}

std::vector<ExpectedConflict> ConflictsOf(const UniverseMap& map)
{
    std::vector<ExpectedConflict> conflicts;
    for (const Conflict& conflict : map.conflicts)
        conflicts.push_back({conflict.kind, conflict.ports});
    return conflicts;
}

std::vector<std::string> RowTexts(const UniverseMap& map)
{
    std::vector<std::string> texts;
    for (const UniverseRow& row : map.rows)
        texts.push_back(ProtocolName(row.key.protocol) + " " + UniverseText(row.key) +
                        (row.error ? " error" : "") + (row.note ? " note" : ""));
    return texts;
}
} // namespace

TEST(UniverseMap, GroupsReadPortsByProtocolThenUniverseWithInputsAndOutputsInRackOrder)
{
    const RackFacts rack = {
        Device("FOH", {In(SACN, 7), In(ARTNET, 0x1F), Out(SHOWNET, 0)}),
        Device("Stage", {Out(ARTNET, 0x1F), Out(SACN, 7), Out(ARTNET, 0x1F), In(SHOWNET, 0)}),
        Device("Truss", {Out(ARTNET, 0x02), Out(SACN, 7)}),
    };
    const UniverseMap map = BuildUniverseMap(rack);

    EXPECT_EQ(RowTexts(map), (std::vector<std::string>{"Art-Net A 0-2 note", "Art-Net A 1-F",
                                                       "sACN S 7", "Shownet N 1"}));
    ASSERT_EQ(map.rows.size(), 4u);
    const UniverseRow& artnet = map.rows[1];
    EXPECT_EQ(artnet.inputs, (std::vector<PortRef>{{0, 1}}));
    EXPECT_EQ(artnet.outputs, (std::vector<PortRef>{{1, 0}, {1, 2}}));
    const UniverseRow& sacn = map.rows[2];
    EXPECT_EQ(sacn.inputs, (std::vector<PortRef>{{0, 0}}));
    EXPECT_EQ(sacn.outputs, (std::vector<PortRef>{{1, 1}, {2, 1}}));
    EXPECT_EQ(map.rows[3].inputs, (std::vector<PortRef>{{1, 3}}));
    EXPECT_EQ(map.rows[3].outputs, (std::vector<PortRef>{{0, 2}}));
    EXPECT_EQ(PortText(rack, {2, 1}), "Truss (LinkRay Test, 10.0.0.1) port 2");
}

struct ConflictCase
{
    const char* name;
    RackFacts rack;
    std::vector<std::string> rows;
    std::vector<ExpectedConflict> conflicts;
};

const ConflictCase kConflictCases[] = {
    {"one input feeds outputs on two devices",
     {Device("A", {In(ARTNET, 1)}), Device("B", {Out(ARTNET, 1)}), Device("C", {Out(ARTNET, 1)})},
     {"Art-Net A 0-1"},
     {}},
    {"two inputs feed one universe",
     {Device("A", {In(ARTNET, 1), Out(ARTNET, 1)}), Device("B", {In(ARTNET, 1)})},
     {"Art-Net A 0-1 error"},
     {{ConflictKind::SeveralInputs, {{0, 0}, {1, 0}}}}},
    {"three inputs on one device feed one universe",
     {Device("A", {In(SACN, 9), In(SACN, 9), In(SACN, 9)})},
     {"sACN S 9 error"},
     {{ConflictKind::SeveralInputs, {{0, 0}, {0, 1}, {0, 2}}}}},
    {"inputs with one number and two protocols on two devices feed two universes",
     {Device("A", {In(ARTNET, 1)}), Device("B", {In(SACN, 1)})},
     {"Art-Net A 0-1", "sACN S 1"},
     {}},
    {"an output no port feeds is a note",
     {Device("A", {In(ARTNET, 1)}), Device("B", {Out(ARTNET, 2), Out(ARTNET, 2)})},
     {"Art-Net A 0-1", "Art-Net A 0-2 note"},
     {{ConflictKind::NoInput, {{1, 0}, {1, 1}}}}},
    {"one device, one number, Art-Net and sACN",
     {Device("A", {Out(ARTNET, 5), Out(SACN, 5), Out(ARTNET, 6)}),
      Device("B", {In(ARTNET, 5), In(SACN, 5), In(ARTNET, 6)})},
     {"Art-Net A 0-5 error", "Art-Net A 0-6", "sACN S 5 error"},
     {{ConflictKind::TwoProtocols, {{0, 0}, {0, 1}}},
      {ConflictKind::TwoProtocols, {{1, 0}, {1, 1}}}}},
    {"Shownet counts as the number it shows",
     {Device("A", {In(SHOWNET, 2), In(SACN, 3), In(SACN, 2)})},
     {"sACN S 2", "sACN S 3 error", "Shownet N 3 error"},
     {{ConflictKind::TwoProtocols, {{0, 0}, {0, 1}}}}},
    {"one protocol twice on a device is no mix",
     {Device("A", {In(ARTNET, 3), Out(ARTNET, 3)})},
     {"Art-Net A 0-3"},
     {}},
    {"errors come before notes",
     {Device("A", {Out(SACN, 1), In(ARTNET, 1)}), Device("B", {In(SACN, 4), In(SACN, 4)})},
     {"Art-Net A 0-1 error", "sACN S 1 error note", "sACN S 4 error"},
     {{ConflictKind::SeveralInputs, {{1, 0}, {1, 1}}},
      {ConflictKind::TwoProtocols, {{0, 0}, {0, 1}}},
      {ConflictKind::NoInput, {{0, 0}}}}},
    {"unread ports take no part",
     {Device("A", {Unread(DmxDirection::Input, ARTNET, 1), In(ARTNET, 1)}),
      Device("B", {Unread(DmxDirection::Input, ARTNET, 2), Out(ARTNET, 2),
                   Unread(DmxDirection::Output, SACN, 1)})},
     {"Art-Net A 0-1", "Art-Net A 0-2 note"},
     {{ConflictKind::NoInput, {{1, 1}}}}},
    {"disabled ports and ports without protocol take no part",
     {Device("A", {Off(ARTNET, 1), In(ARTNET, 1), Off(SACN, 1), Port(DmxDirection::Input,
                                                                      DmxProtocol::None, -1)})},
     {"Art-Net A 0-1"},
     {}},
    {"an empty rack has no rows", {}, {}, {}},
};

TEST(UniverseMap, FlagsEachConflictRuleOnItsPorts)
{
    for (const ConflictCase& c : kConflictCases)
    {
        SCOPED_TRACE(c.name);
        const UniverseMap map = BuildUniverseMap(c.rack);
        EXPECT_EQ(RowTexts(map), c.rows);
        EXPECT_EQ(ConflictsOf(map), c.conflicts);
    }
}

TEST(UniverseMap, SaysWhatIsWrongAndWhere)
{
    const RackFacts rack = {Device("FOH", {In(ARTNET, 0x1F), Out(SACN, 31)}, "10.77.0.12"),
                            Device("Dimmers", {In(ARTNET, 0x1F)}, "10.77.0.14")};
    const UniverseMap map = BuildUniverseMap(rack);
    ASSERT_EQ(map.conflicts.size(), 3u);
    EXPECT_EQ(ConflictText(rack, map.conflicts[0]),
              "A 1-F: 2 inputs feed it: FOH (LinkRay Test, 10.77.0.12) port 1; "
              "Dimmers (LinkRay Test, 10.77.0.14) port 1");
    EXPECT_EQ(ConflictText(rack, map.conflicts[1]),
              "Universe 31 with two protocols on one device: FOH (LinkRay Test, 10.77.0.12) "
              "port 1; FOH (LinkRay Test, 10.77.0.12) port 2");
    EXPECT_EQ(ConflictText(rack, map.conflicts[2]),
              "S 31: no port in the rack feeds it (a console may): FOH (LinkRay Test, "
              "10.77.0.12) port 2");
    EXPECT_TRUE(map.conflicts[0].IsError());
    EXPECT_FALSE(map.conflicts[2].IsError());
}
