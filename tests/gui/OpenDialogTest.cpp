// End to end: what an open dialog shows is the user's. A re-read arriving meanwhile leaves
// it, "Update" leaves it out, and OK sends what the dialog showed.

#include "app/ControlPanel.h"
#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasSwitch.h"
#include "common/Controls/CanvasSwitchAndButton.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "ports/DMXPort.h"
#include "ports/DMXPortDialog.h"
#include "ports/GlobalSettingsDialog.h"
#include "support/DeviceSimulator.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/LabRack.h"
#include "support/NodeSettingsBytes.h"
#include "support/UserActions.h"

#include <gtest/gtest.h>

namespace
{
const char* const ROBIN =
    "model=robin ip=10.77.0.12 devid=0x0C12 name=Desk lock=unlocked display=5s "
    "dmx1=out:artnet:0x01\n";

class OpenDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lab.ok());
        ASSERT_TRUE(sim.ok());
        rack = lab.frame->GetRackPanel();
        ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, 1); }, 8000));
        robin = LabNodeAt(rack, "10.77.0.12");
    }
    void TearDown() override { g_autoSend = true; }

    // The device is read again, as when it comes back or moves, and answers with what
    // it holds.
    void ReadAgain()
    {
        const size_t asked = sim.Received("GetDmxPortStatus").size();
        robin->StartQuery();
        ASSERT_TRUE(RunLoopUntil(
            [&] {
                return robin->m_queryStep == QUERY_IDLE &&
                       sim.Received("GetDmxPortStatus").size() >= asked + 3;
            },
            5000));
    }

    rkDMXPortDialog* OpenPortAndChooseSacn()
    {
        user.Click(rack, robin->m_dmxPorts[0]);
        auto* dialog = dynamic_cast<rkDMXPortDialog*>(rack->m_root->m_dialog);
        if (!dialog)
            return nullptr;
        rkCanvasSegementedControl* protocols = dialog->m_protocolControl;
        const wxPoint centre = UserActions::ClientPointOf(rack, protocols);
        const wxRect sacn = protocols->SegmentRect(DmxPortSettings::PROTOCOL_SACN);
        user.ClickAt(rack, centre - wxPoint(protocols->m_size.x / 2, protocols->m_size.y / 2) +
                               sacn.GetPosition() + wxPoint(sacn.width / 2, sacn.height / 2));
        return dialog;
    }

    // The universe codes of the SetDmxPort requests for port 1, in order.
    std::vector<int> PortOneCodes()
    {
        std::vector<int> codes;
        for (const SimulatedRequest& request : sim.Received("SetDmxPort"))
            if (request.bytes.at(8) == 0)
                codes.push_back(request.bytes.at(12) << 8 | request.bytes.at(13));
        return codes;
    }

    LabFrame lab;
    DeviceSimulator sim{lab.m_peer, ROBIN};
    rkRackPanel* rack = nullptr;
    rkBaseNode* robin = nullptr;
    UserActions user;
};
} // namespace

TEST_F(OpenDialog, PortReReadWhileOpenSendsTheUsersChoiceAtOk)
{
    rkDMXPortDialog* dialog = OpenPortAndChooseSacn();
    ASSERT_NE(dialog, nullptr);
    ReadAgain();
    ASSERT_EQ(rack->m_root->m_dialog, dialog);
    user.Click(rack, dialog->m_okButton);
    EXPECT_EQ(PortOneCodes(), std::vector<int>{0x0301});  // sACN 1, as the dialog showed
}

TEST_F(OpenDialog, NodeSettingsReReadWhileOpenSendTheUsersChoiceAtOk)
{
    user.Click(rack, robin->m_summary);
    auto* dialog = dynamic_cast<rkGlobalSettingsDialog*>(rack->m_root->m_dialog);
    ASSERT_NE(dialog, nullptr);
    user.Click(rack, dialog->m_lockSwitch);
    ReadAgain();
    user.Click(rack, dialog->m_okButton);
    const std::vector<SimulatedRequest> sent = sim.Received("SetNodeSettings");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_BYTES(sent[0].bytes, SetNodeSettingsBytes("Desk", 2, 2, 0, 0));  // locked
}

// "Update" while the dialog is open leaves the open port out; its OK holds it for the
// next "Update".
TEST_F(OpenDialog, UpdateLeavesTheOpenPortOutUntilItsOk)
{
    rkControlPanel* panel = lab.frame->m_controlPanel;
    user.Click(panel, panel->m_updateControl->m_switch);
    ASSERT_FALSE(g_autoSend);
    robin->m_dmxPorts[1]->MarkChanged();
    rkDMXPortDialog* dialog = OpenPortAndChooseSacn();
    ASSERT_NE(dialog, nullptr);
    user.Click(panel, panel->m_updateControl->m_button);
    // The held port 2 goes; the open port 1 and the untouched port 3 do not.
    ASSERT_TRUE(RunLoopUntil([&] { return sim.Received("SetDmxPort").size() == 1; }, 3000));
    EXPECT_TRUE(PortOneCodes().empty()) << "the half-made choice went out";

    user.Click(rack, dialog->m_okButton);
    EXPECT_TRUE(robin->m_dmxPorts[0]->m_changed);
    user.Click(panel, panel->m_updateControl->m_button);
    ASSERT_TRUE(RunLoopUntil([&] { return !PortOneCodes().empty(); }, 3000));
    EXPECT_EQ(PortOneCodes(), std::vector<int>{0x0301});
}
