// A saved rack beside the live one: which devices pair up, each kind of difference as the
// user reads it, unread values, and what applying chosen differences gives.

#include "settings/RackCompare.h"
#include "support/SavedRackEquality.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <tuple>

namespace
{
using Dmx = DmxPortSettings;
using Sw = SwitchPortSettings;
using Diff = SettingDifference;
using Pairs = std::vector<std::pair<int, int>>;

// Model codes; the display texts and port labels in the tests depend on which model a device has.
constexpr int32_t ROBIN = 0x0103;
constexpr int32_t FINCH = 0x0111;
constexpr int32_t PLOVER = 0x0318;
constexpr int32_t CONDOR = 0x0319;
constexpr int32_t OSPREY = 0x010A;

// A device with a model, a device id and a hardware address differing only in the last byte.
// Nothing else is read: no node, no network settings, no ports and no modules.
SavedDevice Device(int32_t model, uint8_t last)
{
    SavedDevice device;
    device.model = model;
    device.deviceId = last;
    device.mac = {0x02, 0x4c, 0x52, 0x00, 0x00, last};
    return device;
}

// A read device with something of every kind: node, address, DMX and switch ports, a module.
SavedDevice Full(int32_t model = CONDOR, uint8_t last = 0x15)
{
    SavedDevice device = Device(model, last);
    device.node = NodeSettings{"FOH Robin", false, 1};
    device.net = NetSettings{0x0A63000C, 0xFFFFFF00, false};
    device.dmxPorts = {{0, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_ARTNET, 0x12, 0}},
                       {2, {Dmx::DIRECTION_INPUT, Dmx::PROTOCOL_SACN, 7, 0}}};
    device.switchPorts = {{2, {Sw::ROLE_NORMAL, Sw::SPEED_100, 10, 0}},
                          {5, {Sw::ROLE_LOOP, Sw::SPEED_AUTO, 1, 6}}};
    device.modules = {{2, OSPREY, {{48, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_ARTNET, 0x30, 0}}}}};
    return device;
}

// The (live, saved) index pair of each compared device, in comparison order; -1 stands for no
// counterpart.
std::vector<std::pair<int, int>> PairsOf(const RackComparison& comparison)
{
    std::vector<std::pair<int, int>> pairs;
    for (const DeviceComparison& device : comparison.devices)
        pairs.emplace_back(device.live, device.saved);
    return pairs;
}

// Compares two one-device racks and expects them to pair as (0, 0). Returns that pair's
// differences, or none if nothing was compared.
std::vector<Diff> DifferencesOf(const SavedDevice& live, const SavedDevice& saved)
{
    const RackComparison comparison = CompareRacks({{live}}, {{saved}});
    EXPECT_EQ(PairsOf(comparison), (Pairs{{0, 0}}));
    return comparison.devices.empty() ? std::vector<Diff>() : comparison.devices[0].differences;
}
} // namespace

// Compares every field, so a wrong text fails as surely as a wrong item.
bool operator==(const Diff& a, const Diff& b)
{
    return std::tie(a.item, a.slot, a.number, a.setting, a.onDevice, a.inFile) ==
           std::tie(b.item, b.slot, b.number, b.setting, b.onDevice, b.inFile);
}

void PrintTo(const Diff& d, std::ostream* out)
{
    *out << "{item " << d.item << ", slot " << d.slot << ", number " << d.number << ", \""
         << d.setting << "\", device \"" << d.onDevice << "\", file \"" << d.inFile << "\"}";
}

