// End to end: a user changes a device's network settings in the real window, with the
// mouse and the keyboard, and the simulated device takes the SetIpConfig and moves.

#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/Colours.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasIPTextControl.h"
#include "common/IPv4.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "ports/DMXPort.h"
#include "ports/EthernetPort.h"
#include "ports/EthernetPortDialog.h"
#include "support/DeviceSimulator.h"
#include "support/EventLoop.h"
#include "support/LabRack.h"
#include "support/LabFrame.h"
#include "support/OffScreen.h"
#include "support/RackNodes.h"
#include "support/UserActions.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <string>

namespace
{
// The default address of this MAC is 2.195.212.229.
const char* const kRobin = "model=robin ip=10.77.0.12 devid=0x0C12 mac=00:11:22:c3:d4:e5\n";

// SetIpConfig as a device receives it, written field by field.
Bytes SetIpConfig(const Bytes& identity, const Bytes& addressLsbFirst, const Bytes& maskLsbFirst)
{
    Bytes message = {
        'B', '-', 'N', 0x00,  // magic and its zero byte
        0x00, 0x88,           // opcode SetIpConfig
        0x00, 0x00,           // zero
    };
    message.insert(message.end(), identity.begin(), identity.end());  // device id, model
    message.insert(message.end(), {0x00, 0x00});                       // zero
    message.insert(message.end(), addressLsbFirst.begin(), addressLsbFirst.end());
    message.insert(message.end(), maskLsbFirst.begin(), maskLsbFirst.end());
    message.resize(282, 0x00);  // the rest is zero
    return message;
}

class NetworkEditing : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(lab.ok()); }

    rkRackPanel* Rack() { return lab.frame->GetRackPanel(); }

    // The one device of the rack once it is alive and read back, else null.
    rkBaseNode* WaitForReadBack()
    {
        const bool ready = RunLoopUntil(
            [&] {
                const std::vector<rkBaseNode*> nodes = RackNodes(Rack());
                return nodes.size() == 1 && nodes[0]->m_linkState == LINK_ALIVE &&
                       nodes[0]->m_queryStep == QUERY_IDLE;
            },
            8000);
        return ready ? RackNodes(Rack())[0] : nullptr;
    }

    rkEthernetPortDialog* OpenDialog()
    {
        return dynamic_cast<rkEthernetPortDialog*>(Rack()->m_root->m_dialog);
    }

    // Poll replies recorded since the recorder was last cleared, from that address.
    std::vector<Bytes> PollRepliesFrom(const char* address)
    {
        std::vector<Bytes> replies;
        for (const RecordedNetEvent& event : lab.recorder.events)
            if (event.id == ID_UPDATE_SOCKET && event.sender == ParseIPv4(address))
                replies.push_back(event.bytes);
        return replies;
    }

    // Every SetIpConfig the simulator took, once one has come; each must be these bytes.
    void ExpectSetIpConfigReceived(const DeviceSimulator& sim, const Bytes& expected)
    {
        ASSERT_TRUE(RunLoopUntil([&] { return !sim.Received("SetIpConfig").empty(); }, 3000));
        for (const SimulatedRequest& request : sim.Received("SetIpConfig"))
        {
            SCOPED_TRACE(request.device);
            EXPECT_BYTES(request.bytes, expected);
        }
    }

    void EraseField(const rkCanvasIPTextControl* field)
    {
        const size_t length = field->m_text.length();
        for (size_t i = 0; i < length; ++i)
            user.Key(WXK_BACK);
        ASSERT_EQ(field->m_text, "");
    }

    // The rack as the window shows it, any dialog on top, saved beside the tests.
    wxImage Snapshot(const wxString& name)
    {
        wxImage image = PaintRackWindow(Rack());
        SaveBesideTests(image, name + ".png");
        return image;
    }

    LabFrame lab;
    UserActions user;
};

// A field's fill, just inside its frame and above its text.
std::string FieldFill(const wxImage& picture, const rkCanvasControl* dialog,
                      const rkCanvasControl* field)
{
    return PixelAt(picture, dialog->m_position + field->m_position + wxPoint(2, 2));
}
} // namespace

TEST_F(NetworkEditing, SetToDefaultMovesTheDeviceWhichKeepsItsNode)
{
    // The default address lies on 2.0.0.0/8: give the computer a foot there too.
    ASSERT_TRUE(RunCommand("ip addr add 2.0.0.1/8 brd + dev " + lab.m_peer.localInterface()));
    DeviceSimulator sim(lab.m_peer, kRobin);
    ASSERT_TRUE(sim.ok());
    rkBaseNode* robin = WaitForReadBack();
    ASSERT_NE(robin, nullptr);

    user.Click(Rack(), robin->m_ethernetPort2);
    rkEthernetPortDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_port, robin->m_ethernetPort2);
    user.Click(Rack(), dialog->m_defaultButton);
    EXPECT_EQ(dialog->m_ipText->m_text, "2.195.212.229");
    EXPECT_EQ(dialog->m_maskText->m_text, "255.0.0.0");

    const wxImage picture = Snapshot("dialog-network");
    EXPECT_EQ(PixelAt(picture, dialog->m_position + wxPoint(10, 140)), "0,0,0");  // dialog fill
    EXPECT_EQ(FieldFill(picture, dialog, dialog->m_ipText), Rgb(ValidAddressColour()));
    EXPECT_EQ(FieldFill(picture, dialog, dialog->m_maskText), Rgb(ValidAddressColour()));

    lab.recorder.events.clear();
    user.Click(Rack(), dialog->m_okButton);
    EXPECT_EQ(Rack()->m_root->m_dialog, nullptr);
    ExpectSetIpConfigReceived(sim, SetIpConfig({0x0C, 0x12, 0x01, 0x03},  // Robin 0x0C12
                                               {229, 212, 195, 2},        // 2.195.212.229
                                               {0, 0, 0, 255}));          // 255.0.0.0

    // The device answers from its new address; the same node takes it and is reachable.
    ASSERT_TRUE(RunLoopUntil(
        [&] { return !PollRepliesFrom("2.195.212.229").empty() && robin->IsReachable(); }, 5000));
    const std::vector<rkBaseNode*> nodes = RackNodes(Rack());
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0], robin);
    EXPECT_EQ(robin->m_net.ipText, "2.195.212.229");
    EXPECT_EQ(robin->m_net.maskText, "255.0.0.0");
    EXPECT_FALSE(robin->m_net.netChanged);
    // Tarnet reaches it there: its settings are read back at the new address unasked.
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            for (const RecordedNetEvent& event : lab.recorder.events)
                if (event.id == ID_TARNET_SOCKET && event.sender == ParseIPv4("2.195.212.229"))
                    return true;
            return false;
        },
        5000));
    EXPECT_NE(WaitForReadBack(), nullptr);
}

