// The rack seen by universe: grouping of read ports into universes by protocol, and the
// conflict rules. Pure facts, no display.

#include "support/RackFactsBuilder.h"
#include "universes/UniverseMap.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// gtest prints a value in a failure message through a PrintTo overload for its type; this one
// shows a port as its device and port indices.
void PrintTo(const PortRef& port, std::ostream* out)
{
    *out << "device " << port.device << " port " << port.port;
}

namespace
{
constexpr DmxProtocol ARTNET = DmxProtocol::ArtNet;
constexpr DmxProtocol SACN = DmxProtocol::Sacn;
constexpr DmxProtocol SHOWNET = DmxProtocol::ShowNet;

// A conflict reduced to its kind and ports, so the expected lists can be written in braces and
// compared with ==.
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
    // Indexed by the kind's integer value, so the names must stay in ConflictKind's order and gain
    // an entry when a kind is added.
    static const char* const kinds[] = {"several inputs", "other protocol", "invalid universe",
                                        "no input", "sACN sources"};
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

// One text per row: protocol name, universe text, then " error" and " note" as the row has them; a
// row can carry both, as "sACN S 64000 error note" does.
std::vector<std::string> RowTexts(const UniverseMap& map)
{
    std::vector<std::string> texts;
    for (const UniverseRow& row : map.rows)
        texts.push_back(ProtocolName(row.key.protocol) + " " + UniverseText(row.key) +
                        (row.error ? " error" : "") + (row.note ? " note" : ""));
    return texts;
}

// Marks a device lost; the cases below show that its ports then neither feed nor take.
DeviceFacts Lost(DeviceFacts device)
{
    device.lost = true;
    return device;
}
} // namespace

TEST(UniverseMap, GroupsReadPortsByProtocolThenUniverseWithInputsAndOutputsInRackOrder)
{
    // Ports are addressed as PortRef {device index, port index}, both counted from 0 in rack
    // order, so {2, 1} is Truss's second port.
    const RackFacts rack = {
        Device("FOH", {In(SACN, 7), In(ARTNET, 0x1F), Out(SHOWNET, 0)}),
        Device("Stage", {Out(ARTNET, 0x1F), Out(SACN, 7), Out(ARTNET, 0x1F), In(SHOWNET, 0)}),
        Device("Truss", {Out(ARTNET, 0x02), Out(SACN, 7)}),
    };
    const UniverseMap map = BuildUniverseMap(rack);

    // Rows sort by protocol (Art-Net, sACN, then Shownet) and within a protocol by universe, so A
    // 0-2 comes before A 1-F. Art-Net universes show their two nibbles and Shownet 0 shows as N 1.
    // A 0-2 gets a note because only an output takes it.
    EXPECT_EQ(RowTexts(map), (std::vector<std::string>{"Art-Net A 0-2 note", "Art-Net A 1-F",
                                                       "sACN S 7", "Shownet N 1"}));
    ASSERT_EQ(map.rows.size(), 4u);
    const UniverseRow& artnet = map.rows[1];
    EXPECT_EQ(artnet.inputs, (std::vector<PortRef>{{0, 1}}));
    // Outputs stay in rack order and each one is listed, including a device's second output on the
    // same universe.
    EXPECT_EQ(artnet.outputs, (std::vector<PortRef>{{1, 0}, {1, 2}}));
    const UniverseRow& sacn = map.rows[2];
    EXPECT_EQ(sacn.inputs, (std::vector<PortRef>{{0, 0}}));
    EXPECT_EQ(sacn.outputs, (std::vector<PortRef>{{1, 1}, {2, 1}}));
    EXPECT_EQ(map.rows[3].inputs, (std::vector<PortRef>{{1, 3}}));
    EXPECT_EQ(map.rows[3].outputs, (std::vector<PortRef>{{0, 2}}));
    // PortText numbers ports from 1, so index 1 is "port 2"; the model and IP come from the
    // builder's defaults.
    EXPECT_EQ(PortText(rack, {2, 1}), "Truss (LinkRay Test, 10.0.0.1) port 2");
}

// One rack, the row texts it must give and its conflicts in order.
struct ConflictCase
{
    const char* name;
    RackFacts rack;
    // Row texts as RowTexts gives them, in row order.
    std::vector<std::string> rows;
    // An InvalidUniverse conflict lists every read port on its row, input or output, and can stand
    // beside a NoInput note on the same row.
    std::vector<ExpectedConflict> conflicts;
};

