// End to end with simulated devices: with auto update off, changes wait, drawn in red,
// until "Update" sends every changed device all its settings; "Exit" sends nothing more.

#include "app/ControlPanel.h"
#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasSwitch.h"
#include "common/Controls/CanvasSwitchAndButton.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "ports/DMXPort.h"
#include "ports/GlobalSettingsDialog.h"
#include "support/DeviceSimulator.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/LabRack.h"
#include "support/NodeSettingsBytes.h"
#include "support/OffScreen.h"
#include "support/RackNodes.h"
#include "support/UserActions.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <map>

namespace
{
const char* const RACK = R"(
model=robin ip=10.77.0.12 devid=0x0C12 name="FOH Robin" lock=unlocked display=5s
model=heron ip=10.77.0.14 devid=0x0E14 name="Stage Heron" lock=unlocked display=1min
model=finch ip=10.77.0.11 devid=0x0B11
)";

const char* const SETTINGS[] = {"SetNodeSettings", "SetDmxPort", "SetIpConfig"};

// A DMX port's settings in the output form, as the device should take them.
Bytes SetDmxPortOutputBytes(uint8_t port, uint16_t universeCode)
{
    Bytes message(164, 0);
    const Bytes header = {
        0x00, 0x36, 0x93, 0x16,  // Tarnet magic
        0x00, 0x01,              // version
        0x00, 0x30,              // opcode SetDmxPort
    };
    std::copy(header.begin(), header.end(), message.begin());
    message[8] = port;
    message[9] = 2;   // direction output
    message[10] = 1;  // enabled
    message[11] = 2;  // output form
    message[12] = uint8_t(universeCode >> 8);
    message[13] = uint8_t(universeCode);
    return message;  // options at 160..163: 0, as the device reported them
}

// Every settings request each device took, in the order it took them.
std::map<std::string, std::vector<SimulatedRequest>> SettingsByDevice(const DeviceSimulator& sim)
{
    std::map<std::string, std::vector<SimulatedRequest>> byDevice;
    for (const SimulatedRequest& request : sim.Received())
        for (const char* name : SETTINGS)
            if (request.request == name)
                byDevice[request.device].push_back(request);
    return byDevice;
}

// The requests a device took over Tarnet, leaving out the broadcast IP configuration.
std::vector<SimulatedRequest> Tarnet(const std::vector<SimulatedRequest>& requests)
{
    std::vector<SimulatedRequest> tarnet;
    for (const SimulatedRequest& request : requests)
        if (request.request != "SetIpConfig")
            tarnet.push_back(request);
    return tarnet;
}

std::vector<std::string> Names(const std::vector<SimulatedRequest>& requests)
{
    std::vector<std::string> names;
    for (const SimulatedRequest& request : requests)
        names.push_back(request.request);
    return names;
}

class ControlPanelLab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lab.ok());
        panel = lab.frame->m_controlPanel;
        rack = lab.frame->GetRackPanel();
    }
    void TearDown() override { g_autoSend = true; }

    // The pointer rests on the rack's empty margin, so nothing shows its hover look.
    void PointerAway()
    {
        wxUIActionSimulator().MouseMove(rack->ClientToScreen(wxPoint(5, 5)));
        RunLoopFor(150);
    }

    LabFrame lab;
    rkControlPanel* panel = nullptr;
    rkRackPanel* rack = nullptr;
    UserActions user;
};
} // namespace