TEST_F(NetworkEditing, MaskTypedWhilePollsKeepComingIsTheMaskSent)
{
    DeviceSimulator sim(lab.m_peer, kRobin);
    ASSERT_TRUE(sim.ok());
    rkBaseNode* robin = WaitForReadBack();
    ASSERT_NE(robin, nullptr);

    user.Click(Rack(), robin->m_ethernetPort2);
    rkEthernetPortDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    user.Click(Rack(), dialog->m_maskText);
    EraseField(dialog->m_maskText);
    user.Type("255.255.0.0");
    ASSERT_EQ(dialog->m_maskText->m_text, "255.255.0.0");

    // Over two seconds of polls: the rack polls once a second, and each poll brings three
    // replies (twice the limited broadcast, once the subnet's), each naming the old mask.
    lab.recorder.events.clear();
    ASSERT_TRUE(RunLoopUntil([&] { return PollRepliesFrom("10.77.0.12").size() >= 7; }, 6000));
    EXPECT_EQ(FormatIPv4(robin->m_net.mask), "255.255.255.0");
    EXPECT_EQ(FormatIPv4(robin->m_net.newMask), "255.255.0.0");

    user.Click(Rack(), dialog->m_okButton);
    ExpectSetIpConfigReceived(sim, SetIpConfig({0x0C, 0x12, 0x01, 0x03},  // Robin 0x0C12
                                               {12, 0, 77, 10},           // 10.77.0.12 as it was
                                               {0, 0, 255, 255}));        // 255.255.0.0 typed

    // The device itself now reports the typed mask (bytes 44-47 of its poll reply).
    lab.recorder.events.clear();
    const Bytes newMask = {255, 255, 0, 0};
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            for (const Bytes& reply : PollRepliesFrom("10.77.0.12"))
                if (reply.size() >= 48 && Bytes(reply.begin() + 44, reply.begin() + 48) == newMask)
                    return true;
            return false;
        },
        3000));
    EXPECT_EQ(robin->m_net.maskText, "255.255.0.0");
}

TEST_F(NetworkEditing, DeviceOnAForeignSubnetIsMovedByTheLimitedBroadcast)
{
    // The peer keeps only a foreign subnet, like a device set up on another network; it
    // still answers us over the link.
    const PeerNamespace& peer = lab.m_peer;
    ASSERT_TRUE(RunCommand(peer.Exec() + "ip addr del " + LabFrame::PEER + "/24 dev " +
                           peer.peerInterface()));
    ASSERT_TRUE(RunCommand(peer.Exec() + "ip route add default dev " + peer.peerInterface()));
    DeviceSimulator sim(peer, "model=egret ip=10.88.0.5 devid=0x0505\n");
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(lab.WaitForAddressTables());
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            const std::vector<rkBaseNode*> nodes = RackNodes(Rack());
            return nodes.size() == 1 && !nodes[0]->IsReachable();
        },
        8000));
    rkBaseNode* egret = RackNodes(Rack())[0];

    // Over the veil, the network settings are the one part still in reach.
    // Enabled from the start; the veil's paint disables the rest, so wait for that.
    ASSERT_TRUE(RunLoopUntil(
        [&] { return egret->m_ethernetPort2->m_enabled && !egret->m_summary->m_enabled; },
        3000));
    EXPECT_FALSE(egret->m_dmxPorts[0]->m_enabled);
    EXPECT_FALSE(egret->m_summary->m_enabled);
    user.Click(Rack(), egret->m_dmxPorts[0]);
    EXPECT_EQ(Rack()->m_root->m_dialog, nullptr);
    user.Click(Rack(), egret->m_ethernetPort2);
    rkEthernetPortDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    user.Click(Rack(), dialog->m_ipText);
    EraseField(dialog->m_ipText);
    user.Type("10.77.0.60");
    user.Click(Rack(), dialog->m_okButton);

    ExpectSetIpConfigReceived(sim, SetIpConfig({0x05, 0x05, 0x01, 0x09},  // Egret 0x0505
                                               {60, 0, 77, 10},           // 10.77.0.60
                                               {0, 255, 255, 255}));      // 255.255.255.0
    ASSERT_TRUE(RunLoopUntil(
        [&] { return !PollRepliesFrom("10.77.0.60").empty() && egret->IsReachable(); }, 5000));
    ASSERT_EQ(RackNodes(Rack()).size(), 1u);
    EXPECT_EQ(RackNodes(Rack())[0], egret);
    EXPECT_EQ(egret->m_net.ipText, "10.77.0.60");
}
