// `patchdesk --compare RACK` and `--apply RACK` run as a user runs them, with no display,
// against patchdesk-devsim in a peer namespace: what they print, their exit status, and
// the bytes the devices took.

#include "settings/RackFile.h"
#include "support/DeviceSimulator.h"
#include "support/NodeSettingsBytes.h"
#include "support/ProgramRun.h"
#include "support/ScratchFolder.h"

#include "ByteCursor.h"
#include "Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace
{
// A node whose status carries bytes the program must echo, and a switch with a loop pair.
const char* const DEVICES = R"(
model=finch  ip=10.77.0.11 devid=0x0B11 mac=02:4c:52:00:00:0b name="Desk Finch" lock=unlocked display=on extra1=0x12 extra2=0x34 dmx1=out:artnet:0x05
model=plover ip=10.77.0.19 devid=0x1319 mac=02:4c:52:00:00:13 name="Core Plover" lock=unlocked display=on sw2=normal:10 sw5=loop:6 sw6=loop:5 sw8=off
)";
const char* const FINCH = "Finch \"Desk Finch\" 02:4c:52:00:00:0b, 10.77.0.11 on line\n";
const char* const PLOVER = "LinkRay Plover \"Core Plover\" 02:4c:52:00:00:13, 10.77.0.19 on line\n";

// The Finch renamed with its port on sACN 7, the Plover's port 2 on VLAN 20; nothing else
// of theirs is in the file.
SavedRack Saved()
{
    SavedDevice finch;
    finch.model = 0x0111;
    finch.deviceId = 0x0B11;
    finch.mac = {0x02, 0x4c, 0x52, 0x00, 0x00, 0x0b};
    finch.node = NodeSettings{"FOH Finch", false, 1};
    finch.dmxPorts = {{1, {DmxPortSettings::DIRECTION_OUTPUT, DmxPortSettings::PROTOCOL_SACN, 7, 0}}};
    SavedDevice plover;
    plover.model = 0x0318;
    plover.deviceId = 0x1319;
    plover.mac = {0x02, 0x4c, 0x52, 0x00, 0x00, 0x13};
    plover.switchPorts = {
        {2, {SwitchPortSettings::ROLE_NORMAL, SwitchPortSettings::SPEED_AUTO, 20, 0}}};
    return {{finch, plover}};
}

const std::string COMPARED = std::string(FINCH) +
                             "  Name: Desk Finch on the device, FOH Finch in the file\n"
                             "  Port 1 (DMX): Output, Art-Net A 0-5 on the device, "
                             "Output, sACN S 7 in the file\n" +
                             PLOVER +
                             "  Port 2 (switch): Normal, VLAN 10, Auto on the device, "
                             "Normal, VLAN 20, Auto in the file\n";

class RackCommandLab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.ok());
        ASSERT_EQ(SaveRackFile(rack, Saved()), "");
    }

    // Every request of that name the devices took.
    size_t Taken(DeviceSimulator& devices, const std::string& request)
    {
        return devices.Received(request).size();
    }

    PeerNamespace peer{"10.77.0.1/24", "10.77.0.2/24"};
    ScratchFolder folder;
    const std::string rack = folder.path + "/stage.json";
};

// The port's message as the device must take it: all of it from the file, options too.
Bytes SacnSevenOnPortOne()
{
    Bytes expected = {0x00, 0x36, 0x93, 0x16,  // magic
                      0x00, 0x01,              // version
                      0x00, 0x30,              // opcode SetDmxPort
                      0x01,                    // port number: the Finch counts from 1
                      0x02,                    // direction output
                      0x01,                    // enabled
                      0x02,                    // output form
                      0x03, 0x07};             // universe code: sACN 7
    expected.resize(160, 0x00);
    expected.insert(expected.end(), {0, 0, 0, 0});  // options, from the file
    return expected;
}
} // namespace

