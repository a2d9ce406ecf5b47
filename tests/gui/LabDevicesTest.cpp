// End to end: the real program against simulated devices in a peer namespace.

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "devices/BaseNode.h"
#include "devices/Condor.h"
#include "devices/Finch.h"
#include "devices/Heron.h"
#include "devices/Kite.h"
#include "devices/Osprey.h"
#include "devices/Plover.h"
#include "devices/Robin.h"
#include "ports/DMXPort.h"
#include "ports/EthernetPort.h"
#include "support/DeviceSimulator.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/LabRack.h"
#include "support/OffScreen.h"
#include "support/RackNodes.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/statusbr.h>

#include <typeindex>

namespace
{
const char* const ALL_MODELS = R"(
model=finch  ip=10.77.0.11 devid=0x0B11 id=11 dmx1=out:artnet:0x05
model=robin  ip=10.77.0.12 devid=0x0C12 id=12 name="FOH Robin" dmx1=out:artnet:0x01 dmx2=off dmx3=in:sacn:12
model=tern   ip=10.77.0.13 devid=0x0D13 id=13
model=heron  ip=10.77.0.14 devid=0x0E14 id=14 lock=locked display=1min dmx5=in:shownet:5
model=lark   ip=10.77.0.15 devid=0x0F15 id=15
model=egret  ip=10.77.0.16 devid=0x1016 id=16
model=osprey ip=10.77.0.17 devid=0x1117 id=17
model=kite   ip=10.77.0.18 devid=0x1218 id=18 dmx4=out:shownet:9
model=plover ip=10.77.0.19 devid=0x1319 id=119 sw2=normal:10 sw5=loop:6 sw6=loop:5
model=petrel ip=10.77.0.20 devid=0x1420 id=120
model=condor ip=10.77.0.21 devid=0x1521 id=121 switchports=10 modules=2/0
model=0x2024 ip=10.77.0.22 devid=0x1622 id=122 switchports=18 modules=1
)";

// Each test gets a fresh LabFrame, so the window, the rack and the peer namespace are rebuilt and
// no node carries over from one test to the next.
class LabDevices : public ::testing::Test
{
protected:
    // A failed lab stops the test here, before any simulator starts, instead of failing later with
    // timeouts that do not say why.
    void SetUp() override { ASSERT_TRUE(lab.ok()); }

    // Nodes, NodeAt and AllReadBack all look at the frame's rack panel, so they see exactly what
    // the window holds at the moment they are called.
    std::vector<rkBaseNode*> Nodes() { return RackNodes(lab.frame->GetRackPanel()); }

    rkBaseNode* NodeAt(const char* address)
    {
        return LabNodeAt(lab.frame->GetRackPanel(), address);
    }

    // The count is passed in so the wait can end only once that many devices are on the rack, not
    // as soon as whatever nodes exist so far are read.
    bool AllReadBack(size_t devices) { return LabAllReadBack(lab.frame->GetRackPanel(), devices); }

    // One line per node, for failure messages.
    std::string Describe()
    {
        std::string text;
        // A node without a host prints "-", so modules stand apart from nodes found on the
        // network.
        for (rkBaseNode* node : Nodes())
            text += std::string(node->m_net.ipText.utf8_str()) + " " +
                    typeid(*node).name() + " step " + std::to_string(node->m_queryStep) +
                    " link " + std::to_string(node->m_linkState) + " hosted by " +
                    (node->m_host ? std::string(node->m_host->m_net.ipText.utf8_str()) : "-") +
                    "\n";
        return text;
    }

    // Paints the rack off screen, saves it beside the tests, returns the pixels.
    wxImage Snapshot(const wxString& name)
    {
        rkRackPanel* rack = lab.frame->GetRackPanel();
        // The height comes from the virtual size rather than the client size, so rows scrolled out
        // of view are in the picture too.
        const wxSize size(rack->GetClientSize().GetWidth(), rack->GetVirtualSize().GetHeight());
        wxBitmap bitmap(size, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(rack->GetBackgroundColour()));
            dc.Clear();
            wxGraphicsContext* gc = wxGraphicsContext::Create(dc);
            rack->PaintCanvas(gc);
            // The graphics context is deleted while the DC still exists, so its drawing reaches
            // the bitmap.
            delete gc;
        }
        wxImage image = bitmap.ConvertToImage();
        SaveBesideTests(image, name + ".png");
        return image;
    }

    LabFrame lab;
};

