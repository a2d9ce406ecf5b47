// The report's CSV and HTML, read back with a real CSV reader (libcsv) and an HTML parser
// (libxml2), and the way the file is written. No display needed.

#include "support/RackFactsBuilder.h"
#include "support/ReportReading.h"
#include "support/ScratchFolder.h"
#include "universes/CsvReport.h"
#include "universes/HtmlReport.h"
#include "universes/ReportFile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Names that need quoting in CSV and escaping in HTML, letters outside ASCII, and a line
// break, which both reports write visibly escaped.
RackFacts AwkwardRack()
{
    // Device gives the model "LinkRay Test" and identity "0001-0001" by default, as the expected
    // rows show. The second port is Unread, so it reports "not read" with no protocol or universe.
    DeviceFacts foh = Device("FOH, \"left\" <main> & co", {In(DmxProtocol::ArtNet, 0x1F),
                                                           Unread()},
                             "10.77.0.12");
    // The line feed must come out as the four characters \x0A in both reports, which keeps each
    // CSV row on one line. The Off port reports "Disabled" with its protocol but no universe.
    DeviceFacts stage = Device("Bühne\nrechts", {Out(DmxProtocol::ArtNet, 0x1F),
                                                 Off(DmxProtocol::Sacn, 4),
                                                 Out(DmxProtocol::Sacn, 9)},
                               "10.77.0.14");
    stage.model = "LinkRay Heron";
    stage.identity = "0106-0E14";
    // The fields are given in order: name, model, identity, address, then empty DMX and switch
    // port lists; the switch ports are filled in next.
    DeviceFacts core{"Core", "LinkRay Kite", "0201-0A01", "10.77.0.20", {}, {}};
    // Each switch port gives name, whether it was read, role, speed, vlan and partner. X1 was not
    // read, so its role column says "not read" and the remaining columns stay empty.
    core.switchPorts = {{"1", true, "Normal", "Auto", 12, 0},
                        {"2", true, "Loop 3", "100", 0, 3},
                        {"X1", false, "", "", 0, 0}};
    return {foh, stage, core};
}

} // namespace

TEST(CsvReport, ReadsBackAsOneRowPerPortWithTheDeviceBeforeThePort)
{
    const Rows rows = ParseCsv(CsvReport(AwkwardRack()));
    // One header row, two ports for foh, three for stage and three for core: every port gets a
    // row, whether it was read or not.
    ASSERT_EQ(rows.size(), 1u + 2 + 3 + 3);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"device", "model", "name", "identity", "address",
                                                 "port", "kind", "direction", "protocol",
                                                 "universe", "role", "speed", "vlan", "partner"}));
    const std::vector<std::vector<std::string>> expected = {
        {"1", "LinkRay Test", "FOH, \"left\" <main> & co", "0001-0001", "10.77.0.12", "1", "DMX",
         "Input", "Art-Net", "A 1-F", "", "", "", ""},
        {"1", "LinkRay Test", "FOH, \"left\" <main> & co", "0001-0001", "10.77.0.12", "2", "DMX",
         "not read", "", "", "", "", "", ""},
        {"2", "LinkRay Heron", "Bühne\\x0Arechts", "0106-0E14", "10.77.0.14", "1", "DMX", "Output",
         "Art-Net", "A 1-F", "", "", "", ""},
        {"2", "LinkRay Heron", "Bühne\\x0Arechts", "0106-0E14", "10.77.0.14", "2", "DMX",
         "Disabled", "sACN", "", "", "", "", ""},
        {"2", "LinkRay Heron", "Bühne\\x0Arechts", "0106-0E14", "10.77.0.14", "3", "DMX", "Output",
         "sACN", "S 9", "", "", "", ""},
        {"3", "LinkRay Kite", "Core", "0201-0A01", "10.77.0.20", "1", "switch", "", "", "",
         "Normal", "Auto", "12", ""},
        {"3", "LinkRay Kite", "Core", "0201-0A01", "10.77.0.20", "2", "switch", "", "", "",
         "Loop 3", "100", "0", "3"},
        {"3", "LinkRay Kite", "Core", "0201-0A01", "10.77.0.20", "X1", "switch", "", "", "",
         "not read", "", "", ""},
    };
    // The rows are compared one at a time, so a failure names the row that differs.
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_EQ(rows[i + 1], expected[i]);
    }
}

