// End to end: after each kind of event the rack window shows what a whole repaint draws.

#include "app/ControlPanel.h"
#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasSwitch.h"
#include "common/Controls/CanvasSwitchAndButton.h"
#include "devices/BaseNode.h"
#include "ports/DMXPort.h"
#include "ports/DMXPortDialog.h"
#include "support/DeviceSimulator.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/LabRack.h"
#include "support/RackScreen.h"
#include "support/UserActions.h"

#include <gtest/gtest.h>

#include <string>


namespace
{
const char* const TWO_ROBINS = R"(
model=robin ip=10.77.0.12 devid=0x0C12 dmx1=out:artnet:0x01
model=robin ip=10.77.0.13 devid=0x0C13 dmx1=out:artnet:0x02
)";

const char* const THREE_ROBINS = R"(
model=robin ip=10.77.0.12 devid=0x0C12
model=robin ip=10.77.0.13 devid=0x0C13
model=robin ip=10.77.0.14 devid=0x0C14
)";

class RackRepaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lab.ok());
        panel = lab.frame->m_controlPanel;
        rack = lab.frame->GetRackPanel();
        lab.frame->SetClientSize(810, 760);  // the whole rack in view
    }
    void TearDown() override { g_autoSend = true; }

    void ClickSegment(rkCanvasSegementedControl* control, int index)
    {
        const wxPoint centre = UserActions::ClientPointOf(rack, control);
        const wxPoint corner = centre - wxPoint(control->m_size.x / 2, control->m_size.y / 2);
        const wxRect segment = control->SegmentRect(index);
        user.ClickAt(rack, corner + segment.GetPosition() +
                               wxPoint(segment.width / 2, segment.height / 2));
    }

    // Opens the port's dialog, picks the protocol and confirms.
    void ChooseProtocol(rkDMXPort* port, int protocol)
    {
        user.Click(rack, port);
        auto* dialog = dynamic_cast<rkDMXPortDialog*>(rack->m_root->m_dialog);
        ASSERT_NE(dialog, nullptr);
        ClickSegment(dialog->m_protocolControl, protocol);
        user.Click(rack, dialog->m_okButton);
        ASSERT_EQ(rack->m_root->m_dialog, nullptr);
    }

    // The window follows the read-back of the rack from the start.
    void ReadBack(DeviceSimulator& sim, size_t devices)
    {
        ASSERT_TRUE(sim.ok());
        ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, devices); }, 15000));
    }

    LabFrame lab;
    rkControlPanel* panel = nullptr;
    rkRackPanel* rack = nullptr;
    UserActions user;
};
} // namespace

// Held in the dialogs of two devices, then sent by "Update".
TEST_F(RackRepaint, DialogOkAndUpdateShowWhatAWholeRepaintDraws)
{
    DeviceSimulator sim(lab.m_peer, TWO_ROBINS);
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, 2); }, 10000));
    rkBaseNode* first = LabNodeAt(rack, "10.77.0.12");
    rkBaseNode* second = LabNodeAt(rack, "10.77.0.13");
    ASSERT_TRUE(first && second);
    const RackScreen screen(rack);
    user.Click(panel, panel->m_updateControl->m_switch);
    ASSERT_FALSE(g_autoSend);
    ChooseProtocol(first->m_dmxPorts[0], DmxPortSettings::PROTOCOL_SACN);
    ChooseProtocol(second->m_dmxPorts[0], DmxPortSettings::PROTOCOL_SACN);
    ASSERT_TRUE(screen.ShowsWholePaint("held"));
    EXPECT_GT(CountRed(screen.Shown(), ClientRectOf(rack, second->m_dmxPorts[0])), 30);

    user.Click(panel, panel->m_updateControl->m_button);
    // Only the held port of each: the untouched ones are not sent again.
    ASSERT_TRUE(RunLoopUntil([&] { return sim.Received("SetDmxPort").size() >= 2; }, 3000));
    EXPECT_EQ(sim.Received("SetDmxPort").size(), 2u);
    EXPECT_TRUE(screen.ShowsWholePaint("sent"));
}

// The tick asks for a repaint of one device; "Update" is pressed before that paint
// comes. The paint of the one device must not take the other devices' repaint with it.
TEST_F(RackRepaint, UpdateBetweenATickAndItsPaintIsRepainted)
{
    DeviceSimulator sim(lab.m_peer, THREE_ROBINS);
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, 3); }, 10000));
    rkBaseNode* first = LabNodeAt(rack, "10.77.0.12");
    rkBaseNode* last = LabNodeAt(rack, "10.77.0.14");
    ASSERT_TRUE(first && last);
    const RackScreen screen(rack);
    g_autoSend = false;
    last->m_dmxPorts[0]->MarkChanged();
    ASSERT_TRUE(screen.ShowsWholePaint("held"));

    first->Refresh();  // as any reply handled for it does
    wxTimerEvent tick(rack->m_timer);
    rack->OnTimer(tick);
    panel->OnControlPressed(panel->m_updateControl->m_button);
    rack->Update();  // the paint the tick asked for comes now
    EXPECT_FALSE(last->m_dmxPorts[0]->m_changed);
    EXPECT_TRUE(screen.ShowsWholePaint("sent"));
    EXPECT_EQ(CountRed(screen.Shown(), ClientRectOf(rack, last->m_dmxPorts[0])), 0);
}