// Counts strongly red and green but weakly blue pixels; a warning sign of a few hundred such
// pixels clears the threshold used below.
int CountYellow(const wxImage& image)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) > 170 && image.GetBlue(x, y) < 90)
                ++count;
    return count;
}
} // namespace

TEST_F(LabDevices, EveryModelAppearsAsItsClassAndIsReadBack)
{
    DeviceSimulator devices(lab.m_peer, ALL_MODELS);
    ASSERT_TRUE(devices.ok());
    // Sixty seconds allows twelve devices to be found and walked through their queries; on
    // timeout, Describe shows which node is stuck and at which step.
    ASSERT_TRUE(RunLoopUntil([&] { return AllReadBack(12); }, 60000)) << Describe();

    const std::pair<const char*, std::type_index> classes[] = {
        {"10.77.0.11", typeid(rkFinch)},  {"10.77.0.12", typeid(rkRobin)},
        {"10.77.0.14", typeid(rkHeron)},  {"10.77.0.17", typeid(rkOsprey)},
        {"10.77.0.18", typeid(rkKite)},   {"10.77.0.19", typeid(rkPlover)},
        {"10.77.0.21", typeid(rkCondor)}, {"10.77.0.22", typeid(rkCondor)},
    };
    for (const auto& [address, type] : classes)
    {
        SCOPED_TRACE(address);
        rkBaseNode* node = NodeAt(address);
        ASSERT_NE(node, nullptr);
        // Compared through type_index so that a subclass does not count as its base.
        EXPECT_EQ(std::type_index(typeid(*node)), type);
    }

    // Settings read back from the devices.
    rkBaseNode* finch = NodeAt("10.77.0.11");
    EXPECT_EQ(finch->m_dmxPorts[0]->m_settings.direction, DmxPortSettings::DIRECTION_OUTPUT);
    EXPECT_EQ(finch->m_dmxPorts[0]->GetUniverseText(), "A 0-5");
    rkBaseNode* robin = NodeAt("10.77.0.12");
    EXPECT_EQ(robin->m_settings.name, "FOH Robin");
    EXPECT_EQ(robin->m_id, 12);
    EXPECT_EQ(robin->m_dmxPorts[1]->m_settings.direction, DmxPortSettings::DIRECTION_DISABLED);
    EXPECT_EQ(robin->m_dmxPorts[2]->m_settings.direction, DmxPortSettings::DIRECTION_INPUT);
    EXPECT_EQ(robin->m_dmxPorts[2]->GetUniverseText(), "S 12");
    rkBaseNode* heron = NodeAt("10.77.0.14");
    EXPECT_TRUE(heron->m_settings.locked);
    EXPECT_EQ(heron->m_settings.displayMode, 5);
    // The device was set up with universe 5 and this text reads 6.
    EXPECT_EQ(heron->m_dmxPorts[4]->GetUniverseText(), "N 6");  // shown one up
    EXPECT_FALSE(NodeAt("10.77.0.18")->m_hidden);  // shown by its first status
    EXPECT_EQ(NodeAt("10.77.0.19")->m_id, 119);
    EXPECT_EQ(NodeAt("10.77.0.22")->m_switchPortCount, 18);

    // The modular switch made its module and walked its ports 16 and 17.
    std::vector<rkBaseNode*> modules;
    // Modules are recognised by their host pointer; m_host is null for nodes found directly.
    for (rkBaseNode* node : Nodes())
        if (node->m_host == NodeAt("10.77.0.21"))
            modules.push_back(node);
    // modules=2/0 leads to exactly one module node here.
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(modules[0]->m_linkState, LINK_HOSTED);
    EXPECT_EQ(modules[0]->m_dmxPorts[0]->m_portIndex, 16);
    EXPECT_EQ(modules[0]->m_dmxPorts[1]->m_settings.direction, DmxPortSettings::DIRECTION_OUTPUT);

    // Counted when each device was added: the two models that start hidden are left
    // out of their own addition, and modules are never added by discovery.
    long counted = 0;
    // The status text starts with the count, for example "11 Items Detected" parses to 11, and the
    // whole text must then match ItemCountText(11).
    const wxString status = lab.frame->GetStatusBar()->GetStatusText(0);
    ASSERT_TRUE(status.BeforeFirst(' ').ToLong(&counted)) << status;
    EXPECT_EQ(status, ItemCountText(counted));
    EXPECT_GE(counted, 10);
    EXPECT_LE(counted, 12);
    // Saved only for people to look at; no pixel is checked.
    Snapshot("lab-all-models");
}