TEST(HtmlReport, ReadsBackAsTheUniverseTableTheConflictsAndATablePerDevice)
{
    const RackFacts rack = AwkwardRack();
    // The HTML takes a universe map built from the same rack, and that map feeds the universe
    // table and the conflict list.
    const HtmlDoc doc = ParseHtml(HtmlReport(rack, BuildUniverseMap(rack)));
    ASSERT_TRUE(doc);
    // With no script and no link elements, the page opens on its own without any other file.
    EXPECT_TRUE(All(doc, "script").empty());
    EXPECT_TRUE(All(doc, "link").empty()) << "the page must need nothing beside it";
    ASSERT_EQ(All(doc, "title").size(), 1u);
    EXPECT_EQ(Text(All(doc, "title")[0]), "PatchDesk report");

    const std::vector<xmlNode*> tables = All(doc, "table");
    // The universe table plus one table per device.
    ASSERT_EQ(tables.size(), 1u + 3);
    const Rows universes = Cells(tables[0]);
    // Only universes that some port uses appear. The disabled sACN 4 port gets no row, and the
    // sACN 9 output with no input is marked as a note.
    const Rows expectedUniverses = {
        {"Protocol", "Universe", "Inputs", "Outputs", "Status"},
        {"Art-Net", "A 1-F", "FOH, \"left\" <main> & co (LinkRay Test, 10.77.0.12) port 1",
         "Bühne\\x0Arechts (LinkRay Heron, 10.77.0.14) port 1", ""},
        {"sACN", "S 9", "", "Bühne\\x0Arechts (LinkRay Heron, 10.77.0.14) port 3", "note"},
    };
    EXPECT_EQ(universes, expectedUniverses);

    // Conflicts are list items. The only one here is the note for S 9.
    const std::vector<xmlNode*> conflicts = All(doc, "li");
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(Text(conflicts[0]), "Note: S 9: no port in the rack feeds it (a console may): "
                                  "Bühne\\x0Arechts (LinkRay Heron, 10.77.0.14) port 3");

    const std::vector<xmlNode*> headings = All(doc, "h3");
    ASSERT_EQ(headings.size(), 3u);
    EXPECT_EQ(Text(headings[2]), "3. Core (LinkRay Kite, 10.77.0.20, identity 0201-0A01)");
    const Rows core = Cells(tables[3]);
    const Rows expectedCore = {
        {"port", "kind", "direction", "protocol", "universe", "role", "speed", "vlan", "partner"},
        {"1", "switch", "", "", "", "Normal", "Auto", "12", ""},
        {"2", "switch", "", "", "", "Loop 3", "100", "0", "3"},
        {"X1", "switch", "", "", "", "not read", "", "", ""},
    };
    EXPECT_EQ(core, expectedCore);
    // Foh's table is a header plus its two ports. Row 3 of stage's table is its third port, with S
    // 9 in the universe column.
    EXPECT_EQ(Cells(tables[1]).size(), 1u + 2);
    EXPECT_EQ(Cells(tables[2]).at(3).at(4), "S 9");
}

TEST(HtmlReport, FlagsErrorRowsAndListsErrorsBeforeNotes)
{
    // Two inputs on the same Art-Net universe make an error, and an output with nothing feeding it
    // makes a note, so one page holds both kinds.
    const RackFacts rack = {Device("A", {In(DmxProtocol::ArtNet, 1), In(DmxProtocol::ArtNet, 1),
                                         Out(DmxProtocol::Sacn, 9)})};
    const HtmlDoc doc = ParseHtml(HtmlReport(rack, BuildUniverseMap(rack)));
    ASSERT_TRUE(doc);
    std::vector<std::string> classes;
    // The lambda runs once to gather every row of the universe table, the header row included.
    for (xmlNode* row : [&] {
             std::vector<xmlNode*> found;
             Collect(All(doc, "table").at(0)->children, "tr", found);
             return found;
         }())
    {
        // xmlGetProp returns a copy that the caller must free, or null when the row has no class.
        // The string is copied into classes before xmlFree. The header row has no class and counts
        // as empty.
        xmlChar* value = xmlGetProp(row, BAD_CAST "class");
        classes.push_back(value ? reinterpret_cast<const char*>(value) : "");
        xmlFree(value);
    }
    EXPECT_EQ(classes, (std::vector<std::string>{"", "error", "note"}));
    const std::vector<xmlNode*> items = All(doc, "li");
    ASSERT_EQ(items.size(), 2u);
    // Errors are listed before notes. Only the start of each item is checked.
    EXPECT_EQ(Text(items[0]).rfind("Error: A 0-1: 2 inputs feed it", 0), 0u) << Text(items[0]);
    EXPECT_EQ(Text(items[1]).rfind("Note: S 9", 0), 0u) << Text(items[1]);
}

