// The saved rack's file: what is written, that it reads back whole, and every way a file is
// refused. The ranges are checked against the program's own constants.

#include "devices/DeviceMessages.h"
#include "devices/SwitchMessages.h"
#include "ports/DMXPort.h"
#include "settings/RackFile.h"
#include "support/SavedRackEquality.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

namespace
{
using Json = nlohmann::ordered_json;
using Dmx = DmxPortSettings;
using Sw = SwitchPortSettings;

SavedDevice Device(int32_t model, uint8_t last)
{
    SavedDevice device;
    device.model = model;
    device.deviceId = 0x0C00u + last;
    device.mac = {0x02, 0x4c, 0x52, 0x00, 0x00, last};
    return device;
}

// Every kind of device, port, module and setting, and a device nothing was read of.
SavedRack EveryKind()
{
    SavedDevice robin = Device(0x0103, 0x0c);
    robin.node = NodeSettings{"FOH Robin", false, 2};
    robin.net = NetSettings{0x0A63000C, 0xFFFFFF00, false};
    robin.dmxPorts = {{0, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_ARTNET, 0x12, 0}},
                      {1, {Dmx::DIRECTION_INPUT, Dmx::PROTOCOL_SACN, 7, 0x10}},
                      {2, {Dmx::DIRECTION_DISABLED, Dmx::PROTOCOL_NONE, -1, 0}}};

    SavedDevice plover = Device(0x0318, 0x13);
    plover.node = NodeSettings{"Core Plover", true, 1};
    plover.net = NetSettings{0, 0, true};
    plover.switchPorts = {{1, {Sw::ROLE_LOOP, Sw::SPEED_SFP, 1, 0}},
                          {2, {Sw::ROLE_NORMAL, Sw::SPEED_100, 10, 0}},
                          {5, {Sw::ROLE_LOOP, Sw::SPEED_AUTO, 1, 6}},
                          {6, {Sw::ROLE_LOOP, Sw::SPEED_AUTO, 1, 5}},
                          {7, {Sw::ROLE_FILTER, Sw::SPEED_10, 20, 0}},
                          {8, {Sw::ROLE_DISABLED, Sw::SPEED_AUTO, 4094, 0}}};

    SavedDevice condor = Device(0x0319, 0x15);
    condor.node = NodeSettings{"Bühne Süd", false, 5};
    condor.net = NetSettings{0x0A630015, 0xFFFF0000, false};
    condor.switchPorts = {{18, {Sw::ROLE_NORMAL, Sw::SPEED_AUTO, 1, 0}}};
    condor.modules = {{0, 0x010A,
                       {{16, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_ARTNET, 0x10, 0}},
                        {17, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_SHOWNET, 5, 0}}}},
                      {2, 0x010A, {{48, {Dmx::DIRECTION_INPUT, Dmx::PROTOCOL_SACN, 300, 1}}}}};

    const SavedDevice unread = Device(0x0111, 0x0b);
    return {{robin, plover, condor, unread}};
}

Json EveryKindJson()
{
    return Json::parse(WriteRackJson(EveryKind()));
}

std::string Refusal(const std::string& text)
{
    const RackFileResult result = ReadRackJson(text);
    EXPECT_FALSE(result.rack) << "accepted:\n" << text;
    return result.error;
}
} // namespace

TEST(RackFile, WritesOneDeviceAsAUserReadsIt)
{
    SavedDevice finch = Device(0x0111, 0x0b);
    finch.node = NodeSettings{"Desk \"Finch\"", true, 5};
    finch.net = NetSettings{0x0A63000B, 0xFFFFFF00, false};
    finch.dmxPorts = {{1, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_SHOWNET, 256, 0xFFFFFFFF}}};
    EXPECT_EQ(WriteRackJson({{finch}}), R"({
  "format": "patchdesk-rack",
  "version": 1,
  "devices": [
    {
      "model": 273,
      "deviceId": 3083,
      "hardwareAddress": "02:4c:52:00:00:0b",
      "node": {
        "name": "Desk \"Finch\"",
        "locked": true,
        "displayMode": 5
      },
      "network": {
        "address": "10.99.0.11",
        "mask": "255.255.255.0",
        "dhcp": false
      },
      "dmxPorts": [
        {
          "number": 1,
          "direction": "output",
          "protocol": "shownet",
          "universe": 256,
          "options": 4294967295
        }
      ],
      "switchPorts": [],
      "modules": []
    }
  ]
}
)");
}

