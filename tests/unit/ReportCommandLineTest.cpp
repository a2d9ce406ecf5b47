// `patchdesk --report RACK --format csv|html [--output FILE]` run as a user runs it, with
// no display: the report read back with libcsv and libxml2, and the refusals.

#include "settings/RackFile.h"
#include "support/ProgramRun.h"
#include "support/ReportReading.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// A node with an input and a port not read, and a switch with a looped port.
SavedRack StageRack()
{
    // The name holds a comma and quotes, so the CSV test sees them come back through quoting
    // unchanged. The model and deviceId come back joined as the identity cell 0103-0C12.
    SavedDevice robin;
    robin.model = 0x0103;
    robin.deviceId = 0x0C12;
    robin.node = NodeSettings{"FOH, \"left\"", false, 0};
    robin.net = NetSettings{0x0A4D000C, 0xFFFFFF00, false};
    const int32_t sacn = DmxPortSettings::PROTOCOL_SACN;
    // Ports 0 and 2 are set and port 1 is left out, so the report lists three DMX rows with the
    // middle one "not read". Both set ports sit on sACN universe 7, which the HTML universe table
    // shows as a single row.
    robin.dmxPorts = {{0, {DmxPortSettings::DIRECTION_INPUT, sacn, 7, 0}},
                      {2, {DmxPortSettings::DIRECTION_OUTPUT, sacn, 7, 0}}};
    SavedDevice plover;
    plover.model = 0x0318;
    plover.deviceId = 0x1319;
    plover.net = NetSettings{0x0A4D0013, 0xFFFFFF00, false};
    // Only port 5 is saved. The CSV test still expects eight switch rows for this device, with
    // this port on the fifth row showing port 5, role "Loop 6" and partner 6.
    plover.switchPorts = {
        {5, {SwitchPortSettings::ROLE_LOOP, SwitchPortSettings::SPEED_100, 1, 6}}};
    return {{robin, plover}};
}

class ReportCommandLine : public ::testing::Test
{
protected:
    // Every test starts from the same rack, written through the real saving code. An empty string
    // from SaveRackFile means it was written, and ASSERT stops the test before the program runs on
    // a missing file.
    void SetUp() override { ASSERT_EQ(SaveRackFile(rack, StageRack()), ""); }

    // The folder must be declared before rack: members initialise in declaration order, and rack
    // is built from folder.path.
    ScratchFolder folder;
    const std::string rack = folder.path + "/stage.rack";
};
} // namespace