TEST(ReportFile, ReplacesTheTargetWholeAndLeavesNothingBeside)
{
    ScratchFolder folder;
    const std::string path = folder.path + "/rack.csv";
    // The target already holds other content, which must be replaced completely rather than
    // appended to.
    std::ofstream(path) << "old";
    const RackFacts rack = AwkwardRack();
    EXPECT_EQ(WriteReport(path, ReportFormat::Csv, rack, BuildUniverseMap(rack)), "");
    EXPECT_EQ(ReadFile(path), CsvReport(rack));
    // Nothing is left beside the target once the write succeeds.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"rack.csv"});
}

TEST(ReportFile, SaysWhyAFileCannotBeWrittenAndKeepsWhatWasThere)
{
    ScratchFolder folder;
    const RackFacts rack = AwkwardRack();
    const UniverseMap map = BuildUniverseMap(rack);
    const std::string missing = folder.path + "/no-such-folder/rack.html";
    // With the parent folder missing, the first step fails, which is creating a file beside the
    // target. The message names that step and the system's reason.
    EXPECT_EQ(WriteReport(missing, ReportFormat::Html, rack, map),
              "Could not write " + missing +
                  " (creating a file beside it): No such file or directory");

    // A folder where the file should go: the rename fails, the folder stays as it was.
    const std::string taken = folder.path + "/taken.html";
    // A folder at the target path lets the file beside it be created, but replacing the target
    // then fails.
    ASSERT_EQ(mkdir(taken.c_str(), 0755), 0);
    EXPECT_EQ(WriteReport(taken, ReportFormat::Html, rack, map),
              "Could not write " + taken + " (replacing it): Is a directory");
    // Only the folder remains, so the file written beside it was removed after the failed replace.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"taken.html"});
}

// Whatever a device reports as its name, both reports parse back with the libraries that
// read them, show every character, and no cell starts a spreadsheet formula.
TEST(Reports, StayValidAndShowEveryCharacterOfAnyName)
{
    const struct
    {
        const char* what;
        std::string name;
        std::string shown;
    } cases[] = {
        {"a formula", "=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"},
        {"a sum", "+1+1", "'+1+1"},
        {"a difference", "-2+3", "'-2+3"},
        {"a function", "@SUM(1)", "'@SUM(1)"},
        {"a leading tab", "\tcmd", "\\x09cmd"},
        {"a leading return", "\rcmd", "\\x0Dcmd"},
        {"NUL inside", std::string("FOH\0rest", 8), "FOH\\x00rest"},
        {"an escape sequence", "\x1b[2JFOH", "\\x1B[2JFOH"},
        {"DEL", "FOH\x7f", "FOH\\x7F"},
        {"a C1 control", "FOH\xc2\x9b", "FOH\\u{9B}"},
        {"U+FFFE", "FOH\xef\xbf\xbe", "FOH\\u{FFFE}"},
        {"U+FFFF", "FOH\xef\xbf\xbf", "FOH\\u{FFFF}"},
        {"U+10FFFF", "FOH\xf4\x8f\xbf\xbf", "FOH\\u{10FFFF}"},
        {"a byte that is not UTF-8", "FOH\xff", "FOH\\xFF"},
        {"plain accents", "Bühne", "Bühne"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // One device with one output port gives a CSV of a header plus one row, and a page with
        // one universe table and one device table.
        const RackFacts rack = {Device(c.name, {Out(DmxProtocol::ArtNet, 1)}, "10.77.0.12")};
        const Rows rows = ParseCsv(CsvReport(rack));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1].at(2), c.shown);
        const HtmlDoc doc = ParseHtml(HtmlReport(rack, BuildUniverseMap(rack)));
        ASSERT_TRUE(doc);
        // The name in the HTML is shown as in the CSV, without the spreadsheet's apostrophe.
        const std::string html = c.shown[0] == '\'' ? c.shown.substr(1) : c.shown;
        ASSERT_EQ(All(doc, "h3").size(), 1u);
        EXPECT_EQ(Text(All(doc, "h3")[0]), "1. " + html + " (LinkRay Test, 10.77.0.12, identity 0001-0001)");
        // Exactly two tables also shows that the page was not cut short at a NUL or control
        // character in the name.
        ASSERT_EQ(All(doc, "table").size(), 2u) << "the page is cut short";
        EXPECT_EQ(Cells(All(doc, "table")[0]).at(1).at(3), html + " (LinkRay Test, 10.77.0.12) port 1");
    }
}