// Universes are compared across protocols by the console's number. Art-Net and Shownet values
// count one higher than sACN, so Art-Net 5 and sACN 6 are both universe 6. A row with its own
// input is fed whatever other protocols do; OtherProtocol is raised only for outputs whose
// universe is fed solely in another protocol, and it lists those inputs and outputs in rack order.
// Conflicts come grouped by kind in ConflictKind's order, which puts the three error kinds before
// the two note kinds, and they follow row order within a kind.
const ConflictCase kConflictCases[] = {
    // Several inputs: an error for Art-Net and Shownet, for sACN a note (backup sources).
    {"one input feeds outputs on two devices",
     {Device("A", {In(ARTNET, 1)}), Device("B", {Out(ARTNET, 1)}), Device("C", {Out(ARTNET, 1)})},
     {"Art-Net A 0-1"},
     {}},
    {"two inputs feed one universe",
     {Device("A", {In(ARTNET, 1), Out(ARTNET, 1)}), Device("B", {In(ARTNET, 1)})},
     {"Art-Net A 0-1 error"},
     {{ConflictKind::SeveralInputs, {{0, 0}, {1, 0}}}}},
    {"three Shownet inputs on one device feed one universe",
     {Device("A", {In(SHOWNET, 9), In(SHOWNET, 9), In(SHOWNET, 9)})},
     {"Shownet N 10 error"},
     {{ConflictKind::SeveralInputs, {{0, 0}, {0, 1}, {0, 2}}}}},
    {"two sACN inputs on one universe are backup sources: a note",
     {Device("A", {In(SACN, 9), Out(SACN, 9)}), Device("B", {In(SACN, 9)})},
     {"sACN S 9 note"},
     {{ConflictKind::SacnSources, {{0, 0}, {1, 0}}}}},
    // No input: a note on the outputs.
    {"an output no port feeds is a note",
     {Device("A", {In(ARTNET, 1)}), Device("B", {Out(ARTNET, 2), Out(ARTNET, 2)})},
     {"Art-Net A 0-1", "Art-Net A 0-2 note"},
     {{ConflictKind::NoInput, {{1, 0}, {1, 1}}}}},
    // Protocols compared by the number a console gives the universe: A 0-0 is universe 1.
    {"Art-Net 0-5 and sACN 5 on one device are universes 6 and 5",
     {Device("A", {Out(ARTNET, 5), Out(SACN, 5), Out(ARTNET, 6)}),
      Device("B", {In(ARTNET, 5), In(SACN, 5), In(ARTNET, 6)})},
     {"Art-Net A 0-5", "Art-Net A 0-6", "sACN S 5"},
     {}},
    {"one universe fed and taken in both protocols",
     {Device("A", {In(ARTNET, 5), In(SACN, 6)}), Device("B", {Out(ARTNET, 5), Out(SACN, 6)})},
     {"Art-Net A 0-5", "sACN S 6"},
     {}},
    {"outputs take sACN 6, the rack feeds universe 6 only as Art-Net A 0-5",
     {Device("A", {In(ARTNET, 5), Out(ARTNET, 5)}), Device("B", {Out(SACN, 6), Out(SACN, 6)})},
     {"Art-Net A 0-5 error", "sACN S 6 error"},
     {{ConflictKind::OtherProtocol, {{0, 0}, {1, 0}, {1, 1}}}}},
    {"outputs take Art-Net A 0-2, the rack feeds universe 3 only as Shownet N 3",
     {Device("A", {In(SHOWNET, 2)}), Device("B", {Out(ARTNET, 2)})},
     {"Art-Net A 0-2 error", "Shownet N 3 error"},
     {{ConflictKind::OtherProtocol, {{0, 0}, {1, 0}}}}},
    {"one protocol twice on a device is no mix",
     {Device("A", {In(ARTNET, 3), Out(ARTNET, 3)})},
     {"Art-Net A 0-3"},
     {}},
    // sACN universes outside 1-63999: an error on every port.
    {"sACN 0 and 64000 are flagged, 1 and 63999 are not",
     {Device("A", {In(SACN, 0), Out(SACN, 0), In(SACN, 1), In(SACN, 63999)}),
      Device("B", {Out(SACN, 64000), Out(SACN, 1), Out(SACN, 63999)})},
     {"sACN S 0 error", "sACN S 1", "sACN S 63999", "sACN S 64000 error note"},
     {{ConflictKind::InvalidUniverse, {{0, 0}, {0, 1}}},
      {ConflictKind::InvalidUniverse, {{1, 0}}},
      {ConflictKind::NoInput, {{1, 0}}}}},
    // Lost devices neither feed nor take.
    {"a lost device's input feeds nothing",
     {Lost(Device("A", {In(ARTNET, 1)})), Device("B", {Out(ARTNET, 1)})},
     {"Art-Net A 0-1 note"},
     {{ConflictKind::NoInput, {{1, 0}}}}},
    {"a lost unit and its replacement are no two inputs",
     {Lost(Device("A", {In(ARTNET, 1)})), Device("A2", {In(ARTNET, 1)}),
      Device("B", {Out(ARTNET, 1)})},
     {"Art-Net A 0-1"},
     {}},
    {"a lost device's output takes nothing",
     {Device("A", {In(SACN, 3)}), Lost(Device("B", {Out(SACN, 3), Out(SACN, 4)}))},
     {"sACN S 3"},
     {}},
    {"errors come before notes, each kind in row order",
     {Device("A", {Out(SACN, 2), In(ARTNET, 1)}), Device("B", {In(ARTNET, 4), In(ARTNET, 4)}),
      Device("C", {Out(SACN, 9), In(SACN, 7), In(SACN, 7), Out(SACN, 0)})},
     {"Art-Net A 0-1 error", "Art-Net A 0-4 error", "sACN S 0 error note", "sACN S 2 error",
      "sACN S 7 note", "sACN S 9 note"},
     {{ConflictKind::SeveralInputs, {{1, 0}, {1, 1}}},
      {ConflictKind::OtherProtocol, {{0, 0}, {0, 1}}},
      {ConflictKind::InvalidUniverse, {{2, 3}}},
      {ConflictKind::NoInput, {{2, 3}}},
      {ConflictKind::NoInput, {{2, 0}}},
      {ConflictKind::SacnSources, {{2, 1}, {2, 2}}}}},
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
    // Each case builds its own map, and the empty rack must give no rows and no conflicts.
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
    const RackFacts rack = {
        Device("FOH", {In(ARTNET, 0x1F), Out(SACN, 32), In(SACN, 0)}, "10.77.0.12"),
        Device("Dimmers", {In(ARTNET, 0x1F), Out(SACN, 40), In(SACN, 7)}, "10.77.0.14"),
        Device("Truss", {In(SACN, 7)}, "10.77.0.15"),
    };
    // FOH and Dimmers both feed Art-Net 0x1F, which is console universe 32, and FOH outputs sACN
    // 32 with no sACN 32 input, so those Art-Net inputs count as feeding it in another protocol.
    const UniverseMap map = BuildUniverseMap(rack);
    std::vector<std::string> texts;
    // ConflictText gives the universe without its console number, then the message, then the ports
    // joined by "; " in rack order, as the S 32 line lists FOH 1, FOH 2 and Dimmers 1.
    for (const Conflict& conflict : map.conflicts)
        texts.push_back((conflict.IsError() ? "Error: " : "Note: ") + ConflictText(rack, conflict));
    // Expected port texts are these prefixes plus the port number counted from 1.
    const std::string foh = "FOH (LinkRay Test, 10.77.0.12) port ";
    const std::string dimmers = "Dimmers (LinkRay Test, 10.77.0.14) port ";
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "Error: A 1-F: 2 inputs feed it: " + foh + "1; " + dimmers + "1",
                  "Error: S 32: outputs take it, but the rack feeds universe 32 only in another "
                  "protocol: " + foh + "1; " + foh + "2; " + dimmers + "1",
                  "Error: S 0: sACN universes run from 1 to 63999: " + foh + "3",
                  "Note: S 40: no port in the rack feeds it (a console may): " + dimmers + "2",
                  "Note: S 7: 2 inputs feed it; right for backup sources at different priorities "
                  "(set on the nodes, PatchDesk cannot read them): " + dimmers +
                      "3; Truss (LinkRay Test, 10.77.0.15) port 1",
              }));
}