// A show day: the returned gear differs, --apply writes exactly the file's settings over
// a fresh read of each device, and the next --compare finds nothing.
TEST_F(RackCommandLab, CompareThenApplyThenCompareAgainFindsNothing)
{
    DeviceSimulator devices(peer, DEVICES);
    ASSERT_TRUE(devices.ok());

    const ProgramRun compared = RunPatchDesk(folder, {"--compare", rack});
    EXPECT_EQ(compared.status, 1) << compared.err;
    EXPECT_EQ(compared.out, COMPARED);
    EXPECT_EQ(compared.err, "");
    for (const char* request : {"SetNodeSettings", "SetDmxPort", "SetSwitchSettings", "SetIpConfig"})
        EXPECT_EQ(Taken(devices, request), 0u) << request << " sent by --compare";

    const ProgramRun applied = RunPatchDesk(folder, {"--apply", rack, "--yes"});
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(applied.out, COMPARED + "Applied 3 changes on 2 devices, 0 address moves:\n" +
                               "Finch \"FOH Finch\" 02:4c:52:00:00:0b, 10.77.0.11 on line\n"
                               "  Name: FOH Finch (acknowledged)\n"
                               "  Port 1 (DMX): Output, sACN S 7 (acknowledged)\n" +
                               PLOVER + "  Port 2 (switch): Normal, VLAN 20, Auto (acknowledged)\n");
    // The diagnostic lines of the port's send keep clear of the report.
    EXPECT_EQ(applied.err, "Program Port 0\nFill Output\n");

    const std::vector<SimulatedRequest> names = devices.Received("SetNodeSettings");
    ASSERT_EQ(names.size(), 1u);
    // Lock and display from the file; the two status bytes echoed from a fresh read.
    EXPECT_BYTES(names[0].bytes, SetNodeSettingsBytes("FOH Finch", 1, 1, 0x12, 0x34));
    const std::vector<SimulatedRequest> ports = devices.Received("SetDmxPort");
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_BYTES(ports[0].bytes, SacnSevenOnPortOne());
    const std::vector<SimulatedRequest> switches = devices.Received("SetSwitchSettings");
    ASSERT_EQ(switches.size(), 1u);
    const std::optional<devsim::SwitchSettings> sent = devsim::ParseSwitchMessage(
        devsim::SwitchLayout::EightPort, devsim::ByteReader(switches[0].bytes));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->name, "Core Plover");
    // Port 2 from the file; the loop pair and the disabled port as the switch holds them.
    struct Expected
    {
        uint8_t role;
        uint16_t vlan;
        uint16_t loopPartner;
    };
    const Expected wanted[] = {{devsim::kRoleNormal, 1, 0},  {devsim::kRoleNormal, 20, 0},
                               {devsim::kRoleNormal, 1, 0},  {devsim::kRoleNormal, 1, 0},
                               {devsim::kRoleLoop, 1, 6},    {devsim::kRoleLoop, 1, 5},
                               {devsim::kRoleNormal, 1, 0},  {devsim::kRoleDisabled, 1, 0}};
    ASSERT_EQ(sent->ports.size(), std::size(wanted));
    for (size_t i = 0; i < std::size(wanted); ++i)
    {
        EXPECT_EQ(sent->ports[i].role, wanted[i].role) << "port " << i + 1;
        if (wanted[i].role == devsim::kRoleLoop)
        {
            EXPECT_EQ(sent->ports[i].loopPartner, wanted[i].loopPartner) << "port " << i + 1;
        }
        else if (wanted[i].role == devsim::kRoleNormal)
        {
            EXPECT_EQ(sent->ports[i].vlan, wanted[i].vlan) << "port " << i + 1;
        }
    }
    EXPECT_EQ(Taken(devices, "SetIpConfig"), 0u);

    const ProgramRun again = RunPatchDesk(folder, {"--compare", rack});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "No differences.\n");
}