// Under load the replies of other devices are handled between a tick and its paint. The
// tick asked for the bands of the first and the last device; "Update" then sends the held
// ports of the two below the first. The paint's box spans the middle device, its clip does
// not: the middle device must still be repainted within the next tick.
TEST_F(RackRepaint, AHeldDeviceBetweenTwoBandsOfOnePaintIsRepainted)
{
    DeviceSimulator sim(lab.m_peer, THREE_ROBINS);
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, 3); }, 10000));
    rkBaseNode* first = LabNodeAt(rack, "10.77.0.12");
    rkBaseNode* middle = LabNodeAt(rack, "10.77.0.13");
    rkBaseNode* last = LabNodeAt(rack, "10.77.0.14");
    ASSERT_TRUE(first && middle && last);
    const RackScreen screen(rack);
    user.Click(panel, panel->m_updateControl->m_switch);
    ASSERT_FALSE(g_autoSend);
    ChooseProtocol(middle->m_dmxPorts[0], DmxPortSettings::PROTOCOL_SACN);
    ChooseProtocol(last->m_dmxPorts[0], DmxPortSettings::PROTOCOL_SACN);
    ASSERT_TRUE(screen.ShowsWholePaint("held"));
    // At rest: the universe map has followed the held changes (a change of the map repaints
    // the whole window) and nothing else waits for its paint.
    wxTimerEvent tick(rack->m_timer);
    first->Refresh();
    rack->OnTimer(tick);
    rack->Update();

    first->Refresh();  // as replies handled for them do
    last->Refresh();
    rack->OnTimer(tick);
    panel->OnControlPressed(panel->m_updateControl->m_button);
    rack->Update();  // the paint the tick asked for
    ASSERT_FALSE(middle->m_dmxPorts[0]->m_changed);
    // One more tick and its paint, and no wait: no later repaint may heal the picture.
    rack->OnTimer(tick);
    rack->Update();
    EXPECT_TRUE(screen.ShowsWholePaint("sent", 0));
    EXPECT_EQ(CountRed(screen.Shown(), ClientRectOf(rack, middle->m_dmxPorts[0])), 0);
}

TEST_F(RackRepaint, IdNumberFromTheArtPollReplyIsShown)
{
    const RackScreen screen(rack);
    DeviceSimulator sim(lab.m_peer, "model=robin ip=10.77.0.12 devid=0x0C12 id=12\n");
    ReadBack(sim, 1);
    ASSERT_EQ(LabNodeAt(rack, "10.77.0.12")->m_id, 12);
    EXPECT_TRUE(screen.ShowsWholePaint("id"));
}

namespace
{
// The third module lies beyond the margin a repaint of its host reaches.
const std::string MODULAR_SWITCH =
    "model=condor ip=10.77.0.21 devid=0x1521 id=121 switchports=10 modules=2/2/2 dmx3.2=out:sacn:7";
} // namespace

TEST_F(RackRepaint, ModulePortsReadThroughTheHostAreShown)
{
    const RackScreen screen(rack);
    // Late answers: the module is in the window before its ports are read.
    DeviceSimulator sim(lab.m_peer, MODULAR_SWITCH + " delay=200\n");
    ReadBack(sim, 1);
    EXPECT_TRUE(screen.ShowsWholePaint("module ports"));
}

TEST_F(RackRepaint, ModulesAreVeiledWithTheirLostHost)
{
    DeviceSimulator sim(lab.m_peer, MODULAR_SWITCH + "\n");
    ReadBack(sim, 1);
    const RackScreen screen(rack);
    rkBaseNode* host = LabNodeAt(rack, "10.77.0.21");
    sim.ToggleSilence();
    ASSERT_TRUE(RunLoopUntil([&] { return host->m_linkState == LINK_LOST; }, 8000));
    EXPECT_TRUE(screen.ShowsWholePaint("host lost"));
    sim.ToggleSilence();
    ASSERT_TRUE(RunLoopUntil([&] { return host->m_linkState == LINK_ALIVE; }, 3000));
    EXPECT_TRUE(screen.ShowsWholePaint("host back"));
}