TEST(RackFile, ReadsBackEveryKindOfDeviceAndLeavesOutWhatWasNotRead)
{
    const SavedRack rack = EveryKind();
    const std::string text = WriteRackJson(rack);
    const RackFileResult read = ReadRackJson(text);
    ASSERT_TRUE(read.rack) << read.error;
    EXPECT_EQ(*read.rack, rack);
    EXPECT_EQ(WriteRackJson(*read.rack), text);
    // The unread device carries no settings at all, not defaults.
    const Json unread = Json::parse(text)["devices"][3];
    EXPECT_FALSE(unread.contains("node"));
    EXPECT_FALSE(unread.contains("network"));
    EXPECT_TRUE(unread["dmxPorts"].empty());
}

TEST(RackFile, TwoSavesOfOneRackAreEqualByteForByte)
{
    ScratchFolder folder;
    const std::string first = folder.path + "/first.json";
    const std::string second = folder.path + "/second.json";
    ASSERT_EQ(SaveRackFile(first, EveryKind()), "");
    ASSERT_EQ(SaveRackFile(second, EveryKind()), "");
    EXPECT_EQ(ReadFile(first), ReadFile(second));
    EXPECT_EQ(ReadFile(first), WriteRackJson(EveryKind()));
    EXPECT_EQ(ReadFile(first).back(), '\n');
}

TEST(RackFile, SavingReplacesTheFileWholeOrSaysWhyAndKeepsIt)
{
    ScratchFolder folder;
    const std::string path = folder.path + "/show.json";
    std::ofstream(path) << "old";
    ASSERT_EQ(SaveRackFile(path, EveryKind()), "");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"show.json"});
    const RackFileResult read = ReadRackFile(path);
    ASSERT_TRUE(read.rack) << read.error;
    EXPECT_EQ(*read.rack, EveryKind());

    // A folder where the file should go: the rename fails and nothing is left beside it.
    const std::string taken = folder.path + "/taken.json";
    ASSERT_EQ(mkdir(taken.c_str(), 0755), 0);
    EXPECT_EQ(SaveRackFile(taken, EveryKind()),
              "Could not write " + taken + " (replacing it): Is a directory");
    EXPECT_EQ(folder.Names().size(), 2u);
}

TEST(RackFile, ReadingAFileNamesItInTheRefusal)
{
    ScratchFolder folder;
    const std::string missing = folder.path + "/missing.json";
    EXPECT_EQ(ReadRackFile(missing).error, missing + ": cannot be read (No such file or directory)");
    const std::string empty = folder.path + "/empty.json";
    std::ofstream(empty) << "\n";
    const RackFileResult result = ReadRackFile(empty);
    EXPECT_FALSE(result.rack);
    EXPECT_EQ(result.error, empty + ": the file is empty");
}

TEST(RackFile, RefusesTextThatIsNotAWholeSavedRack)
{
    const std::string good = WriteRackJson(EveryKind());
    const struct
    {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"empty", "", "the file is empty"},
        {"blank", " \n\t", "the file is empty"},
        {"not JSON", "rack=all-models\n", "not a saved rack: not JSON (at byte 1)"},
        {"a devsim rack", "model=robin ip=10.99.0.11", "not a saved rack: not JSON (at byte 1)"},
        {"a list", "[1, 2]", "not a saved rack (its format is not \"patchdesk-rack\")"},
        {"another format", R"({"format": "other", "version": 1, "devices": []})",
         "not a saved rack (its format is not \"patchdesk-rack\")"},
        {"truncated", good.substr(0, good.size() / 2), "the file ends early: it is cut off"},
        {"a key twice", R"({"format": "patchdesk-rack", "version": 1, "version": 1})",
         "the setting \"version\" appears twice in one place"},
        {"newer version", R"({"format": "patchdesk-rack", "version": 2, "devices": []})",
         "saved by a newer PatchDesk (format version 2; this one reads version 1)"},
        {"version 0", R"({"format": "patchdesk-rack", "version": 0, "devices": []})",
         "\"version\" 0 is out of range (only 1)"},
        {"no devices", R"({"format": "patchdesk-rack", "version": 1})", "\"devices\" is missing"},
        {"devices not a list", R"({"format": "patchdesk-rack", "version": 1, "devices": {}})",
         "\"devices\" must be a list"},
        {"a number past any double", "7e4811", "not a saved rack: a number in it is too large"},
        {"bad UTF-8", "{\"format\": \"patchdesk-rack\xff\"}", "not a saved rack: not JSON (at byte 27)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Refusal(c.text), c.error);
    }
}

