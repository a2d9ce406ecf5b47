/*
 * Tests the rack-line parser. ParseDeviceLine turns one line of key=value fields into a
 * DeviceState, filling model defaults for whatever the line omits. CheckRack then checks parsed
 * devices against each other. Every refused line must also leave a non-empty error.
 */
#include "Rack.h"

#include <gtest/gtest.h>

namespace devsim {
namespace {

// model takes a hex code as well as a name, and a trailing comma after a value is accepted. Words
// map to codes: lock=locked gives 2 and display=1min gives 5. Universes become codes with the
// protocol in the high byte, as sacn:7 gives 0x0307.
TEST(Rack, ParsesFieldsOfOneDevice)
{
    DeviceState state;
    std::string error;
    ASSERT_TRUE(ParseDeviceLine("model=0x0108, ip=10.99.0.15 mask=255.255.0.0 name=\"FOH Lark\" devid=0x2A "
                                "id=305 mac=02:10:20:30:40:50 lock=locked display=1min dmx3=in:sacn:7:0x10 "
                                "dmx4=out:shownet:1 dmx5=off delay=200 ignore=ArtPoll",
                                state, error))
        << error;
    EXPECT_EQ(state.modelCode, 0x0108);
    EXPECT_EQ(state.mask, 0xFFFF0000u);
    EXPECT_EQ(state.name, "FOH Lark");
    EXPECT_EQ(state.deviceId, 0x2A);
    EXPECT_EQ(state.idNumber, 305);
    EXPECT_EQ(state.mac[5], 0x50);
    EXPECT_EQ(state.lockCode, 2);
    EXPECT_EQ(state.displayCode, 5);
    // dmxN is 1-based, so dmx3 fills dmxPorts[2]. Its fourth part, 0x10, becomes the options word.
    EXPECT_EQ(state.dmxPorts[2], (DmxPortConfig{kInput, 0x0307, 0x10}));
    EXPECT_EQ(state.dmxPorts[3].universeCode, 0x0100);  // ShowNet universe 1
    EXPECT_EQ(state.dmxPorts[4].direction, kDisabled);
    EXPECT_EQ(state.dmxPorts[9].direction, kInput);     // the Lark's last two ports are inputs
    EXPECT_EQ(state.faults.delayMs, 200);
    EXPECT_EQ(state.faults.ignore.count("ArtPoll"), 1u);
}

// modules=8/0/4 sets the port count of each slot in order, and dmx3.2 addresses slot 3, port 2,
// which is modules[2][1]. sw17=trunk reads back as kRoleLoop, and sw3=normal:20:100 gives VLAN 20
// with speed code 2.
TEST(Rack, ParsesTheModularSwitch)
{
    DeviceState state;
    std::string error;
    ASSERT_TRUE(ParseDeviceLine("model=condor ip=10.99.0.21 switchports=18 modules=8/0/4 dmx3.2=in:artnet:0x40 "
                                "sw1=loop:2 sw2=loop:1 sw3=normal:20:100 sw17=trunk",
                                state, error))
        << error;
    EXPECT_EQ(state.switchPorts.size(), 18u);
    EXPECT_EQ(state.modules[0].size(), 8u);
    EXPECT_EQ(state.modules[2][1], (DmxPortConfig{kInput, 0x0240, 0}));
    EXPECT_EQ(state.switchPorts[0].loopPartner, 2);
    EXPECT_EQ(state.switchPorts[2].vlan, 20);
    EXPECT_EQ(state.switchPorts[2].speed, 2);
    EXPECT_EQ(state.switchPorts[16].role, kRoleLoop);
}

TEST(Rack, RejectsBadLines)
{
    const char* const lines[] = {
        "ip=10.99.0.11",                                  // no model
        "model=robin",                                    // no address
        "model=0x0999 ip=10.99.0.11",                     // unknown model code
        "model=robin ip=10.99.0.11 dmx4=out",             // the Robin has three ports
        "model=robin ip=10.99.0.11 dmx1=out:artnet:256",  // Art-Net universes end at 255
        "model=robin ip=10.99.0.11 sw1=normal",           // a node has no switch ports
        "model=plover ip=10.99.0.11 modules=2",           // modules belong to the modular switch
        "model=condor ip=10.99.0.11 switchports=12",
        "model=condor ip=10.99.0.11 modules=2 dmx1.3=out",
        "model=robin ip=10.99.0.11 ignore=Nonsense",
        "model=robin ip=10.99.0.11 name=\"unclosed",
        "model=robin ip=10.99.0.11 colour=red",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        DeviceState state;
        std::string error;
        EXPECT_FALSE(ParseDeviceLine(line, state, error));
        // A refusal must always say why, never fail silently.
        EXPECT_FALSE(error.empty());
    }
}

// Both lines parse on their own, yet CheckRack must refuse the pair because they share devid=5,
// even though their addresses differ.
TEST(Rack, RefusesTwoDevicesWithOneIdentity)
{
    std::vector<DeviceState> devices(2);
    std::string error;
    ASSERT_TRUE(ParseDeviceLine("model=robin ip=10.99.0.11 devid=5", devices[0], error));
    ASSERT_TRUE(ParseDeviceLine("model=robin ip=10.99.0.12 devid=5", devices[1], error));
    EXPECT_FALSE(CheckRack(devices, error));
}

}  // namespace
}  // namespace devsim