// Restoring an address: it goes after the rest, and the device is followed to it.
TEST_F(RackCommandLab, AnAddressMoveGoesLastAndTheDeviceIsFollowedThere)
{
    SavedRack moved = Saved();
    moved.devices[0].net = NetSettings{0x0A4D001F, 0xFFFFFF00, false};  // 10.77.0.31
    ASSERT_EQ(SaveRackFile(rack, moved), "");
    DeviceSimulator devices(peer, DEVICES);
    ASSERT_TRUE(devices.ok());

    const ProgramRun applied = RunPatchDesk(folder, {"--apply", rack, "--yes"});
    EXPECT_EQ(applied.status, 0) << applied.err << applied.out;
    EXPECT_NE(applied.out.find("Applied 4 changes on 2 devices, 1 address move:\n"
                               "Finch \"FOH Finch\" 02:4c:52:00:00:0b, 10.77.0.31 on line\n"
                               "  Name: FOH Finch (acknowledged)\n"
                               "  Network: 10.77.0.31 / 255.255.255.0 (acknowledged)\n"
                               "  Port 1 (DMX): Output, sACN S 7 (acknowledged)\n"),
              std::string::npos)
        << applied.out;
    std::vector<std::string> finchSets;
    for (const SimulatedRequest& request : devices.Received())
        if (request.request.rfind("Set", 0) == 0 && request.request != "SetSwitchSettings")
            finchSets.push_back(request.request);
    const auto address = std::find(finchSets.begin(), finchSets.end(), "SetIpConfig");
    EXPECT_EQ(address - finchSets.begin(), 2) << "the name and the port go first";
    EXPECT_TRUE(std::all_of(address, finchSets.end(),
                            [](const std::string& request) { return request == "SetIpConfig"; }))
        << "nothing but the address after it";

    const ProgramRun again = RunPatchDesk(folder, {"--compare", rack});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "No differences.\n");
}

// The Finch ignores every port setting: the command says what it holds, what is still
// different, and ends with 1; the other settings are written all the same.
TEST_F(RackCommandLab, ADeviceThatRefusesASettingEndsWithStatusOne)
{
    std::string refusing = DEVICES;
    refusing.insert(refusing.find(" dmx1="), " ignore=SetDmxPort");
    DeviceSimulator devices(peer, refusing);
    ASSERT_TRUE(devices.ok());

    const ProgramRun applied = RunPatchDesk(folder, {"--apply", rack, "--yes"});
    EXPECT_EQ(applied.status, 1) << applied.err;
    const std::string renamed = "Finch \"FOH Finch\" 02:4c:52:00:00:0b, 10.77.0.11 on line\n";
    EXPECT_EQ(applied.out,
              COMPARED + "Applied 3 changes on 2 devices, 0 address moves:\n" + renamed +
                  "  Name: FOH Finch (acknowledged)\n"
                  "  Port 1 (DMX): Output, Art-Net A 0-5 (not kept: the device holds Output, "
                  "Art-Net A 0-5)\n" +
                  PLOVER + "  Port 2 (switch): Normal, VLAN 20, Auto (acknowledged)\n" +
                  "Still different:\n" + renamed +
                  "  Port 1 (DMX): Output, Art-Net A 0-5 on the device, Output, sACN S 7 in the "
                  "file\n");
    EXPECT_EQ(Taken(devices, "SetNodeSettings"), 1u);
    EXPECT_EQ(Taken(devices, "SetSwitchSettings"), 1u);
}