TEST(RackFile, RefusesEveryCutOfAGoodFile)
{
    const std::string good = WriteRackJson(EveryKind());
    for (size_t length = 0; length + 1 < good.size(); ++length)
    {
        // The last byte is the newline after the closing brace.
        if (ReadRackJson(good.substr(0, length)).rack)
            ADD_FAILURE() << "a cut after " << length << " bytes was accepted";
    }
}

// A good file with one value changed, and the message that names what is wrong.
TEST(RackFile, RefusesAValueOutOfRangeNamingTheDeviceAndTheSetting)
{
    const std::string robin = "device 1 (02:4c:52:00:00:0c)";
    const std::string plover = "device 2 (02:4c:52:00:00:13)";
    const std::string condor = "device 3 (02:4c:52:00:00:15)";
    const struct
    {
        const char* pointer;  // JSON pointer of the value changed
        Json value;
        std::string error;
    } cases[] = {
        {"/devices/0/model", 0x10000, robin + ": \"model\" 65536 is out of range (0-65535)"},
        {"/devices/0/model", 1.5, robin + ": \"model\" must be a whole number"},
        {"/devices/0/deviceId", -1, robin + ": \"deviceId\" -1 is out of range (0-65535)"},
        {"/devices/0/colour", "red", robin + ": unknown setting \"colour\""},
        {"/devices/0/hardwareAddress", "02:4c:52:00:00",
         "device 1: \"hardwareAddress\" \"02:4c:52:00:00\" is not like 02:4c:52:00:00:0b"},
        {"/devices/0/hardwareAddress", "02-4c-52-00-00-0c",
         "device 1: \"hardwareAddress\" \"02-4c-52-00-00-0c\" is not like 02:4c:52:00:00:0b"},
        {"/devices/0/hardwareAddress", "g2:4c:52:00:00:0c",
         "device 1: \"hardwareAddress\" \"g2:4c:52:00:00:0c\" is not like 02:4c:52:00:00:0b"},
        {"/devices/1/hardwareAddress", "02:4C:52:00:00:0C",
         "device 2: hardware address 02:4c:52:00:00:0c is device 1's too"},
        {"/devices/0/node/locked", "yes", robin + ": \"locked\" must be true or false"},
        {"/devices/0/node/displayMode", 0x10000,
         robin + ": \"displayMode\" 65536 is out of range (0-65535)"},
        {"/devices/0/node/name", 7, robin + ": \"name\" must be a text"},
        {"/devices/0/network/address", "10.99.0.256",
         robin + ": \"address\" \"10.99.0.256\" is not an address like 10.0.0.1"},
        {"/devices/0/network/mask", "255.255.255",
         robin + ": \"mask\" \"255.255.255\" is not an address like 10.0.0.1"},
        {"/devices/0/network/dhcp", nullptr, robin + ": \"dhcp\" must be true or false"},
        {"/devices/0/dmxPorts/0/direction", "sideways",
         robin + ", DMX port 0: \"direction\" \"sideways\" is not one of disabled, input, output"},
        {"/devices/0/dmxPorts/0/protocol", 0,
         robin + ", DMX port 0: \"protocol\" 0 is not one of none, artnet, sacn, shownet"},
        {"/devices/0/dmxPorts/0/universe", -1,
         robin + ", DMX port 0: \"universe\" -1 is out of range (0-255)"},
        {"/devices/0/dmxPorts/2/universe", 0,
         robin + ", DMX port 2: \"universe\" 0 is out of range (only -1)"},
        {"/devices/0/dmxPorts/0/options", 0x100000000,
         robin + ", DMX port 0: \"options\" 4294967296 is out of range (0-4294967295)"},
        {"/devices/0/dmxPorts/0/options", UINT64_MAX,
         robin + ", DMX port 0: \"options\" 18446744073709551615 is out of range (0-4294967295)"},
        {"/devices/0/dmxPorts/1/number", 0, robin + ", DMX port 0: the port is listed twice"},
        {"/devices/0/dmxPorts/0/number", 16,
         robin + ", DMX port 16: \"number\" 16 is out of range (0-15)"},
        {"/devices/0/dmxPorts/0", "port",
         robin + ", DMX port 1 in the list: a DMX port must be an object"},
        {"/devices/1/switchPorts/1/role", "trunk",
         plover + ", switch port 2: \"role\" \"trunk\" is not one of disabled, normal, loop, filter"},
        {"/devices/1/switchPorts/1/speed", "1000",
         plover + ", switch port 2: \"speed\" \"1000\" is not one of auto, 10, 100, sfp"},
        {"/devices/1/switchPorts/1/vlan", 0,
         plover + ", switch port 2: \"vlan\" 0 is out of range (1-4094)"},
        {"/devices/1/switchPorts/1/vlan", 4095,
         plover + ", switch port 2: \"vlan\" 4095 is out of range (1-4094)"},
        {"/devices/1/switchPorts/1/loopPartner", 3,
         plover + ", switch port 2: \"loopPartner\" 3 is out of range (only 0)"},
        {"/devices/1/switchPorts/2/loopPartner", 5,
         plover + ", switch port 5: \"loopPartner\" is the port itself"},
        {"/devices/1/switchPorts/0/number", 0,
         plover + ", switch port 0: \"number\" 0 is out of range (1-160)"},
        {"/devices/1/switchPorts/1/number", 1, plover + ", switch port 1: the port is listed twice"},
        {"/devices/2/modules/1/slot", 15,
         condor + ", module 2: \"slot\" 15 is out of range (0-14)"},
        {"/devices/2/modules/1/slot", 0,
         condor + ", module 2: \"slot\" 0 does not follow the slot before it"},
        {"/devices/2/modules/1/dmxPorts/0/number", 16,
         condor + ", module 2, DMX port 16: \"number\" 16 is out of range (48-62)"},
        {"/devices/2/modules/0/model", "osprey", condor + ", module 1: \"model\" must be a whole number"},
        {"/devices/2/modules/0/dmxPorts", nullptr, condor + ", module 1: \"dmxPorts\" must be a list"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        Json json = EveryKindJson();
        json[Json::json_pointer(c.pointer)] = c.value;
        EXPECT_EQ(Refusal(json.dump(2)), c.error);
    }
}

TEST(RackFile, RefusesAMissingSetting)
{
    const char* const pointers[] = {"/devices/0/model", "/devices/0/node/name",
                                    "/devices/0/network/mask", "/devices/0/dmxPorts",
                                    "/devices/0/dmxPorts/0/universe", "/devices/1/switchPorts/0/vlan",
                                    "/devices/2/modules/0/slot"};
    for (const char* pointer : pointers)
    {
        SCOPED_TRACE(pointer);
        Json json = EveryKindJson();
        const Json::json_pointer path(pointer);
        const std::string key = path.back();
        json[path.parent_pointer()].erase(key);
        EXPECT_NE(Refusal(json.dump()).find("\"" + key + "\" is missing"), std::string::npos);
    }
}

// The limits the program itself holds a value to: the last good value reads, one past it
// does not.
TEST(RackFile, TakesEachValueUpToTheLimitTheProgramHolds)
{
    const int sacn = rkDMXPort::MAX_SACN_UNIVERSE;
    const int shownet = rkDMXPort::MAX_SHOWNET_UNIVERSE;
    const int switchPorts = SwitchMsg::EntryCapacity(SwitchMsg::MODULAR);
    const int slots = SwitchMsg::MODULE_SLOTS;
    const std::string longestName(TarnetPollReplyMsg::DEVICE_NAME_SIZE, 'e');
    const std::string accentedName = std::string(TarnetPollReplyMsg::DEVICE_NAME_SIZE - 1, 'e') + "é";
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, Json>> setup;
        const char* pointer;
        Json good;
        Json bad;
    } cases[] = {
        {"Art-Net universe", {}, "/devices/0/dmxPorts/0/universe", rkDMXPort::MAX_ARTNET_UNIVERSE,
         rkDMXPort::MAX_ARTNET_UNIVERSE + 1},
        {"sACN universe", {}, "/devices/0/dmxPorts/1/universe", sacn, sacn + 1},
        {"sACN universe 0", {}, "/devices/0/dmxPorts/1/universe", 0, -1},
        {"Shownet universe", {{"/devices/0/dmxPorts/0/protocol", "shownet"}},
         "/devices/0/dmxPorts/0/universe", shownet, shownet + 1},
        {"Shownet universe 1", {{"/devices/0/dmxPorts/0/protocol", "shownet"}},
         "/devices/0/dmxPorts/0/universe", 1, 0},
        {"switch port", {}, "/devices/2/switchPorts/0/number", switchPorts, switchPorts + 1},
        {"loop partner", {}, "/devices/1/switchPorts/2/loopPartner", switchPorts, switchPorts + 1},
        // A module's ports are numbered 16 per slot from 16, up to 15 ports each.
        {"module slot", {{"/devices/2/modules/1/dmxPorts/0/number", 16 * slots}},
         "/devices/2/modules/1/slot", slots - 1, slots},
        {"module port", {{"/devices/2/modules/1/slot", slots - 1}},
         "/devices/2/modules/1/dmxPorts/0/number", 16 * slots + 14, 16 * slots + 15},
        {"name", {}, "/devices/0/node/name", longestName, longestName + "e"},
        {"accented name", {}, "/devices/0/node/name", accentedName, accentedName + "é"},
        {"device ID", {}, "/devices/0/deviceId", 0xFFFF, 0x10000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Json json = EveryKindJson();
        for (const auto& [pointer, value] : c.setup)
            json[Json::json_pointer(pointer)] = value;
        json[Json::json_pointer(c.pointer)] = c.good;
        const RackFileResult good = ReadRackJson(json.dump());
        EXPECT_TRUE(good.rack) << good.error;
        json[Json::json_pointer(c.pointer)] = c.bad;
        EXPECT_NE(Refusal(json.dump()), "");
    }
}

TEST(RackFile, ASwitchPortFitsAFileExactlyWhenTheFileReadsBack)
{
    const struct
    {
        const char* name;
        SwitchPortSettings settings;
        bool fits;
    } cases[] = {
        {"normal on VLAN 1", {Sw::ROLE_NORMAL, Sw::SPEED_AUTO, 1, 0}, true},
        {"disabled on VLAN 4094", {Sw::ROLE_DISABLED, Sw::SPEED_SFP, 4094, 0}, true},
        {"trunk", {Sw::ROLE_LOOP, Sw::SPEED_100, 1, 0}, true},
        {"looped to port 160", {Sw::ROLE_LOOP, Sw::SPEED_AUTO, 1, 160}, true},
        {"VLAN 0, as a switch may report", {Sw::ROLE_DISABLED, Sw::SPEED_AUTO, 0, 0}, false},
        {"VLAN 4095", {Sw::ROLE_NORMAL, Sw::SPEED_AUTO, 4095, 0}, false},
        {"a role above Filter", {Sw::ROLE_FILTER + 1, Sw::SPEED_AUTO, 1, 0}, false},
        {"a speed above SFP", {Sw::ROLE_NORMAL, Sw::SPEED_SFP + 1, 1, 0}, false},
        {"looped to itself", {Sw::ROLE_LOOP, Sw::SPEED_AUTO, 1, 3}, false},
        {"looped past the last port", {Sw::ROLE_LOOP, Sw::SPEED_AUTO, 1, 161}, false},
        {"a partner while not looped", {Sw::ROLE_NORMAL, Sw::SPEED_AUTO, 1, 5}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SavedDevice plover = Device(0x0318, 0x13);
        plover.switchPorts = {{3, c.settings}};
        EXPECT_EQ(SwitchPortFitsFile(3, c.settings), c.fits);
        EXPECT_EQ(ReadRackJson(WriteRackJson(SavedRack{{plover}})).rack.has_value(), c.fits);
    }
}