TEST_F(ReportCommandLine, WritesTheCsvToStandardOutputWithoutADisplay)
{
    // Without --output the report goes to standard output, and nothing may appear on standard
    // error.
    const ProgramRun run = RunPatchDesk(folder, {"--report", rack, "--format", "csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Rows rows = ParseCsv(run.out);
    // One header row, three rows for robin's DMX ports and eight for plover's switch ports.
    ASSERT_EQ(rows.size(), 1u + 3 + 8);
    EXPECT_EQ(rows[0].at(0), "device");
    const std::vector<std::string> input = {"1", "LinkRay Robin", "FOH, \"left\"", "0103-0C12",
                                            "10.77.0.12", "1", "DMX", "Input", "sACN", "S 7"};
    // Only the first ten columns are compared, because the last four are switch columns that a DMX
    // port leaves empty.
    EXPECT_EQ(std::vector<std::string>(rows[1].begin(), rows[1].begin() + 10), input);
    EXPECT_EQ(rows[2].at(7), "not read");
    EXPECT_EQ(rows[3].at(7), "Output");
    EXPECT_EQ(rows[4].at(1), "LinkRay Plover");
    // Row 8 is plover's fifth port. Column 5 is the port, 10 the role and 13 the partner, in the
    // header order that ReportTest checks.
    EXPECT_EQ(rows[8].at(5), "5");
    EXPECT_EQ(rows[8].at(10), "Loop 6");
    EXPECT_EQ(rows[8].at(13), "6");
}

TEST_F(ReportCommandLine, WritesTheHtmlPageToTheOutputFileAndNothingToStandardOutput)
{
    const std::string page = folder.path + "/handover.html";
    // The options come in a different order from the first test, so the parser must accept them in
    // any order.
    const ProgramRun run =
        RunPatchDesk(folder, {"--format", "html", "--output", page, "--report", rack});
    EXPECT_EQ(run.status, 0) << run.err;
    // With --output set, standard output stays empty and the whole page goes to the file.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const HtmlDoc doc = ParseHtml(ReadFile(page));
    ASSERT_TRUE(doc);
    const std::vector<xmlNode*> tables = All(doc, "table");
    // One universe table plus one table per device.
    ASSERT_EQ(tables.size(), 1u + 2);
    const Rows universes = Cells(tables[0]);
    // A header row plus the single sACN 7 row that robin's input and output share.
    ASSERT_EQ(universes.size(), 2u);
    EXPECT_EQ(universes[1].at(0), "sACN");
    EXPECT_EQ(universes[1].at(1), "S 7");
    const std::vector<xmlNode*> headings = All(doc, "h3");
    ASSERT_EQ(headings.size(), 2u);
    EXPECT_EQ(Text(headings[0]),
              "1. FOH, \"left\" (LinkRay Robin, 10.77.0.12, identity 0103-0C12)");
    // Plover's table: a header row plus its eight switch ports.
    EXPECT_EQ(Cells(tables[2]).size(), 1u + 8);
}

TEST_F(ReportCommandLine, RefusesARackFileItCannotReadAndWritesNothing)
{
    const std::string page = folder.path + "/report.csv";
    // Each text fails as a rack before any device is read. One is not JSON at all, and the other
    // carries a format version above the one this program reads. The error follows the path after
    // a colon.
    const struct
    {
        const char* name;
        const char* text;
        std::string error;
    } cases[] = {
        {"not a saved rack", "model=robin ip=10.99.0.11\n",
         "not a saved rack: not JSON (at byte 1)"},
        {"newer", R"({"format": "patchdesk-rack", "version": 2, "devices": []})",
         "saved by a newer PatchDesk (format version 2; this one reads version 1)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path + "/refused.rack";
        std::ofstream(path) << c.text;
        // Each case runs once writing to standard output and once writing to a file. In both runs
        // only the two rack files remain afterwards, so a refused report creates no output file.
        for (const std::vector<std::string>& output :
             {std::vector<std::string>{}, std::vector<std::string>{"--output", page}})
        {
            std::vector<std::string> arguments = {"--report", path, "--format", "csv"};
            arguments.insert(arguments.end(), output.begin(), output.end());
            const ProgramRun run = RunPatchDesk(folder, arguments);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "patchdesk: " + path + ": " + c.error + "\n");
            EXPECT_EQ(folder.Names(), std::vector<std::string>({"refused.rack", "stage.rack"}));
        }
    }
    // A device, port or module the model table does not know is never dropped silently.
    const std::string device = "device 1 (00:00:00:00:00:00)";
    // These files are valid rack JSON, but each names a model number, port number or module that
    // the model table does not allow. The error names the device by its position and hardware
    // address, then the field.
    const struct
    {
        const char* name;
        const char* device;
        std::string error;
    } unknown[] = {
        {"unknown model", R"({"model": 4660, "deviceId": 1, "hardwareAddress": "00:00:00:00:00:00",
            "dmxPorts": [], "switchPorts": [], "modules": []})",
         device + ": \"model\" 4660 is not a model PatchDesk knows"},
        {"port past the model's", R"({"model": 259, "deviceId": 1, "hardwareAddress": "00:00:00:00:00:00",
            "dmxPorts": [{"number": 5, "direction": "output", "protocol": "artnet", "universe": 1,
            "options": 0}], "switchPorts": [], "modules": []})",
         device + ", DMX port 5: \"number\" 5 is out of range (0-2)"},
        {"module on a node", R"({"model": 259, "deviceId": 1, "hardwareAddress": "00:00:00:00:00:00",
            "dmxPorts": [], "switchPorts": [], "modules": [{"slot": 0, "model": 266, "dmxPorts": []}]})",
         device + ": a LinkRay Robin has no module slots"},
    };
    for (const auto& c : unknown)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path + "/unknown.rack";
        std::ofstream(path) << R"({"format": "patchdesk-rack", "version": 1, "devices": [)"
                            << c.device << "]}";
        const ProgramRun run = RunPatchDesk(folder, {"--report", path, "--format", "csv"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "patchdesk: " + path + ": " + c.error + "\n");
        // The file is removed so the folder holds only the fixture's rack again before the
        // missing-file check.
        std::remove(path.c_str());
    }

    const std::string gone = folder.path + "/gone.rack";
    const ProgramRun missing = RunPatchDesk(folder, {"--report", gone, "--format", "html"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    // The reason after the path comes from the system, so only the prefix is checked. rfind at
    // position 0 returns 0 only when err starts with that prefix.
    EXPECT_EQ(missing.err.rfind("patchdesk: " + gone + ": ", 0), 0u) << missing.err;
}

// Read errors are messages naming the file, never an abort.
TEST_F(ReportCommandLine, RefusesWhatIsNotAFileWithAMessage)
{
    // A folder and /dev/zero both exist, but neither is a regular file. Reading /dev/zero never
    // reaches an end, so the program has to refuse it with a message rather than read it.
    const struct
    {
        std::string path;
        std::string error;
    } cases[] = {
        {folder.path, folder.path + ": is a folder, not a file"},
        {"/dev/zero", "/dev/zero: is not a regular file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const ProgramRun run = RunPatchDesk(folder, {"--report", c.path, "--format", "csv"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "patchdesk: " + c.error + "\n");
    }
}

// The report never replaces the rack it reports, by whichever name the output gives it.
TEST_F(ReportCommandLine, RefusesToWriteOverItsOwnRackFile)
{
    const std::string linked = folder.path + "/linked.rack";
    const std::string other = folder.path + "/other.rack";
    // The symlink, the hard link and the "/./" path each name the same file as rack with a
    // different string. A plain comparison of path strings would catch only the first of the four
    // outputs.
    ASSERT_EQ(symlink(rack.c_str(), linked.c_str()), 0);
    ASSERT_EQ(link(rack.c_str(), other.c_str()), 0);
    const std::string before = ReadFile(rack);
    for (const std::string& output : {rack, linked, other, folder.path + "/./stage.rack"})
    {
        SCOPED_TRACE(output);
        const ProgramRun run =
            RunPatchDesk(folder, {"--report", rack, "--format", "html", "--output", output});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "patchdesk: " + output + " is the rack file itself; the report would "
                                                    "replace it\n");
        // The rack's bytes must match what was there before, after every refused run.
        EXPECT_EQ(ReadFile(rack), before);
    }
    // No report or temporary file is left beside the rack by any of the four runs.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"linked.rack", "other.rack", "stage.rack"}));
}

TEST_F(ReportCommandLine, SaysWhyTheOutputCannotBeWritten)
{
    // The parent folder does not exist, so the output cannot be created. The exact system message
    // is not fixed; the test only requires that the path appears in it.
    const std::string blocked = folder.path + "/missing/report.csv";
    const ProgramRun run =
        RunPatchDesk(folder, {"--report", rack, "--format", "csv", "--output", blocked});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(blocked), std::string::npos) << run.err;
}