// Nothing is written without --yes or a confirmation at a terminal, and --dry-run sends
// no setting.
TEST_F(RackCommandLab, DryRunPrintsTheChangesAndSendsNoSetting)
{
    DeviceSimulator devices(peer, DEVICES);
    ASSERT_TRUE(devices.ok());
    const ProgramRun dry = RunPatchDesk(folder, {"--apply", rack, "--dry-run"});
    EXPECT_EQ(dry.status, 1) << dry.err;
    EXPECT_EQ(dry.out, COMPARED + "Would write 3 changes on 2 devices, 0 address moves; nothing "
                                  "was sent.\n");
    for (const char* request : {"SetNodeSettings", "SetDmxPort", "SetSwitchSettings", "SetIpConfig"})
        EXPECT_EQ(Taken(devices, request), 0u) << request << " sent by --dry-run";
}

// At a terminal --apply asks, and writes only after a yes.
TEST_F(RackCommandLab, AtATerminalApplyWritesOnlyAfterAYes)
{
    DeviceSimulator devices(peer, DEVICES);
    ASSERT_TRUE(devices.ok());
    struct Case
    {
        const char* answer;
        int status;
        size_t portsWritten;  // in all, so far
    };
    const Case cases[] = {{"n\n", 1, 0}, {"\n", 1, 0}, {"y\n", 0, 1}};
    for (const Case& c : cases)
    {
        // The answer waits in the terminal's input before the program reads it.
        const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        ASSERT_EQ(grantpt(terminal), 0);
        ASSERT_EQ(unlockpt(terminal), 0);
        const std::string answer = c.answer;
        ASSERT_EQ(write(terminal, answer.data(), answer.size()), ssize_t(answer.size()));
        const ProgramRun run = RunPatchDesk(folder, {"--apply", rack}, ptsname(terminal));
        close(terminal);
        EXPECT_EQ(run.status, c.status) << c.answer << run.err;
        const std::string question = "3 changes on 2 devices, 0 address moves.\n"
                                     "Write them into the devices? [y/N] ";
        EXPECT_EQ(run.err.substr(0, question.size()), question);
        EXPECT_EQ(Taken(devices, "SetDmxPort"), c.portsWritten) << c.answer;
    }
}

// Refused before anything opens a socket: a bad file, bad usage, an unconfirmed --apply.
TEST_F(RackCommandLab, BadFilesAndUsageEndWithStatusTwo)
{
    DeviceSimulator devices(peer, DEVICES);
    ASSERT_TRUE(devices.ok());
    const std::string notJson = folder.path + "/notes.txt";
    std::ofstream(notJson) << "FOH left: robin, port 1 on 7\n";
    struct Case
    {
        std::vector<std::string> arguments;
        std::string error;  // the start of what goes to standard error
    };
    const Case cases[] = {
        {{"--compare", notJson}, "patchdesk: " + notJson + ": "},
        {{"--compare", folder.path + "/none.json"}, "patchdesk: " + folder.path + "/none.json: "},
        {{"--apply", notJson, "--yes"}, "patchdesk: " + notJson + ": "},
        {{"--compare"}, "patchdesk: --compare needs a value"},
        {{"--compare", rack, "--wait", "soon"}, "patchdesk: --wait needs a whole number"},
        {{"--compare", rack, "--wait", "0"}, "patchdesk: --wait needs a whole number"},
        {{"--compare", rack, "--yes"}, "patchdesk: --yes and --dry-run go with --apply"},
        {{"--compare", rack, "--apply", rack}, "patchdesk: unexpected argument '--apply'"},
        {{"--compare", rack, "--format", "csv"}, "patchdesk: unexpected argument '--format'"},
        {{"--apply", rack}, "patchdesk: --apply writes into the devices: give --yes"},
    };
    for (const Case& c : cases)
    {
        const ProgramRun run = RunPatchDesk(folder, c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments.at(0) << " " << run.err;
        EXPECT_EQ(run.err.substr(0, c.error.size()), c.error);
        EXPECT_EQ(run.out, "");
    }
    for (const char* request : {"SetNodeSettings", "SetDmxPort", "SetSwitchSettings", "SetIpConfig",
                                "UpdatePoll"})
        EXPECT_EQ(Taken(devices, request), 0u) << request << " sent by a refused command";
}