TEST_F(ControlPanelLab, HeldChangesAreRedUntilUpdateSendsEachChangedDeviceWhatChanged)
{
    DeviceSimulator sim(lab.m_peer, RACK);
    ASSERT_TRUE(sim.ok());
    lab.frame->SetClientSize(810, 760);  // the whole rack in view
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, 3); }, 10000));
    rkBaseNode* robin = LabNodeAt(rack, "10.77.0.12");
    rkBaseNode* heron = LabNodeAt(rack, "10.77.0.14");
    ASSERT_TRUE(robin && heron);
    rkCanvasUIControl* summary = robin->m_summary;
    rkDMXPort* port = heron->m_dmxPorts[1];
    ASSERT_TRUE(RunLoopUntil([&] { return summary->m_size == wxSize(180, 40); }, 3000));
    rack->Scroll(0, 0);
    PointerAway();
    const wxImage before = PaintRackWindow(rack);
    EXPECT_EQ(CountRed(before, ClientRectOf(rack, summary)), 0);
    EXPECT_EQ(CountRed(before, ClientRectOf(rack, port)), 0);

    user.Click(panel, panel->m_updateControl->m_switch);
    ASSERT_FALSE(g_autoSend);
    // The node settings through their dialog, a DMX universe written into the port.
    user.Click(rack, summary);
    auto* dialog = dynamic_cast<rkGlobalSettingsDialog*>(rack->m_root->m_dialog);
    ASSERT_NE(dialog, nullptr);
    user.Click(rack, dialog->m_lockSwitch);
    user.Click(rack, dialog->m_okButton);
    ASSERT_EQ(rack->m_root->m_dialog, nullptr);
    port->m_settings.protocol = DmxPortSettings::PROTOCOL_SACN;
    port->m_settings.universe = 7;
    port->MarkChanged();
    PointerAway();

    const wxImage held = PaintRackWindow(rack);
    SaveBesideTests(held, "rack-held-changes.png");
    EXPECT_GT(CountRed(held, ClientRectOf(rack, summary)), 1000) << "summary not red";
    EXPECT_GT(CountRed(held, ClientRectOf(rack, port)), 30) << "port not red";
    RunLoopFor(300);
    EXPECT_TRUE(SettingsByDevice(sim).empty()) << "sent while auto update is off";

    testing::internal::CaptureStdout();
    user.Click(panel, panel->m_updateControl->m_button);
    const std::string diagnostics = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            const auto byDevice = SettingsByDevice(sim);
            return byDevice.count("10.77.0.12") && byDevice.count("10.77.0.14");
        },
        3000));
    RunLoopFor(300);
    auto byDevice = SettingsByDevice(sim);
    EXPECT_EQ(byDevice.count("10.77.0.11"), 0u) << "the unchanged device got settings";
    // Only the messages that carry a held change: the Robin's node settings, built over a
    // fresh read, and the one DMX port of the Heron; no address, no untouched port.
    const std::vector<SimulatedRequest> robinTarnet = Tarnet(byDevice["10.77.0.12"]);
    const std::vector<SimulatedRequest> heronTarnet = Tarnet(byDevice["10.77.0.14"]);
    EXPECT_EQ(byDevice["10.77.0.12"].size(), robinTarnet.size()) << "an address was sent";
    EXPECT_EQ(byDevice["10.77.0.14"].size(), heronTarnet.size()) << "an address was sent";
    EXPECT_EQ(Names(robinTarnet), std::vector<std::string>{"SetNodeSettings"});
    ASSERT_EQ(Names(heronTarnet), std::vector<std::string>{"SetDmxPort"});
    EXPECT_EQ(diagnostics, wxString::Format("Program Port %X\nFill Output\n", port->m_portIndex));

    EXPECT_BYTES(robinTarnet[0].bytes, SetNodeSettingsBytes("FOH Robin", 2, 2, 0, 0));
    EXPECT_BYTES(heronTarnet[0].bytes, SetDmxPortOutputBytes(1, 0x0307));  // sACN 7

    PointerAway();
    const wxImage sent = PaintRackWindow(rack);
    EXPECT_EQ(CountRed(sent, ClientRectOf(rack, summary)), 0);
    EXPECT_EQ(CountRed(sent, ClientRectOf(rack, port)), 0);
    EXPECT_FALSE(robin->m_pendingChanges);
    EXPECT_FALSE(heron->m_pendingChanges);
}

TEST_F(ControlPanelLab, ExitClosesTheWindowAndNothingIsSentAfterIt)
{
    DeviceSimulator sim(lab.m_peer, "model=robin ip=10.77.0.12 devid=0x0C12\n");
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, 1); }, 8000));
    // The once-a-second poll keeps the record growing while the program runs.
    const size_t running = sim.Received().size();
    ASSERT_TRUE(RunLoopUntil([&] { return sim.Received().size() > running; }, 3000));

    lab.frame->PopEventHandler();  // the recorder must not outlive its window's stack
    user.Click(panel, panel->m_exitButton);
    ASSERT_TRUE(lab.WaitUntilDestroyed());
    const size_t atExit = sim.Received().size();
    RunLoopFor(2500);
    EXPECT_EQ(sim.Received().size(), atExit);
}

// The update control measures its caption at its first paint and grows: laid out by its
// first width it would reach into "Exit" and take a press on Exit's left edge.
TEST_F(ControlPanelLab, ExitsLeftEdgeClosesAndSendsNothingHeld)
{
    DeviceSimulator sim(lab.m_peer, "model=robin ip=10.77.0.12 devid=0x0C12\n");
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, 1); }, 8000));
    user.Click(panel, panel->m_updateControl->m_switch);
    ASSERT_FALSE(g_autoSend);
    LabNodeAt(rack, "10.77.0.12")->m_dmxPorts[0]->MarkChanged();

    lab.frame->PopEventHandler();  // the recorder must not outlive its window's stack
    const rkCanvasControl* exit = panel->m_exitButton;
    user.ClickAt(panel, wxPoint(exit->m_position.x + 1, exit->m_position.y + exit->m_size.y / 2));
    EXPECT_TRUE(lab.WaitUntilDestroyed());
    RunLoopFor(300);
    EXPECT_TRUE(SettingsByDevice(sim).empty()) << "Exit sent the held change";
}