TEST(UniverseMap, NamesAModulesPortByItsHostAndSlot)
{
    DeviceFacts core = Device("Core", {}, "10.77.0.20");
    core.model = "LinkRay Condor";
    DeviceFacts module = Device("", {In(SACN, 1), In(SACN, 2), Out(SACN, 3)}, "0.0.0.0");
    module.model = "Osprey";
    module.host = 0;
    module.slot = "B";
    const RackFacts rack = {core, module, Device("Truss", {Out(SACN, 3)}, "10.77.0.15")};
    // {1, 2} is the module's third port, shown under its host with "slot B" before the port
    // number.
    EXPECT_EQ(PortText(rack, {1, 2}), "Core (LinkRay Condor, 10.77.0.20) slot B port 3");
    EXPECT_EQ(PortText(rack, {2, 0}), "Truss (LinkRay Test, 10.77.0.15) port 1");
}

TEST(UniverseMap, ShowsArtNetAlsoInTheConsolesNumberingAndEachRowsStatus)
{
    // UniverseListText adds the console number only for Art-Net, as the value plus 1: 0x1F gives
    // 32 and 0xFF gives 256.
    const struct
    {
        UniverseKey key;
        const char* text;
    } texts[] = {{{ARTNET, 0x00}, "A 0-0 (1)"}, {{ARTNET, 0x1F}, "A 1-F (32)"},
                 {{ARTNET, 0xFF}, "A F-F (256)"}, {{SACN, 7}, "S 7"},
                 {{SHOWNET, 2}, "N 3"}};
    for (const auto& each : texts)
        EXPECT_EQ(UniverseListText(each.key), each.text);

    // The rows come out as A 0-1 with two inputs, S 4 taken with no input, S 5 with two inputs and
    // S 6 fed but not taken; the last has no conflict, so its status is empty.
    const UniverseMap map = BuildUniverseMap({Device("A", {In(ARTNET, 1), In(ARTNET, 1)}),
                                              Device("B", {Out(SACN, 4), In(SACN, 5), In(SACN, 5),
                                                           In(SACN, 6)})});
    std::vector<std::string> statuses;
    for (const UniverseRow& row : map.rows)
        statuses.push_back(RowStatus(row));
    // The two-input Art-Net error reads "Conflict", the NoInput note reads "No input" and the two
    // sACN sources read "Sources".
    EXPECT_EQ(statuses, (std::vector<std::string>{"Conflict", "No input", "Sources", ""}));
}
