// A saved rack turned into the facts the rack shows: every port the model draws, numbered
// as its connectors are, what the file lacks as not read, modules after their switch.

#include "support/RackFactsPrinting.h"
#include "universes/SavedRackFacts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds a saved DMX port from its number as the file stores it and three settings, with the
// fourth settings value left 0; how that number maps to a drawn connector depends on the model, as
// the Robin and Finch cases show.
SavedDmxPort Dmx(int32_t number, int32_t direction, int32_t protocol, int32_t universe)
{
    return {number, {direction, protocol, universe, 0}};
}

// Builds a saved switch port; partner defaults to 0, and the Plover case shows that a loop role
// with partner 0 reads "Trunk" rather than "Loop N".
SavedSwitchPort Switch(int32_t number, int32_t role, int32_t speed, int32_t vlan,
                       int32_t partner = 0)
{
    return {number, {role, speed, vlan, partner}};
}

// Every device made here shares device id 0x0C12, so each expected id reads as the model's four
// hex digits, a dash and 0C12; model 0x0103 gives "0103-0C12".
SavedDevice Device(int32_t model, const char* name, uint32_t ip)
{
    SavedDevice device;
    device.model = model;
    device.deviceId = 0x0C12;
    device.node = NodeSettings{name, false, 0};
    device.net = NetSettings{ip, 0xFFFFFF00, false};
    return device;
}

// What the rack holds for a port the device has not reported: the control's defaults.
DmxPortFacts UnreadDmx(const std::string& number)
{
    return {number, false, DmxDirection::Disabled, DmxProtocol::ArtNet, 1};
}

SwitchPortFacts UnreadSwitch(const std::string& number)
{
    // An unread switch port holds role "Normal", speed "Auto", VLAN 1 and no partner, the values
    // the Plover case overwrites port by port.
    return {number, false, "Normal", "Auto", 1, 0};
}

// Index i - 1 holds port "i", so a case sets port "10" by overwriting element 9.
std::vector<DmxPortFacts> UnreadDmxPorts(int count)
{
    std::vector<DmxPortFacts> ports;
    for (int i = 1; i <= count; ++i)
        ports.push_back(UnreadDmx(std::to_string(i)));
    return ports;
}

// Switch ports 1 ... count, the last two named as the modular switch's SFP cages when asked.
std::vector<SwitchPortFacts> UnreadSwitchPorts(int count, bool cages)
{
    std::vector<SwitchPortFacts> ports;
    // With cages, count 10 gives 1 ... 8, X1, X2 (i = 9 gives 9 - 10 + 2 = 1), and count 18 gives
    // 1 ... 16, X1, X2.
    for (int i = 1; i <= count; ++i)
        ports.push_back(UnreadSwitch(cages && i > count - 2 ? "X" + std::to_string(i - count + 2)
                                                            : std::to_string(i)));
    return ports;
}

// Named by its host, the device at that place in the rack.
DeviceFacts Module(std::vector<DmxPortFacts> ports, int host, const char* slot)
{
    // A module has no name, IP or switch ports of its own and shows the id 0000-0000; only its DMX
    // ports differ from case to case.
    DeviceFacts module{"", "LinkRay Osprey", "0000-0000", "0.0.0.0", std::move(ports), {}};
    // host is the index of the host device in the rack facts, 0 for a switch placed first, and
    // slot is the letter drawn for its place.
    module.host = host;
    module.slot = slot;
    return module;
}

const uint32_t IP = 0x0A4D000C;  // 10.77.0.12
// Short names for the settings constants, so each case reads as a row of the saved file.
enum : int32_t
{
    OFF = DmxPortSettings::DIRECTION_DISABLED,
    IN = DmxPortSettings::DIRECTION_INPUT,
    OUT = DmxPortSettings::DIRECTION_OUTPUT,
    ARTNET = DmxPortSettings::PROTOCOL_ARTNET,
    SACN = DmxPortSettings::PROTOCOL_SACN,
    SHOWNET = DmxPortSettings::PROTOCOL_SHOWNET,
    NONE = DmxPortSettings::PROTOCOL_NONE,
    NORMAL = SwitchPortSettings::ROLE_NORMAL,
    LOOP = SwitchPortSettings::ROLE_LOOP,
    DISABLED = SwitchPortSettings::ROLE_DISABLED,
    FILTER = SwitchPortSettings::ROLE_FILTER,
    AUTO = SwitchPortSettings::SPEED_AUTO,
    MBIT_10 = SwitchPortSettings::SPEED_10,
    MBIT_100 = SwitchPortSettings::SPEED_100,
    SFP = SwitchPortSettings::SPEED_SFP,
};

