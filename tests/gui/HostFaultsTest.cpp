// The computer's own network changing under the running program: an interface that goes
// and comes back, none but loopback, more interfaces than the table takes.

#include "app/Globals.h"
#include "app/InterfaceTable.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "devices/BaseNode.h"
#include "net/UpdateSocket.h"
#include "support/DeviceSimulator.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/LabRack.h"
#include "support/OwnMainFrame.h"
#include "support/RackNodes.h"

#include <gtest/gtest.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <memory>

namespace
{
// Reports whether any text that DrawnTexts collects from the node equals the given text exactly; a
// longer text that merely contains it does not count.
bool Shows(rkBaseNode* node, const wxString& text)
{
    const std::vector<wxString> texts = DrawnTexts(node);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

wxString UnreachableText(const char* address)
{
    return wxString("Cannot reach this device (IP ") + address + "). Please check your IP settings!";
}
} // namespace

TEST(HostFaults, AnInterfaceThatGoesAndComesBackTakesItsDevicesAwayAndBack)
{
    LabFrame lab;
    ASSERT_TRUE(lab.ok());
    DeviceSimulator sim(lab.m_peer, "model=robin ip=10.77.0.12 devid=0x0C12\n");
    ASSERT_TRUE(sim.ok());
    rkRackPanel* rack = lab.frame->GetRackPanel();
    // The link is only taken down once the one simulated device has been read back, so RackNodes
    // has a node at index 0.
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, 1); }, 10000));
    rkBaseNode* robin = RackNodes(rack).at(0);
    const std::string link = lab.m_peer.localInterface();

    // With its only interface down, the program is expected to empty its address table and mark
    // the device unreachable within 3000 ms.
    ASSERT_TRUE(RunCommand("ip link set " + link + " down"));
    ASSERT_TRUE(RunLoopUntil([&] { return g_localAddresses.empty() && !robin->IsReachable(); },
                             3000));
    // With no local addresses there is nowhere to broadcast, so both broadcast lists must be empty
    // too.
    EXPECT_TRUE(g_broadcastTexts.empty());
    EXPECT_TRUE(g_updateSocket->m_broadcastTexts.empty());
    EXPECT_TRUE(Shows(robin, UnreachableText("10.77.0.12")));
    // LINK_LOST comes later than unreachability, hence the longer 8000 ms wait.
    ASSERT_TRUE(RunLoopUntil([&] { return robin->m_linkState == LINK_LOST; }, 8000));
    // Taken here so the wait after the link returns can demand a status request that is newer than
    // this count.
    const size_t statusRequests = sim.Received("GetNodeStatus").size();

    // The limited broadcast's route went with the link.
    ASSERT_TRUE(RunCommand("ip link set " + link + " up"));
    ASSERT_TRUE(RunCommand("ip route replace 255.255.255.255/32 dev " + link));
    // Its ports still count as read from before: wait for the table and a new read.
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            return robin->IsReachable() && robin->m_linkState == LINK_ALIVE &&
                   sim.Received("GetNodeStatus").size() > statusRequests &&
                   LabAllReadBack(rack, 1);
        },
        15000));
    // Once the link is back, the table holds exactly the lab's own address, and its subnet
    // broadcast is the only broadcast text.
    EXPECT_EQ(g_localAddresses, IPv4List{ParseIPv4(LabFrame::LOCAL)});
    ASSERT_EQ(g_updateSocket->m_broadcastTexts.size(), 1u);
    EXPECT_EQ(g_updateSocket->m_broadcastTexts[0], LabFrame::SUBNET_BROADCAST);
    EXPECT_TRUE(robin->IsReachable());
    EXPECT_FALSE(Shows(robin, UnreachableText("10.77.0.12")));
    EXPECT_EQ(RackNodes(rack).size(), 1u);
    // Field 0 of the status bar uses the singular form for a single device.
    EXPECT_EQ(lab.frame->GetStatusBar()->GetStatusText(0), "1 Item Detected");
}