// Pairs come out as matched pairs in live order, then unmatched saved devices as (-1, s), then
// unmatched live ones as (l, -1). Hand assignments, given as (live, saved), are taken first and
// only within one model. The first use of an index wins, and indices out of range are dropped. The
// rest pair by equal hardware address, and an empty address pairs with nothing.
TEST(RackCompare, PairsDevicesByHardwareAddressOrByHandWithinOneModel)
{
    const SavedDevice a = Device(ROBIN, 1), b = Device(ROBIN, 2), c = Device(ROBIN, 3);
    const SavedDevice plover = Device(PLOVER, 4);
    SavedDevice unknown = Device(ROBIN, 5);
    unknown.mac = {};
    const struct
    {
        const char* name;
        std::vector<SavedDevice> live, saved;
        Pairs assigned, expected;  // expected: (live, saved) in the order listed
    } cases[] = {
        {"same order", {a, b}, {a, b}, {}, {{0, 0}, {1, 1}}},
        {"moved in the rack", {a, b}, {b, a}, {}, {{0, 1}, {1, 0}}},
        {"unmatched either way", {c, a}, {a, b}, {}, {{1, 0}, {-1, 1}, {0, -1}}},
        {"a replacement assigned by hand", {a, c}, {a, b}, {{1, 1}}, {{0, 0}, {1, 1}}},
        {"another model is not assigned", {a, plover}, {a, b}, {{1, 1}}, {{0, 0}, {-1, 1}, {1, -1}}},
        {"a hand assignment before the address", {a, b}, {a, b}, {{0, 1}},
         {{0, 1}, {-1, 0}, {1, -1}}},
        {"each device assigned once", {a, c}, {a, b}, {{0, 1}, {1, 1}, {0, 0}},
         {{0, 1}, {-1, 0}, {1, -1}}},
        {"assignments out of range", {a}, {a}, {{1, 0}, {0, 1}, {-1, 0}}, {{0, 0}}},
        {"no address matches nothing", {unknown}, {unknown}, {}, {{-1, 0}, {0, -1}}},
        {"an empty file", {a, b}, {}, {}, {{0, -1}, {1, -1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RackComparison comparison = CompareRacks({c.live}, {c.saved}, c.assigned);
        EXPECT_EQ(PairsOf(comparison), c.expected);
        for (const DeviceComparison& device : comparison.devices)
            EXPECT_TRUE(device.differences.empty());
    }
}

// Each case alters one value of the saved copy and expects exactly one difference. slot is -1
// except for module items, and number is the port index, 0 for device-wide settings. DMX texts
// give direction, protocol and universe text, adding options in hex when they are non-zero. A
// looped switch port shows Loop and its partner, or Trunk without one, and no VLAN.
TEST(RackCompare, TellsEachKindOfDifferenceInTheWordsOfTheRack)
{
    const struct
    {
        const char* name;
        std::function<void(SavedDevice&)> change;  // to the saved copy
        Diff expected;
    } cases[] = {
        {"name", [](SavedDevice& d) { d.node->name = "Stage"; },
         {Diff::NAME, -1, 0, "Name", "FOH Robin", "Stage"}},
        {"lock", [](SavedDevice& d) { d.node->locked = true; },
         {Diff::LOCK, -1, 0, "Lock", "Unlocked", "Locked"}},
        {"display 5 s", [](SavedDevice& d) { d.node->displayMode = 2; },
         {Diff::DISPLAY, -1, 0, "Display", "Always On", "5 Sec"}},
        {"display 1 min", [](SavedDevice& d) { d.node->displayMode = 5; },
         {Diff::DISPLAY, -1, 0, "Display", "Always On", "1 Min"}},
        {"address", [](SavedDevice& d) { d.net->ip = 0x0A630028; },
         {Diff::NETWORK, -1, 0, "Network", "10.99.0.12 / 255.255.255.0", "10.99.0.40 / 255.255.255.0"}},
        {"DHCP", [](SavedDevice& d) { d.net = NetSettings{0, 0, true}; },
         {Diff::NETWORK, -1, 0, "Network", "10.99.0.12 / 255.255.255.0", "DHCP"}},
        {"DMX universe",
         [](SavedDevice& d) { d.dmxPorts[0].settings.universe = 0x1F; },
         {Diff::DMX_PORT, -1, 0, "Port 1 (DMX)", "Output, Art-Net A 1-2", "Output, Art-Net A 1-F"}},
        {"DMX direction and protocol",
         [](SavedDevice& d) { d.dmxPorts[1].settings = {Dmx::DIRECTION_DISABLED, Dmx::PROTOCOL_SHOWNET, 5, 0}; },
         {Diff::DMX_PORT, -1, 2, "Port 3 (DMX)", "Input, sACN S 7", "Disabled, Shownet N 6"}},
        {"DMX no protocol",
         [](SavedDevice& d) { d.dmxPorts[1].settings = {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_NONE, -1, 0}; },
         {Diff::DMX_PORT, -1, 2, "Port 3 (DMX)", "Input, sACN S 7", "Output, none"}},
        {"DMX options", [](SavedDevice& d) { d.dmxPorts[1].settings.options = 1; },
         {Diff::DMX_PORT, -1, 2, "Port 3 (DMX)", "Input, sACN S 7", "Input, sACN S 7, options 0x00000001"}},
        {"switch VLAN and speed",
         [](SavedDevice& d) { d.switchPorts[0].settings = {Sw::ROLE_FILTER, Sw::SPEED_10, 20, 0}; },
         {Diff::SWITCH_PORT, -1, 2, "Port 2 (switch)", "Normal, VLAN 10, 100", "Filter, VLAN 20, 10"}},
        {"switch trunk", [](SavedDevice& d) { d.switchPorts[0].settings = {Sw::ROLE_LOOP, Sw::SPEED_SFP, 10, 0}; },
         {Diff::SWITCH_PORT, -1, 2, "Port 2 (switch)", "Normal, VLAN 10, 100", "Trunk, SFP"}},
        {"switch partner", [](SavedDevice& d) { d.switchPorts[1].settings.loopPartner = 3; },
         {Diff::SWITCH_PORT, -1, 5, "Port 5 (switch)", "Loop 6, Auto", "Loop 3, Auto"}},
        {"switch disabled", [](SavedDevice& d) { d.switchPorts[1].settings = {Sw::ROLE_DISABLED, Sw::SPEED_AUTO, 1, 0}; },
         {Diff::SWITCH_PORT, -1, 5, "Port 5 (switch)", "Loop 6, Auto", "Disabled, Auto"}},
        {"module port",
         [](SavedDevice& d) { d.modules[0].dmxPorts[0].settings.direction = Dmx::DIRECTION_INPUT; },
         {Diff::MODULE_DMX_PORT, 2, 48, "Port C-1 (DMX)", "Output, Art-Net A 3-0", "Input, Art-Net A 3-0"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SavedDevice saved = Full();
        c.change(saved);
        // A fresh Full() serves as the live side, so the only difference is the change.
        EXPECT_EQ(DifferencesOf(Full(), saved), std::vector<Diff>{c.expected});
    }
}

// Port labels depend on the model: FINCH's DMX index 1 and ROBIN's index 0 are both Port 1, and
// ROBIN's index 2 is Port 3.
TEST(RackCompare, NumbersDmxPortsAsTheConnectorsShowThem)
{
    SavedDevice finch = Device(FINCH, 0x0b), robin = Device(ROBIN, 0x0c);
    finch.dmxPorts = {{1, {}}};
    robin.dmxPorts = {{0, {}}, {2, {}}};
    SavedDevice savedFinch = finch, savedRobin = robin;
    savedFinch.dmxPorts[0].settings.universe = 2;
    savedRobin.dmxPorts[0].settings.universe = 2;
    savedRobin.dmxPorts[1].settings.universe = 2;
    const RackComparison comparison = CompareRacks({{finch, robin}}, {{savedFinch, savedRobin}});
    ASSERT_EQ(comparison.devices.size(), 2u);
    std::vector<std::string> settings;
    for (const DeviceComparison& device : comparison.devices)
        for (const Diff& difference : device.differences)
            settings.push_back(difference.setting);
    EXPECT_EQ(settings, (std::vector<std::string>{"Port 1 (DMX)", "Port 1 (DMX)", "Port 3 (DMX)"}));
}

// The live side drops a value as if unreported, and the saved side may drop one as if never
// stored. A difference, shown as "-" on the device, appears only where the file has a value the
// device lacks. When both lack it, or only the file does, there is none. A displayMode of 0 in the
// file gives no Display difference.
TEST(RackCompare, AnUnreadValueDiffersOnlyWhereTheFileHoldsOne)
{
    const struct
    {
        const char* name;
        std::function<void(SavedDevice&)> unreadLive;  // what the live device has not reported
        std::function<void(SavedDevice&)> lessSaved;   // what the file leaves out
        std::vector<std::string> settings;             // differences, each shown "-" on the device
    } cases[] = {
        {"node", [](SavedDevice& d) { d.node.reset(); }, [](SavedDevice&) {},
         {"Name", "Lock", "Display"}},
        {"address", [](SavedDevice& d) { d.net.reset(); }, [](SavedDevice&) {}, {"Network"}},
        {"DMX port", [](SavedDevice& d) { d.dmxPorts.erase(d.dmxPorts.begin()); }, [](SavedDevice&) {},
         {"Port 1 (DMX)"}},
        {"switch port", [](SavedDevice& d) { d.switchPorts.pop_back(); }, [](SavedDevice&) {},
         {"Port 5 (switch)"}},
        {"module", [](SavedDevice& d) { d.modules.clear(); }, [](SavedDevice&) {}, {"Port C-1 (DMX)"}},
        {"nothing read, nothing saved", [](SavedDevice& d) { d = Device(CONDOR, 0x15); },
         [](SavedDevice& d) { d = Device(CONDOR, 0x15); }, {}},
        {"the file lacks what the device has", [](SavedDevice&) {},
         [](SavedDevice& d) { d = Device(CONDOR, 0x15); }, {}},
        {"a model without a display setting", [](SavedDevice& d) { d.node.reset(); },
         [](SavedDevice& d) { d.node->displayMode = 0; }, {"Name", "Lock"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SavedDevice live = Full(), saved = Full();
        c.unreadLive(live);
        c.lessSaved(saved);
        std::vector<std::string> settings;
        for (const Diff& difference : DifferencesOf(live, saved))
        {
            settings.push_back(difference.setting);
            EXPECT_EQ(difference.onDevice, "-");
        }
        EXPECT_EQ(settings, c.settings);
    }
}

// Values that do not count: the address and mask while both sides use DHCP, the VLAN of a looped
// port, and a module's model.
TEST(RackCompare, IgnoresValuesADeviceDoesNotUse)
{
    const struct
    {
        const char* name;
        std::function<void(SavedDevice&)> change;
    } cases[] = {
        {"the address held under DHCP",
         [](SavedDevice& d) { d.net = NetSettings{0x0A630099, 0xFFFF0000, true}; }},
        {"a looped port's VLAN", [](SavedDevice& d) { d.switchPorts[1].settings.vlan = 30; }},
        {"a module's model", [](SavedDevice& d) { d.modules[0].model = 0x0106; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SavedDevice live = Full(), saved = Full();
        // Both sides start on DHCP, so the first case differs only in the address and mask held
        // under it.
        live.net = NetSettings{0x0A630012, 0xFFFFFF00, true};
        saved.net = live.net;
        c.change(saved);
        EXPECT_EQ(DifferencesOf(live, saved), std::vector<Diff>{});
    }
}

TEST(RackCompare, TakesOnlyTheChosenDifferencesFromTheFile)
{
    SavedDevice live = Full();
    live.node.reset();
    live.dmxPorts.erase(live.dmxPorts.begin());
    live.modules.clear();
    SavedDevice saved = Full();
    saved.node->name = "Stage";
    saved.net->ip = 0x0A630028;
    saved.dmxPorts[1].settings.universe = 9;
    saved.switchPorts[0].settings.vlan = 30;
    saved.switchPorts[1].settings.loopPartner = 3;
    // The order is name, lock, display, network, Port 1 and Port 3 (DMX), Port 2 and Port 5
    // (switch), then the module port.
    const std::vector<Diff> all = DifferencesOf(live, saved);
    ASSERT_EQ(all.size(), 9u);  // node 3, address, DMX 2, switch 2, module 1

    // All of them: the device then matches the file.
    const SavedDevice applied = WithChosen(live, saved, all);
    // Choosing all nine makes the live device equal to the saved one, and comparing again finds
    // nothing.
    EXPECT_EQ(applied, saved);
    EXPECT_EQ(DifferencesOf(applied, saved), std::vector<Diff>{});

    // Some: the rest stays as the device has it, an unread port comes in port order.
    const std::vector<Diff> some = {all[0], all[4], all[7]};
    // These asserts pin all[4] to the unread DMX port index 0 and all[7] to the looped switch port
    // 5.
    ASSERT_EQ(some[1].setting, "Port 1 (DMX)");
    ASSERT_EQ(some[2].setting, "Port 5 (switch)");
    SavedDevice expected = live;
    expected.node = saved.node;  // the node had not been read: it comes whole
    // The unread DMX port from the file goes in front of index 2, keeping the ports in order.
    expected.dmxPorts.insert(expected.dmxPorts.begin(), saved.dmxPorts[0]);
    expected.switchPorts[1] = saved.switchPorts[1];
    EXPECT_EQ(WithChosen(live, saved, some), expected);

    // Of a read node only the chosen setting changes.
    SavedDevice named = Full();
    named.node->locked = true;
    expected = named;
    expected.node->name = "Stage";
    // Choosing the name on a read node changes only the name; the live lock stays set.
    EXPECT_EQ(WithChosen(named, saved, {all[0]}), expected);
}

// SameItem compares one item of two devices, and each case changes one value. KeyOf identifies an
// item, so the inner loop checks that items with another key are unaffected. An unread node is the
// exception, since it counts against every node item. A missing value on either side also differs:
// an unread node, a removed DMX port, a pulled module.
TEST(RackCompare, AnItemIsTheSameOnlyWhenItsOwnValueIs)
{
    const SavedDevice base = Full();
    struct Case
    {
        const char* what;
        Diff item;
        std::function<void(SavedDevice&)> change;
        bool wholeNode;  // the change takes every node item with it
    };
    const Case cases[] = {
        {"name", {Diff::NAME, -1, 0, "", "", ""}, [](SavedDevice& d) { d.node->name = "Other"; }, false},
        {"lock", {Diff::LOCK, -1, 0, "", "", ""}, [](SavedDevice& d) { d.node->locked = true; }, false},
        {"display", {Diff::DISPLAY, -1, 0, "", "", ""},
         [](SavedDevice& d) { d.node->displayMode = 3; }, false},
        {"node unread", {Diff::NAME, -1, 0, "", "", ""}, [](SavedDevice& d) { d.node.reset(); }, true},
        {"mask", {Diff::NETWORK, -1, 0, "", "", ""},
         [](SavedDevice& d) { d.net->mask = 0xFFFF0000; }, false},
        {"DMX port", {Diff::DMX_PORT, -1, 2, "", "", ""},
         [](SavedDevice& d) { d.dmxPorts[1].settings.universe = 8; }, false},
        {"DMX port unread", {Diff::DMX_PORT, -1, 2, "", "", ""},
         [](SavedDevice& d) { d.dmxPorts.pop_back(); }, false},
        {"switch port", {Diff::SWITCH_PORT, -1, 2, "", "", ""},
         [](SavedDevice& d) { d.switchPorts[0].settings.vlan = 11; }, false},
        {"module port", {Diff::MODULE_DMX_PORT, 2, 48, "", "", ""},
         [](SavedDevice& d) { d.modules[0].dmxPorts[0].settings.universe = 1; }, false},
        {"module pulled", {Diff::MODULE_DMX_PORT, 2, 48, "", "", ""},
         [](SavedDevice& d) { d.modules.clear(); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SavedDevice changed = base;
        c.change(changed);
        EXPECT_TRUE(SameItem(base, base, c.item));
        EXPECT_FALSE(SameItem(base, changed, c.item));
        EXPECT_FALSE(SameItem(changed, base, c.item));
        for (const Case& other : cases)
        {
            // An item with another key whose value this case did not touch.
            const bool untouched = KeyOf(other.item) != KeyOf(c.item) && !c.wholeNode;
            EXPECT_TRUE(!untouched || SameItem(base, changed, other.item)) << other.what;
        }
    }
}

// A move is a new address while static, or a switch to DHCP. A mask change alone is not, nor are
// two DHCP settings holding different addresses.
TEST(RackCompare, AnAddressMoveIsAnotherAddressOrAnotherWayOfGettingOne)
{
    const SavedDevice live = Full();
    const struct
    {
        const char* what;
        std::function<void(NetSettings&)> change;
        bool moves;
    } cases[] = {
        {"same", [](NetSettings&) {}, false},
        {"mask only", [](NetSettings& n) { n.mask = 0xFFFF0000; }, false},
        {"address", [](NetSettings& n) { n.ip = 0x0A630099; }, true},
        {"to DHCP", [](NetSettings& n) { n.dhcp = true; }, true},
    };
    for (const auto& c : cases)
    {
        SavedDevice saved = live;
        c.change(*saved.net);
        EXPECT_EQ(MovesAddress(live, saved), c.moves) << c.what;
    }
    SavedDevice dhcp = live;
    dhcp.net->dhcp = true;
    SavedDevice otherLease = dhcp;
    otherLease.net->ip = 0x0A630099;
    EXPECT_FALSE(MovesAddress(dhcp, otherLease)) << "the network gives a DHCP address";
}

// LoopPartners lists the partners a switch port number has in the live device, then in the saved
// one. Port 5 is looped to 6 now and to 7 in the file, and port 7 is looped to 5 only in the file.
// A port looped on neither side, or not listed, gives none.
TEST(RackCompare, BothHalvesOfALoopAsItStandsAndAsSaved)
{
    SavedDevice live = Full();
    live.switchPorts = {{5, {Sw::ROLE_LOOP, Sw::SPEED_AUTO, 1, 6}},
                        {6, {Sw::ROLE_LOOP, Sw::SPEED_AUTO, 1, 5}},
                        {7, {Sw::ROLE_NORMAL, Sw::SPEED_AUTO, 1, 0}}};
    SavedDevice saved = live;
    saved.switchPorts[0].settings.loopPartner = 7;
    saved.switchPorts[2].settings = {Sw::ROLE_LOOP, Sw::SPEED_AUTO, 1, 5};
    EXPECT_EQ(LoopPartners(live, saved, 5), (std::vector<int32_t>{6, 7}));
    EXPECT_EQ(LoopPartners(live, saved, 7), (std::vector<int32_t>{5}));
    EXPECT_TRUE(LoopPartners(live, live, 7).empty());
    EXPECT_TRUE(LoopPartners(live, saved, 2).empty());
}

// Equal hardware addresses give equal identities whatever the model; with empty addresses, model
// and device id decide.
TEST(RackCompare, AnIdentityIsTheHardwareAddressOrElseModelAndDeviceId)
{
    SavedDevice a = Device(ROBIN, 1);
    SavedDevice b = Device(FINCH, 1);  // same hardware address, another model
    EXPECT_EQ(IdentityOf(a), IdentityOf(b));
    a.mac = {};
    b.mac = {};
    EXPECT_NE(IdentityOf(a), IdentityOf(b));
    b.model = ROBIN;
    EXPECT_EQ(IdentityOf(a), IdentityOf(b));
}