// One saved rack and the rack facts it must turn into; the name goes to SCOPED_TRACE so a failure
// names its case.
struct Case
{
    const char* name;
    std::vector<SavedDevice> saved;
    RackFacts facts;
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;

    SavedDevice robin = Device(0x0103, "FOH Robin", IP);
    // Saved numbers 0 and 2 land on connectors "1" and "3", so this model counts saved ports from
    // 0; connector "2" is absent from the file and comes out with UnreadDmx's defaults between
    // them.
    robin.dmxPorts = {Dmx(0, IN, ARTNET, 0x10), Dmx(2, OUT, SACN, 7)};
    cases.push_back({"a node with a port not read",
                     {robin},
                     {{"FOH Robin",
                       "LinkRay Robin",
                       "0103-0C12",
                       "10.77.0.12",
                       {{"1", true, DmxDirection::Input, DmxProtocol::ArtNet, 0x10}, UnreadDmx("2"),
                        {"3", true, DmxDirection::Output, DmxProtocol::Sacn, 7}},
                       {}}}});

    SavedDevice finch = Device(0x0111, "Desk", IP);
    // Saved number 1 lands on connector "1" here, and a disabled port still counts as read.
    finch.dmxPorts = {Dmx(1, OFF, SHOWNET, 4)};
    cases.push_back({"the model counting its wire ports from 1",
                     {finch},
                     {{"Desk",
                       "Finch",
                       "0111-0C12",
                       "10.77.0.12",
                       {{"1", true, DmxDirection::Disabled, DmxProtocol::ShowNet, 4}},
                       {}}}});

    SavedDevice lark = Device(0x0108, "Dimmers", IP);
    // Saved number 9 lands on connector "10", the last of ten; protocol NONE and universe -1 pass
    // through unchanged.
    lark.dmxPorts = {Dmx(9, IN, NONE, -1)};
    std::vector<DmxPortFacts> larkPorts = UnreadDmxPorts(10);
    larkPorts[9] = {"10", true, DmxDirection::Input, DmxProtocol::None, -1};
    cases.push_back({"ten ports", {lark}, {{"Dimmers", "LinkRay Lark", "0108-0C12", "10.77.0.12",
                                             larkPorts, {}}}});

    SavedDevice kite;
    kite.model = 0x0203;
    kite.deviceId = 0x12345;
    cases.push_back({"nothing of the device read",
                     {kite},
                     {{"", "LinkRay Kite", "0203-2345", "0.0.0.0", UnreadDmxPorts(4), {}}}});

    SavedDevice plover = Device(0x0318, "Core", IP);
    // Switch ports keep their saved numbers. A loop with no partner (port 1) reads "Trunk" with
    // VLAN 0, and a loop with partner 6 (port 5) reads "Loop 6" with VLAN 0, so a loop's saved
    // VLAN is dropped; speeds read "10", "100", "SFP" and "Auto".
    plover.switchPorts = {Switch(1, LOOP, AUTO, 7),
                          Switch(2, NORMAL, MBIT_10, 10),
                          Switch(3, DISABLED, SFP, 4),
                          Switch(5, LOOP, MBIT_100, 9, 6),
                          Switch(8, FILTER, SFP, 3)};
    std::vector<SwitchPortFacts> ploverPorts = UnreadSwitchPorts(8, false);
    ploverPorts[0] = {"1", true, "Trunk", "Auto", 0, 0};
    ploverPorts[1] = {"2", true, "Normal", "10", 10, 0};
    ploverPorts[2] = {"3", true, "Disabled", "SFP", 4, 0};
    ploverPorts[4] = {"5", true, "Loop 6", "100", 0, 6};
    ploverPorts[7] = {"8", true, "Filter", "SFP", 3, 0};
    cases.push_back({"an eight-port switch",
                     {plover},
                     {{"Core", "LinkRay Plover", "0318-0C12", "10.77.0.12", {}, ploverPorts}}});