TEST_F(ReportCommandLine, BadUsageGetsTheHelpTextAndStatusTwo)
{
    // The help text comes from a real --help run, so the expected error output follows whatever
    // the help says.
    const std::string help = RunPatchDesk(folder, {"--help"}).out;
    // Each case is a usage error rather than a read error: status 2, then the reason, a blank line
    // and the full help on standard error. Format names are case-sensitive, and a second --format
    // counts as an unexpected argument.
    const struct
    {
        std::vector<std::string> arguments;
        std::string reason;
    } cases[] = {
        {{"--report", rack}, "--report needs --format csv or --format html"},
        {{"--report", rack, "--format", "pdf"}, "unknown report format 'pdf' (csv or html)"},
        {{"--report", rack, "--format", "CSV"}, "unknown report format 'CSV' (csv or html)"},
        {{"--format", "csv"}, "--format and --output go with --report RACK"},
        {{"--report", rack, "--format", "csv", "extra"}, "unexpected argument 'extra'"},
        {{"--report", rack, "--format", "csv", "--format", "html"},
         "unexpected argument '--format'"},
        {{"--report", rack, "--format", "csv", "--output"}, "--output needs a value"},
        {{"--report"}, "--report needs a value"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reason);
        const ProgramRun run = RunPatchDesk(folder, c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "patchdesk: " + c.reason + "\n\n" + help);
    }
    // No usage error gets as far as writing a file.
    EXPECT_EQ(folder.Names(), std::vector<std::string>({"stage.rack"}));
}