TEST(HostFaults, WithOnlyLoopbackItWaitsAndFindsDevicesOnceALinkComes)
{
    OwnMainFrame own;
    // Two refreshes of the interface table and two polls with nowhere to go.
    RunLoopFor(2200);
    // After 2200 ms with no interface, the frame must still be among the top-level windows, that
    // is, still open.
    ASSERT_TRUE(wxTopLevelWindows.Find(own.frame));
    EXPECT_TRUE(g_localAddresses.empty());
    EXPECT_TRUE(g_broadcastTexts.empty());
    EXPECT_TRUE(own.Nodes().empty());
    EXPECT_EQ(own.StatusLine(), "0 Items Detected");
    EXPECT_FALSE(g_updateSocket->m_muted);

    // The link only appears after the frame is already running, so finding the device proves that
    // the interface table is refreshed while the program runs.
    PeerNamespace peer(std::string(LabFrame::LOCAL) + "/24", std::string(LabFrame::PEER) + "/24");
    ASSERT_TRUE(peer.ok());
    DeviceSimulator sim(peer, "model=robin ip=10.77.0.12 devid=0x0C12\n");
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(own.frame->GetRackPanel(), 1); }, 10000));
    EXPECT_EQ(own.StatusLine(), "1 Item Detected");
    EXPECT_TRUE(own.Nodes()[0]->IsReachable());
}

TEST(HostFaults, OfElevenInterfacesTheFirstTenAreUsedAndADeviceOnTheLastIsUnreachable)
{
    std::vector<std::unique_ptr<PeerNamespace>> links;
    for (int i = 1; i <= 11; ++i)
    {
        const std::string subnet = "10.60." + std::to_string(i) + ".";
        links.push_back(std::make_unique<PeerNamespace>(subnet + "1/24", subnet + "2/24"));
        // Streaming i tags a failure with the number of the link that could not be made.
        ASSERT_TRUE(links.back()->ok()) << i;
    }
    // The limited broadcast leaves by the last link made, subnet broadcasts by the first ten.
    DeviceSimulator first(*links.front(), "model=robin ip=10.60.1.12 devid=0x0112\n");
    DeviceSimulator last(*links.back(), "model=egret ip=10.60.11.12 devid=0x0B12\n");
    ASSERT_TRUE(first.ok() && last.ok());
    OwnMainFrame own;
    rkRackPanel* rack = own.frame->GetRackPanel();
    // The wait ends only once both devices are listed and the first one's query has finished.
    ASSERT_TRUE(RunLoopUntil(
        [&] { return own.Nodes().size() == 2 && LabNodeAt(rack, "10.60.1.12") &&
                     LabNodeAt(rack, "10.60.1.12")->m_queryStep == QUERY_IDLE; },
        10000));

    IPv4List expected;
    for (int i = 1; i <= 10; ++i)
        expected.push_back(ParseIPv4("10.60." + std::to_string(i) + ".1"));
    EXPECT_EQ(g_localAddresses, expected);
    // One broadcast text is expected for each of the ten table entries.
    EXPECT_EQ(g_updateSocket->m_broadcastTexts.size(), 10u);
    rkBaseNode* reachable = LabNodeAt(rack, "10.60.1.12");
    rkBaseNode* beyond = LabNodeAt(rack, "10.60.11.12");
    ASSERT_NE(beyond, nullptr);
    EXPECT_TRUE(reachable->IsReachable());
    // The device on the eleventh link is still listed, but it counts as unreachable.
    EXPECT_FALSE(beyond->IsReachable());
    EXPECT_TRUE(Shows(beyond, UnreachableText("10.60.11.12")));
    EXPECT_FALSE(Shows(reachable, UnreachableText("10.60.1.12")));
    // The status line may change after the nodes appear, so it is polled rather than read once.
    EXPECT_TRUE(RunLoopUntil([&] { return own.StatusLine() == "2 Items Detected"; }, 2000));
}