TEST_F(LabDevices, SilentDeviceTurnsLostAndComesBackAndIsReadAgain)
{
    DeviceSimulator devices(lab.m_peer, "model=robin ip=10.77.0.12 devid=0x0C12\n");
    ASSERT_TRUE(devices.ok());
    ASSERT_TRUE(RunLoopUntil([&] { return AllReadBack(1); }, 8000)) << Describe();
    rkBaseNode* robin = NodeAt("10.77.0.12");

    // The simulator stops answering, so the app's requests go unanswered until the device turns
    // lost.
    devices.ToggleSilence();
    ASSERT_TRUE(RunLoopUntil([&] { return robin->m_linkState == LINK_LOST; }, 8000));
    Snapshot("lab-lost");
    // Taken while the device is silent, so the comparison at the end proves that the status was
    // asked for again after it came back.
    const size_t statusRequests = devices.Received("GetNodeStatus").size();
    devices.ToggleSilence();
    ASSERT_TRUE(RunLoopUntil([&] { return robin->m_linkState == LINK_ALIVE; }, 3000));
    // What it reported before it was lost may no longer hold.
    EXPECT_TRUE(RunLoopUntil([&] { return AllReadBack(1); }, 8000)) << Describe();
    EXPECT_GT(devices.Received("GetNodeStatus").size(), statusRequests);
    // The device that came back is matched to its old node instead of being added a second time.
    EXPECT_EQ(Nodes().size(), 1u);
    EXPECT_EQ(lab.frame->GetStatusBar()->GetStatusText(0), "1 Item Detected");
}

TEST_F(LabDevices, DeviceOnAForeignSubnetIsDrawnUnreachable)
{
    DeviceSimulator devices(lab.m_peer, "model=egret ip=10.88.0.5 devid=0x0505\n");
    ASSERT_TRUE(devices.ok());
    // This waits only for the node to exist, since a device the app cannot reach might never
    // finish being read back.
    ASSERT_TRUE(RunLoopUntil([&] { return Nodes().size() == 1; }, 8000));
    rkBaseNode* egret = Nodes()[0];
    EXPECT_EQ(egret->m_net.ipText, "10.88.0.5");
    EXPECT_GT(CountYellow(Snapshot("lab-unreachable")), 500) << "no warning sign drawn";
    EXPECT_FALSE(egret->IsReachable());
    // The DMX ports are disabled while the second Ethernet port stays enabled.
    EXPECT_FALSE(egret->m_dmxPorts[0]->m_enabled);
    EXPECT_TRUE(egret->m_ethernetPort2->m_enabled) << "the way to fix its address";
}

TEST_F(LabDevices, DeviceMovedToANewAddressKeepsItsNode)
{
    DeviceSimulator devices(lab.m_peer, "model=robin ip=10.77.0.12 devid=0x0C12\n");
    ASSERT_TRUE(devices.ok());
    ASSERT_TRUE(RunLoopUntil([&] { return AllReadBack(1); }, 8000)) << Describe();
    rkBaseNode* robin = NodeAt("10.77.0.12");

    // Only the new address is set; SendNetworkSettings applies it, and ipText shows it at once,
    // before the device has answered.
    robin->m_net.newIp = ParseIPv4("10.77.0.50");
    robin->SendNetworkSettings();
    EXPECT_EQ(robin->m_net.ipText, "10.77.0.50");
    // Cleared so that only packets sent after the move count as heard from the new address.
    lab.recorder.events.clear();
    const auto heardFrom = [&](int socket) {
        for (const RecordedNetEvent& event : lab.recorder.events)
            if (event.id == socket && event.sender == ParseIPv4("10.77.0.50"))
                return true;
        return false;
    };
    // The update socket hears from the device first; Tarnet traffic from the new address then
    // shows the settings being read there again.
    ASSERT_TRUE(RunLoopUntil([&] { return heardFrom(ID_UPDATE_SOCKET); }, 5000));
    // Read again there without being asked: its status comes from the new address.
    ASSERT_TRUE(RunLoopUntil([&] { return heardFrom(ID_TARNET_SOCKET) && AllReadBack(1); }, 5000));
    EXPECT_EQ(Nodes().size(), 1u);
    // Same pointer: the node is kept and a new one is not built.
    EXPECT_EQ(Nodes()[0], robin);
}
