// End to end: a wanted rack applied over the real sockets to patchdesk-devsim in a peer
// namespace; the simulator takes exactly the differences, and a fresh read-back shows them.

#include "app/LiveRack.h"
#include "app/MainFrame.h"
#include "app/RackApply.h"
#include "app/RackPanel.h"
#include "devices/BaseNode.h"
#include "support/DeviceSimulator.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/LabRack.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
const char* const RACK = R"(
model=robin  ip=10.77.0.12 devid=0x0C12 id=12 name="FOH Robin" dmx1=out:artnet:0x01 dmx2=off dmx3=in:sacn:12
model=plover ip=10.77.0.19 devid=0x1319 id=119 sw2=normal:10 sw5=loop:6 sw6=loop:5
model=condor ip=10.77.0.21 devid=0x1521 id=121 switchports=10 modules=2/0/1
)";
constexpr size_t DEVICES = 3;
constexpr int READ_BACK_MS = 30000;  // the sanitizer build is several times slower

rkBaseNode* NodeOf(rkRackPanel* rack, const HardwareAddress& mac)
{
    for (rkBaseNode* node : rack->Nodes())
        if (!node->m_host && std::equal(mac.begin(), mac.end(), node->m_net.mac))
            return node;
    return nullptr;
}

// Devices join the rack in the order their replies arrived.
template <typename Rack> auto& ByModel(Rack& rack, int model)
{
    return *std::find_if(rack.devices.begin(), rack.devices.end(),
                         [model](const SavedDevice& device) { return device.model == model; });
}

constexpr int ROBIN = 0x0103;
constexpr int PLOVER = 0x0318;
constexpr int CONDOR = 0x0319;
}  // namespace

TEST(RackApplyLab, TheSimulatorTakesExactlyTheDifferencesAndReadsBackAsWanted)
{
    LabFrame lab;
    ASSERT_TRUE(lab.ok());
    DeviceSimulator devices(lab.m_peer, RACK);
    ASSERT_TRUE(devices.ok());
    rkRackPanel* rack = lab.frame->GetRackPanel();
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, DEVICES); }, READ_BACK_MS));

    SavedRack wanted = LiveRack(rack->Nodes());
    ASSERT_EQ(wanted.devices.size(), DEVICES);
    SavedDevice& robin = ByModel(wanted, ROBIN);
    robin.node->name = "Stage Left";
    robin.dmxPorts[1].settings = {DmxPortSettings::DIRECTION_OUTPUT, DmxPortSettings::PROTOCOL_SACN,
                                  77, 0};
    SavedDevice& plover = ByModel(wanted, PLOVER);
    plover.switchPorts[1].settings.vlan = 42;
    SavedDevice& condor = ByModel(wanted, CONDOR);
    ASSERT_EQ(condor.modules.size(), 2u);
    condor.modules[1].dmxPorts[0].settings = {DmxPortSettings::DIRECTION_INPUT,
                                              DmxPortSettings::PROTOCOL_ARTNET, 0x33, 0};

    for (const SavedDevice& device : wanted.devices)
        EXPECT_TRUE(ApplySavedDevice(*NodeOf(rack, device.mac), device));

    // One port of the node and one of the module; the rest was as wanted already.
    ASSERT_TRUE(RunLoopUntil([&] { return devices.Received("SetDmxPort").size() >= 2; }, 5000));
    ASSERT_TRUE(
        RunLoopUntil([&] { return devices.Received("SetSwitchSettings").size() >= 1; }, 5000));
    ASSERT_TRUE(
        RunLoopUntil([&] { return devices.Received("SetNodeSettings").size() >= 1; }, 5000));
    EXPECT_EQ(devices.Received("SetDmxPort").size(), 2u);
    EXPECT_EQ(devices.Received("SetNodeSettings").size(), 1u);
    EXPECT_EQ(devices.Received("SetIpConfig").size(), 0u);

    for (rkBaseNode* node : rack->Nodes())
        node->ReadAgain();
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, DEVICES); }, READ_BACK_MS));
    const SavedRack read = LiveRack(rack->Nodes());
    ASSERT_EQ(read.devices.size(), DEVICES);
    EXPECT_EQ(ByModel(read, ROBIN).node, robin.node);
    EXPECT_EQ(ByModel(read, ROBIN).dmxPorts[1].settings, robin.dmxPorts[1].settings);
    EXPECT_EQ(ByModel(read, PLOVER).switchPorts[1].settings, plover.switchPorts[1].settings);
    ASSERT_EQ(ByModel(read, CONDOR).modules.size(), 2u);
    EXPECT_EQ(ByModel(read, CONDOR).modules[1].dmxPorts[0].settings,
              condor.modules[1].dmxPorts[0].settings);
}