    SavedDevice petrel = Device(0x300E, "Edge", IP);
    // An eight-port model with no port in the file still draws all eight, unread, unlike a modular
    // switch.
    cases.push_back({"an eight-port switch with nothing read",
                     {petrel},
                     {{"Edge", "LinkRay Petrel", "300E-0C12", "10.77.0.12", {},
                       UnreadSwitchPorts(8, false)}}});

    SavedDevice condor = Device(0x0319, "Main", IP);
    condor.switchPorts = {Switch(10, NORMAL, SFP, 1)};
    // Modules follow their switch in the rack, in slot order: slot 0 is drawn as "A" and slot 2 as
    // "C", each with eight DMX ports. The module's saved port 17 lands on its second connector,
    // and a module with no saved port still draws eight unread ones.
    condor.modules = {{0, 0x010A, {Dmx(17, OUT, SACN, 300)}}, {2, 0x0201, {}}};
    std::vector<SwitchPortFacts> condorPorts = UnreadSwitchPorts(10, true);
    // Saved port 10 is the last of ten, so it is drawn as cage "X2".
    condorPorts[9] = {"X2", true, "Normal", "SFP", 1, 0};
    std::vector<DmxPortFacts> modulePorts = UnreadDmxPorts(8);
    modulePorts[1] = {"2", true, DmxDirection::Output, DmxProtocol::Sacn, 300};
    cases.push_back({"a small modular switch and its modules, in slot order",
                     {condor},
                     {{"Main", "LinkRay Condor S", "0319-0C12", "10.77.0.12", {}, condorPorts},
                      Module(modulePorts, 0, "A"),
                      Module(UnreadDmxPorts(8), 0, "C")}});

    SavedDevice large = Device(0x2024, "Dist", IP);
    // Saved port 11 lies past the ten ports of the small form, and the facts expect the
    // eighteen-port Condor L, with 11 kept as a plain port and 17 and 18 drawn as X1 and X2.
    large.switchPorts = {Switch(11, NORMAL, AUTO, 2)};
    std::vector<SwitchPortFacts> largePorts = UnreadSwitchPorts(18, true);
    largePorts[10] = {"11", true, "Normal", "Auto", 2, 0};
    cases.push_back({"a large modular switch, known by a port past the small one's",
                     {large},
                     {{"Dist", "LinkRay Condor L", "2024-0C12", "10.77.0.12", {}, largePorts}}});

    SavedDevice unread = Device(0x0319, "Fresh", IP);
    // With no switch port in the file, this modular switch comes out with no ports at all.
    cases.push_back({"a modular switch with no port read draws none",
                     {unread},
                     {{"Fresh", "LinkRay Condor S", "0319-0C12", "10.77.0.12", {}, {}}}});

    SavedDevice unknown = Device(0x0999, "Future", IP);
    // The unknown model is dropped without stopping the rack: the Finch after it is the only
    // device in the facts.
    cases.push_back({"a model the rack does not know is left out",
                     {unknown, finch},
                     {{"Desk", "Finch", "0111-0C12", "10.77.0.12",
                       {{"1", true, DmxDirection::Disabled, DmxProtocol::ShowNet, 4}}, {}}}});
    return cases;
}
} // namespace

TEST(SavedRackFacts, ShowsEveryPortOfTheModelAsTheRackNumbersIt)
{
    for (const Case& c : Cases())
    {
        SCOPED_TRACE(c.name);
        // The whole RackFacts is compared in one check, so any difference in a port, a name or the
        // order of devices fails the case.
        EXPECT_EQ(FactsOfSavedRack({c.saved}), c.facts);
    }
}
