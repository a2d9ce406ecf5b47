// The saved rack's file: what is written, that it reads back whole, and every way a file is
// refused. The ranges are checked against the program's own constants.

#include "devices/DeviceMessages.h"
#include "devices/SwitchMessages.h"
#include "ports/DMXPort.h"
#include "settings/FileText.h"
#include "settings/ModelFacts.h"
#include "settings/RackFile.h"
#include "support/SavedRackEquality.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Json = nlohmann::ordered_json;
using Dmx = DmxPortSettings;
using Sw = SwitchPortSettings;

// Builds a device holding only model, ID and hardware address, with no node, network or port
// settings, which is how a device nothing was read of is saved. The one `last` byte sets both the
// ID and the address's final byte, so each test device gets its own address; for example, last
// 0x0b gives deviceId 0x0C0B (3083) and address 02:4c:52:00:00:0b.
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
    // Three DMX ports: an Art-Net output, an sACN input, and a disabled port. The disabled port
    // has protocol none and universe -1, the only universe a disabled port reads back with.
    SavedDevice robin = Device(0x0103, 0x0c);
    robin.node = NodeSettings{"FOH Robin", false, 2};
    robin.net = NetSettings{0x0A63000C, 0xFFFFFF00, false};
    robin.dmxPorts = {{0, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_ARTNET, 0x12, 0}},
                      {1, {Dmx::DIRECTION_INPUT, Dmx::PROTOCOL_SACN, 7, 0x10}},
                      {2, {Dmx::DIRECTION_DISABLED, Dmx::PROTOCOL_NONE, -1, 0}}};

    // DHCP with a zero address and mask is saved as given. Ports 5 and 6 loop to each other, and
    // port 1 loops with partner 0. Port 8 sits at VLAN 4094, the highest the reader takes.
    SavedDevice plover = Device(0x0318, 0x13);
    plover.node = NodeSettings{"Core Plover", true, 1};
    plover.net = NetSettings{0, 0, true};
    plover.switchPorts = {{1, {Sw::ROLE_LOOP, Sw::SPEED_SFP, 1, 0}},
                          {2, {Sw::ROLE_NORMAL, Sw::SPEED_100, 10, 0}},
                          {5, {Sw::ROLE_LOOP, Sw::SPEED_AUTO, 1, 6}},
                          {6, {Sw::ROLE_LOOP, Sw::SPEED_AUTO, 1, 5}},
                          {7, {Sw::ROLE_FILTER, Sw::SPEED_10, 20, 0}},
                          {8, {Sw::ROLE_DISABLED, Sw::SPEED_AUTO, 4094, 0}}};

    // The name has non-ASCII letters, so UTF-8 text must pass both ways. Module ports are numbered
    // 16 per slot from 16: slot 0 holds 16 and 17, and slot 2 starts at 16 + 16 * 2 = 48.
    SavedDevice condor = Device(0x0319, 0x15);
    condor.node = NodeSettings{"Bühne Süd", false, 5};
    condor.net = NetSettings{0x0A630015, 0xFFFF0000, false};
    condor.switchPorts = {{18, {Sw::ROLE_NORMAL, Sw::SPEED_AUTO, 1, 0}}};
    condor.modules = {{0, 0x010A,
                       {{16, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_ARTNET, 0x10, 0}},
                        {17, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_SHOWNET, 5, 0}}}},
                      {2, 0x010A, {{48, {Dmx::DIRECTION_INPUT, Dmx::PROTOCOL_SACN, 300, 1}}}}};

    // The unread device is written with no "node" or "network" key and empty port lists. Its model
    // is the largest of the four, so it is written last.
    const SavedDevice unread = Device(0x300E, 0x0b);
    // The models rise in this order, so the written file keeps it. JSON index 0 is the device
    // messages call "device 1", index 1 is "device 2", and so on.
    return {{robin, plover, condor, unread}};
}

// Parsed as ordered_json, so a dump after one value is changed keeps every other key where the
// writer put it.
Json EveryKindJson()
{
    return Json::parse(WriteRackJson(EveryKind()));
}

// Fails the test with the accepted text when the read succeeds, and hands back the error so
// callers can compare the exact message.
std::string Refusal(const std::string& text)
{
    const RackFileResult result = ReadRackJson(text);
    EXPECT_FALSE(result.rack) << "accepted:\n" << text;
    return result.error;
}
} // namespace

// The whole expected text pins the format. It has two-space indent and fixed key order. IDs are
// decimal, the hardware address is lowercase and colon-separated, and addresses are dotted. Quotes
// in the name are escaped, and empty switch and module lists are written as [] rather than left
// out. Options is written as the full unsigned 32-bit value, and a newline follows the last brace.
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
    // Reading must give an equal rack, and writing that rack again must give the same bytes, so
    // nothing is dropped or filled with defaults on the way.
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
    // An empty string from SaveRackFile means success; any other text is the reason it failed.
    ASSERT_EQ(SaveRackFile(first, EveryKind()), "");
    ASSERT_EQ(SaveRackFile(second, EveryKind()), "");
    EXPECT_EQ(ReadFile(first), ReadFile(second));
    // The saved file is exactly WriteRackJson's text, with the trailing newline included.
    EXPECT_EQ(ReadFile(first), WriteRackJson(EveryKind()));
    EXPECT_EQ(ReadFile(first).back(), '\n');
}

// Devices answer in another order on another show day; the file does not change with it.
TEST(RackFile, DevicesAreWrittenByModelThenHardwareAddressWhateverTheirOrder)
{
    SavedRack rack = EveryKind();
    // A second device of the first model, with a lower hardware address, is put in the middle of
    // the list.
    SavedDevice secondRobin = Device(0x0103, 0x0a);
    rack.devices.insert(rack.devices.begin() + 2, secondRobin);
    const std::string text = WriteRackJson(rack);
    std::vector<std::string> order;
    const Json json = Json::parse(text);
    for (const Json& device : json["devices"])
        order.push_back(device["hardwareAddress"]);
    // Within one model, the lower address comes first, so 0a is written before 0c. The unread
    // device's model, the largest, puts it last.
    EXPECT_EQ(order, (std::vector<std::string>{"02:4c:52:00:00:0a", "02:4c:52:00:00:0c",
                                               "02:4c:52:00:00:13", "02:4c:52:00:00:15",
                                               "02:4c:52:00:00:0b"}));
    // Reversing the list and rotating it must both give the same text as before.
    std::reverse(rack.devices.begin(), rack.devices.end());
    EXPECT_EQ(WriteRackJson(rack), text);
    std::rotate(rack.devices.begin(), rack.devices.begin() + 2, rack.devices.end());
    EXPECT_EQ(WriteRackJson(rack), text);
}

TEST(RackFile, SavingReplacesTheFileWholeOrSaysWhyAndKeepsIt)
{
    ScratchFolder folder;
    const std::string path = folder.path + "/show.json";
    // An existing file with other content must be replaced, not appended to.
    std::ofstream(path) << "old";
    ASSERT_EQ(SaveRackFile(path, EveryKind()), "");
    // Only the target is left in the folder, so whatever the save writes beside it on the way is
    // gone afterwards.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"show.json"});
    const RackFileResult read = ReadRackFile(path);
    ASSERT_TRUE(read.rack) << read.error;
    EXPECT_EQ(*read.rack, EveryKind());

    // A folder where the file should go: the rename fails and nothing is left beside it.
    const std::string taken = folder.path + "/taken.json";
    // The directory takes the target's name, so replacing it fails. The message carries the
    // system's error text.
    ASSERT_EQ(mkdir(taken.c_str(), 0755), 0);
    EXPECT_EQ(SaveRackFile(taken, EveryKind()),
              "Could not write " + taken + " (replacing it): Is a directory");
    // Two names remain, show.json and the directory, so the failed save left nothing of its own
    // behind.
    EXPECT_EQ(folder.Names().size(), 2u);
}

TEST(RackFile, ReadingAFileNamesItInTheRefusal)
{
    ScratchFolder folder;
    const std::string missing = folder.path + "/missing.json";
    // A missing file is reported with the path first and the system error in parentheses.
    EXPECT_EQ(ReadRackFile(missing).error, missing + ": cannot be read (No such file or directory)");
    const std::string empty = folder.path + "/empty.json";
    // A file holding only a newline counts as empty, the same as a blank text.
    std::ofstream(empty) << "\n";
    const RackFileResult result = ReadRackFile(empty);
    EXPECT_FALSE(result.rack);
    EXPECT_EQ(result.error, empty + ": the file is empty");
}

TEST(RackFile, RefusesTextThatIsNotAWholeSavedRack)
{
    const std::string good = WriteRackJson(EveryKind());
    // Each case gives the exact message that ReadRackJson returns. ReadRackFile puts the path in
    // front of the same text.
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
    // Lengths run from 0 up to the size minus 2. The cut that drops only the trailing newline is
    // still a whole file, so the loop stops before it.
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
    // Messages name a device by its 1-based place and its hardware address.
    const std::string robin = "device 1 (02:4c:52:00:00:0c)";
    const std::string plover = "device 2 (02:4c:52:00:00:13)";
    const std::string condor = "device 3 (02:4c:52:00:00:15)";
    const struct
    {
        // Several cases change the same pointer, so the expected error, not the pointer, labels
        // each case in the trace.
        const char* pointer;  // JSON pointer of the value changed
        Json value;
        std::string error;
    } cases[] = {
        {"/devices/0/model", 0x10000, robin + ": \"model\" 65536 is out of range (0-65535)"},
        {"/devices/0/model", 0x0104, robin + ": \"model\" 260 is not a model PatchDesk knows"},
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
        {"/devices/0/node/displayMode", 261,
         robin + ": \"displayMode\" 261 is out of range (0-255)"},
        {"/devices/1/node/displayMode", 0x10000,
         plover + ": \"displayMode\" 65536 is out of range (0-65535)"},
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
        {"/devices/0/dmxPorts/0/number", 3,
         robin + ", DMX port 3: \"number\" 3 is out of range (0-2)"},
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
         plover + ", switch port 0: \"number\" 0 is out of range (1-8)"},
        {"/devices/1/switchPorts/0/number", 9,
         plover + ", switch port 9: \"number\" 9 is out of range (1-8)"},
        {"/devices/1/switchPorts/2/loopPartner", 9,
         plover + ", switch port 5: \"loopPartner\" 9 is out of range (0-8)"},
        {"/devices/1/switchPorts/1/number", 1, plover + ", switch port 1: the port is listed twice"},
        {"/devices/2/modules/1/slot", 15,
         condor + ", module 2: \"slot\" 15 is out of range (0-14)"},
        {"/devices/2/modules/1/slot", 0,
         condor + ", module 2: \"slot\" 0 does not follow the slot before it"},
        {"/devices/2/modules/1/dmxPorts/0/number", 16,
         condor + ", module 2, DMX port 16: \"number\" 16 is out of range (48-55)"},
        {"/devices/2/modules/1/dmxPorts/0/number", 56,
         condor + ", module 2, DMX port 56: \"number\" 56 is out of range (48-55)"},
        {"/devices/2/modules/0/model", "osprey", condor + ", module 1: \"model\" must be a whole number"},
        {"/devices/2/modules/0/model", 0x0103,
         condor + ", module 1: \"model\" 259 is out of range (only 266)"},
        {"/devices/2/modules/0/dmxPorts", nullptr, condor + ", module 1: \"dmxPorts\" must be a list"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        Json json = EveryKindJson();
        // Writing through the pointer replaces the value in place. dump(2) gives the same indented
        // layout the writer uses.
        json[Json::json_pointer(c.pointer)] = c.value;
        EXPECT_EQ(Refusal(json.dump(2)), c.error);
    }
}

// A device may report a name or address no file can hold; what is saved reads back.
TEST(RackFile, WritesWhatADeviceReportedSoThatItReadsBack)
{
    // Each case gives settings a device might report and what must come back after writing and
    // reading them.
    const struct
    {
        const char* name;
        NodeSettings node;
        NetSettings net;
        std::string savedName;
        bool netSaved;
    } cases[] = {
        {"a control character", {"FOH\tleft", false, 1}, {0x0A63000C, 0xFFFFFF00, false},
         "FOH\\x09left", true},
        {"18 bytes", {std::string(18, 'n'), false, 1}, {0x0A63000C, 0xFFFFFF00, false},
         std::string(17, 'n'), true},
        {"an accent across the last byte", {std::string(16, 'n') + "é", false, 1},
         {0x0A63000C, 0xFFFFFF00, false}, std::string(16, 'n'), true},
        {"a mask that is no mask", {"FOH", false, 1}, {0x0A63000C, 0xFF00FF00, false}, "FOH", false},
        {"no address", {"FOH", false, 1}, {0, 0xFFFFFF00, false}, "FOH", false},
        {"DHCP without an address yet", {"FOH", false, 1}, {0, 0, true}, "FOH", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SavedDevice robin = Device(0x0103, 0x0c);
        robin.node = c.node;
        robin.net = c.net;
        // The read must succeed in every case, so the writer never writes what the reader refuses.
        const RackFileResult read = ReadRackJson(WriteRackJson(SavedRack{{robin}}));
        ASSERT_TRUE(read.rack) << read.error;
        EXPECT_EQ(read.rack->devices[0].node->name, c.savedName);
        EXPECT_EQ(read.rack->devices[0].net.has_value(), c.netSaved);
    }
}

// Additions within a version raise "minor": a reader skips the keys a newer minor added,
// but in a file of its own minor an unknown key is a mistake, and a value it knows must
// still be one it can hold.
TEST(RackFile, SkipsKeysANewerMinorVersionAddedAndNoOthers)
{
    const struct
    {
        const char* name;
        // A null minor means the key is left out of the file.
        Json minor;  // null: none
        const char* pointer;
        Json value;
        std::string error;  // empty: read
    } cases[] = {
        {"a newer minor's device setting", 1, "/devices/0/colour", "red", ""},
        {"a newer minor's port setting", 7, "/devices/1/switchPorts/0/poe", true, ""},
        {"a newer minor's rack setting", 1, "/venue", "Hall", ""},
        {"no minor", nullptr, "/devices/0/colour", "red",
         "device 1 (02:4c:52:00:00:0c): unknown setting \"colour\""},
        {"minor 0", 0, "/devices/0/colour", "red",
         "device 1 (02:4c:52:00:00:0c): unknown setting \"colour\""},
        {"a known value out of range", 1, "/devices/1/switchPorts/1/vlan", 0,
         "device 2 (02:4c:52:00:00:13), switch port 2: \"vlan\" 0 is out of range (1-4094)"},
        {"a minor that is no number", "1.1", "/devices/0/colour", "red",
         "\"minor\" must be a whole number"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Json json = EveryKindJson();
        if (!c.minor.is_null())
            json["minor"] = c.minor;
        json[Json::json_pointer(c.pointer)] = c.value;
        const RackFileResult read = ReadRackJson(json.dump());
        EXPECT_EQ(read.error, c.error);
        if (c.error.empty())
        {
            ASSERT_TRUE(read.rack);
            // Skipped keys leave no trace: the rack equals the one first written.
            EXPECT_EQ(*read.rack, EveryKind());
        }
    }
    // The skipping ends with the file that allowed it.
    Json json = EveryKindJson();
    // A fresh file without "minor" must refuse the key again, so no earlier read decides how this
    // one is treated.
    json["/devices/0/colour"_json_pointer] = "red";
    EXPECT_NE(Refusal(json.dump()), "");
}

TEST(RackFile, RefusesAMissingSetting)
{
    // Each pointer's last part is removed from its parent object, from the rack, a device, a node,
    // a port or a module.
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
        // Only the part naming the key is checked, so the device and port prefix of the message
        // may vary.
        EXPECT_NE(Refusal(json.dump()).find("\"" + key + "\" is missing"), std::string::npos);
    }
}

// The limits the program itself holds a value to: the last good value reads, one past it
// does not.
TEST(RackFile, TakesEachValueUpToTheLimitTheProgramHolds)
{
    // sACN universes run from 1 to 63999 here. The other limits come from the program's own
    // constants, so a change to one of them moves these cases too.
    const int sacn = 63999;  // the last universe sACN defines
    const int shownet = rkDMXPort::MAX_SHOWNET_UNIVERSE;
    const int slots = SwitchMsg::MODULE_SLOTS;
    const int modulePorts = FindModelFacts(MODULE_MODEL)->dmxPorts;
    const int ploverPorts = FindModelFacts(0x0318)->switchPorts;
    // A name of exactly DEVICE_NAME_MAX bytes fits. The accented name is DEVICE_NAME_MAX - 2
    // single bytes plus the two-byte é, so it is also exactly full, and one more é goes two bytes
    // over.
    const std::string longestName(SetNodeSettingsMsg::DEVICE_NAME_MAX, 'e');
    const std::string accentedName = std::string(SetNodeSettingsMsg::DEVICE_NAME_MAX - 2, 'e') + "é";
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, Json>> setup;
        const char* pointer;
        Json good;
        // Setup entries are applied first, then `good` must read and `bad` must be refused.
        Json bad;
    } cases[] = {
        {"Art-Net universe", {}, "/devices/0/dmxPorts/0/universe", rkDMXPort::MAX_ARTNET_UNIVERSE,
         rkDMXPort::MAX_ARTNET_UNIVERSE + 1},
        {"sACN universe", {}, "/devices/0/dmxPorts/1/universe", sacn, sacn + 1},
        {"sACN universe 1", {}, "/devices/0/dmxPorts/1/universe", 1, 0},
        {"Shownet universe", {{"/devices/0/dmxPorts/0/protocol", "shownet"}},
         "/devices/0/dmxPorts/0/universe", shownet, shownet + 1},
        {"Shownet universe 1", {{"/devices/0/dmxPorts/0/protocol", "shownet"}},
         "/devices/0/dmxPorts/0/universe", 1, 0},
        {"modular switch port", {}, "/devices/2/switchPorts/0/number", MODULAR_LARGE_PORT_COUNT,
         MODULAR_LARGE_PORT_COUNT + 1},
        {"switch port", {}, "/devices/1/switchPorts/5/number", ploverPorts, ploverPorts + 1},
        {"loop partner", {}, "/devices/1/switchPorts/2/loopPartner", ploverPorts, ploverPorts + 1},
        // A module's ports are numbered 16 per slot from 16, as many as its model has.
        {"module slot", {{"/devices/2/modules/1/dmxPorts/0/number", 16 * slots}},
         "/devices/2/modules/1/slot", slots - 1, slots},
        {"module port", {{"/devices/2/modules/1/slot", slots - 1}},
         "/devices/2/modules/1/dmxPorts/0/number", 16 * slots + modulePorts - 1,
         16 * slots + modulePorts},
        {"name, in bytes as the device keeps it", {}, "/devices/0/node/name", longestName,
         longestName + "e"},
        {"accented name", {}, "/devices/0/node/name", accentedName, accentedName + "é"},
        {"device ID", {}, "/devices/0/deviceId", 0xFFFF, 0x10000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Json json = EveryKindJson();
        for (const auto& [pointer, value] : c.setup)
            json[Json::json_pointer(pointer)] = value;
        // EXPECT rather than ASSERT, so the bad value is still tried when the good one fails.
        json[Json::json_pointer(c.pointer)] = c.good;
        const RackFileResult good = ReadRackJson(json.dump());
        EXPECT_TRUE(good.rack) << good.error;
        json[Json::json_pointer(c.pointer)] = c.bad;
        EXPECT_NE(Refusal(json.dump()), "");
    }
}

TEST(RackFile, ASwitchPortFitsAFileExactlyWhenTheFileReadsBack)
{
    // Each case checks that SwitchPortFitsFile and an actual write and read of port 3 agree.
    const struct
    {
        const char* name;
        SwitchPortSettings settings;
        bool fits;
    } cases[] = {
        {"normal on VLAN 1", {Sw::ROLE_NORMAL, Sw::SPEED_AUTO, 1, 0}, true},
        {"disabled on VLAN 4094", {Sw::ROLE_DISABLED, Sw::SPEED_SFP, 4094, 0}, true},
        {"trunk", {Sw::ROLE_LOOP, Sw::SPEED_100, 1, 0}, true},
        {"looped to port 8", {Sw::ROLE_LOOP, Sw::SPEED_AUTO, 1, 8}, true},
        {"VLAN 0, as a switch may report", {Sw::ROLE_DISABLED, Sw::SPEED_AUTO, 0, 0}, false},
        {"VLAN 4095", {Sw::ROLE_NORMAL, Sw::SPEED_AUTO, 4095, 0}, false},
        {"a role above Filter", {Sw::ROLE_FILTER + 1, Sw::SPEED_AUTO, 1, 0}, false},
        {"a speed above SFP", {Sw::ROLE_NORMAL, Sw::SPEED_SFP + 1, 1, 0}, false},
        {"looped to itself", {Sw::ROLE_LOOP, Sw::SPEED_AUTO, 1, 3}, false},
        {"looped past the switch's last port", {Sw::ROLE_LOOP, Sw::SPEED_AUTO, 1, 9}, false},
        {"a partner while not looped", {Sw::ROLE_NORMAL, Sw::SPEED_AUTO, 1, 5}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SavedDevice plover = Device(0x0318, 0x13);
        plover.switchPorts = {{3, c.settings}};
        EXPECT_EQ(SwitchPortFitsFile(plover.model, 3, c.settings), c.fits);
        EXPECT_EQ(ReadRackJson(WriteRackJson(SavedRack{{plover}})).rack.has_value(), c.fits);
    }
}

TEST(RackFile, ADmxPortFitsAFileExactlyWhenTheFileReadsBack)
{
    // Ports 0 to 9 exist on this model. Ports 8 and 9 take DMX in only.
    const int32_t lark = 0x0108;
    const struct
    {
        const char* name;
        int32_t index;
        DmxPortSettings settings;
        bool fits;
    } cases[] = {
        {"an output", 0, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_ARTNET, 0, 0}, true},
        {"the last input-only port taking DMX in", 9, {Dmx::DIRECTION_INPUT, Dmx::PROTOCOL_SACN, 1, 0}, true},
        {"an input-only port disabled", 8, {Dmx::DIRECTION_DISABLED, Dmx::PROTOCOL_NONE, -1, 0}, true},
        {"an input-only port as output", 8, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_ARTNET, 0, 0}, false},
        {"a port past the model's", 10, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_ARTNET, 0, 0}, false},
        {"sACN 0", 0, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_SACN, 0, 0}, false},
        {"sACN 64000, as the device may report", 0, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_SACN, 64000, 0}, false},
        {"a direction code above output", 0, {Dmx::DIRECTION_OUTPUT + 1, Dmx::PROTOCOL_ARTNET, 0, 0}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SavedDevice device = Device(lark, 0x21);
        device.dmxPorts = {{c.index, c.settings}};
        // The predicate and the write-then-read result must agree for every case.
        EXPECT_EQ(DmxPortFitsFile(lark, c.index, c.settings), c.fits);
        EXPECT_EQ(ReadRackJson(WriteRackJson(SavedRack{{device}})).rack.has_value(), c.fits);
    }
}

// What no device of the model can hold, though each value alone is of the right kind.
TEST(RackFile, RefusesWhatNoDeviceOfTheModelCanHold)
{
    const std::string robin = "device 1 (02:4c:52:00:00:0c)";
    const std::string plover = "device 2 (02:4c:52:00:00:13)";
    // These entries are well formed, so only the model can cause a refusal.
    const Json port = Json::parse(R"({"number": 0, "direction": "output", "protocol": "artnet",
                                      "universe": 0, "options": 0})");
    const Json module = Json::parse(R"({"slot": 0, "model": 266, "dmxPorts": []})");
    const Json switchPort = Json::parse(R"({"number": 1, "role": "normal", "speed": "auto",
                                            "vlan": 1, "loopPartner": 0})");
    const struct
    {
        const char* pointer;
        Json value;
        std::string error;
    } cases[] = {
        {"/devices/1/dmxPorts", Json::array({port}), plover + ": a LinkRay Plover has no DMX ports"},
        {"/devices/0/switchPorts", Json::array({switchPort}),
         robin + ": a LinkRay Robin has no switch ports"},
        {"/devices/0/modules", Json::array({module}), robin + ": a LinkRay Robin has no module slots"},
        {"/devices/0/network/address", "0.0.0.0",
         robin + ": \"address\" 0.0.0.0 is not one a device can have"},
        {"/devices/0/network/address", "255.255.255.255",
         robin + ": \"address\" 255.255.255.255 is not one a device can have"},
        {"/devices/0/network/address", "127.0.0.1",
         robin + ": \"address\" 127.0.0.1 is not one a device can have"},
        {"/devices/0/network/address", "239.255.0.1",
         robin + ": \"address\" 239.255.0.1 is not one a device can have"},
        {"/devices/0/network/mask", "255.0.255.0", robin + ": \"mask\" 255.0.255.0 is not a subnet mask"},
        {"/devices/0/network/mask", "0.0.0.0", robin + ": \"mask\" 0.0.0.0 is not a subnet mask"},
        {"/devices/1/network/address", "10.0.0.1", plover + ": \"mask\" 0.0.0.0 is not a subnet mask"},
        {"/devices/0/dmxPorts/1/universe", 0,
         robin + ", DMX port 1: \"universe\" 0 is out of range (1-63999)"},
        {"/devices/0/dmxPorts/1/universe", 64000,
         robin + ", DMX port 1: \"universe\" 64000 is out of range (1-63999)"},
        {"/devices/0/node/name", "eighteen bytes, no",
         robin + ": \"name\" is longer than the 17 bytes a device keeps"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        Json json = EveryKindJson();
        json[Json::json_pointer(c.pointer)] = c.value;
        EXPECT_EQ(Refusal(json.dump(2)), c.error);
    }
}

TEST(RackFile, TakesDmxInOnlyOnTheLarksInputOnlyPorts)
{
    // Port 7 may be an output. Ports 8 and 9 may only take DMX in.
    for (const int32_t number : {7, 8, 9})
    {
        SCOPED_TRACE(number);
        SavedDevice lark = Device(0x0108, 0x21);
        lark.dmxPorts = {{number, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_ARTNET, 0, 0}}};
        // The writer writes the output direction as given, so the refusal comes from the reader.
        Json json = Json::parse(WriteRackJson(SavedRack{{lark}}));
        if (number < 8)
        {
            EXPECT_TRUE(ReadRackJson(json.dump()).rack);
            continue;
        }
        EXPECT_EQ(Refusal(json.dump()), "device 1 (02:4c:52:00:00:21), DMX port " +
                                            std::to_string(number) +
                                            ": \"direction\" \"output\": the port takes DMX in only");
        // The same file with only the direction changed to input reads.
        json["/devices/0/dmxPorts/0/direction"_json_pointer] = "input";
        EXPECT_TRUE(ReadRackJson(json.dump()).rack);
    }
}

TEST(RackFile, RefusesANameWithACharacterNoOneCanSee)
{
    const struct
    {
        const char* name;
        std::string text;
        // Ordinary accents and symbols are taken. Everything else here is refused with the name
        // shown escaped.
        const char* shown;  // in the refusal; null when the name is taken
    } cases[] = {
        {"accents", "Bühne Süd", nullptr},
        {"symbols", "FOH ♫ 1", nullptr},
        {"NUL", std::string("FOH\0x", 5), "FOH\\x00x"},
        {"tab", "FOH\tleft", "FOH\\x09left"},
        {"escape", "FOH\x1b[2J", "FOH\\x1B[2J"},
        {"DEL", "FOH\x7f", "FOH\\x7F"},
        {"C1 control", "FOH\xc2\x85", "FOH\\u{85}"},
        {"U+FFFE", "FOH\xef\xbf\xbe", "FOH\\u{FFFE}"},
        {"U+FFFF", "FOH\xef\xbf\xbf", "FOH\\u{FFFF}"},
        {"U+FDD0", "FOH\xef\xb7\x90", "FOH\\u{FDD0}"},
        {"U+1FFFF", "FOH\xf0\x9f\xbf\xbf", "FOH\\u{1FFFF}"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Json json = EveryKindJson();
        json["/devices/0/node/name"_json_pointer] = c.text;
        const RackFileResult read = ReadRackJson(json.dump());
        // A null `shown` means the read must succeed.
        EXPECT_EQ(read.rack.has_value(), c.shown == nullptr) << read.error;
        if (c.shown)
        {
            EXPECT_EQ(read.error, "device 1 (02:4c:52:00:00:0c): \"name\" \"" + std::string(c.shown) +
                                      "\" holds a control character or a noncharacter");
        }
    }
}

// Nesting deep enough to take the stack of anything recursive is refused while it is read,
// and a value quoted in a message is cut short.
TEST(RackFile, RefusesDeepNestingAndQuotesLongValuesShort)
{
    const std::string nested = "not a saved rack: values are nested deeper than in any saved rack";
    // Each deep case is a list nested 100000 levels, closed at the end.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string good = WriteRackJson(EveryKind());
    const std::string robin = "\"model\": 259";
    const size_t model = good.find(robin);
    ASSERT_NE(model, std::string::npos);
    // The deep value takes the place of the first device's model inside an otherwise good file.
    // The nesting is refused before the value's type is checked.
    EXPECT_EQ(Refusal(good.substr(0, model) + "\"model\": " + deep + good.substr(model + robin.size())),
              nested);
    EXPECT_EQ(Refusal(deep), nested);

    // The deepest place of the format takes no list or object one level further down.
    Json json = EveryKindJson();
    // The options value of a module's DMX port is the deepest place in the format. A list or
    // object there, even empty, goes one level too deep.
    json["/devices/2/modules/0/dmxPorts/0/options"_json_pointer] = Json::array();
    EXPECT_EQ(Refusal(json.dump()), nested);
    json["/devices/2/modules/0/dmxPorts/0/options"_json_pointer] = Json::object();
    EXPECT_EQ(Refusal(json.dump()), nested);

    json = EveryKindJson();
    // A 1 MiB value is quoted as 39 characters followed by "...", without a closing quote.
    json["/devices/0/dmxPorts/0/direction"_json_pointer] = std::string(1 << 20, 'x');
    EXPECT_EQ(Refusal(json.dump()),
              "device 1 (02:4c:52:00:00:0c), DMX port 0: \"direction\" \"" +
                  std::string(39, 'x') + "... is not one of disabled, input, output");
}

// Only a regular file, up to a size far above any saved rack, is read; every failure
// names the file and nothing escapes as an exception.
TEST(RackFile, ReadsOnlyARegularFileOfASaneSize)
{
    ScratchFolder folder;
    const std::string large = folder.path + "/large.json";
    std::ofstream(large).close();
    // One byte past MAX_READ_BYTES, so the size alone decides the refusal.
    ASSERT_EQ(truncate(large.c_str(), off_t(MAX_READ_BYTES) + 1), 0);  // sparse: takes no disk
    const std::string fifo = folder.path + "/fifo.json";
    // Opening a FIFO for reading in blocking mode waits for a writer, so this case can only finish
    // if the reader refuses it without such a wait.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct
    {
        std::string path;
        std::string error;
    } cases[] = {
        {folder.path, folder.path + ": is a folder, not a file"},
        {"/dev/zero", "/dev/zero: is not a regular file"},
        {fifo, fifo + ": is not a regular file"},
        {large, large + ": is larger than 64 MB, far more than it can hold"},
        // Reading this process's memory from offset 0 fails with an I/O error.
        {"/proc/self/mem", "/proc/self/mem: cannot be read (Input/output error)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const RackFileResult read = ReadRackFile(c.path);
        // Every case returns a result with an error; none may throw out of ReadRackFile.
        EXPECT_FALSE(read.rack);
        EXPECT_EQ(read.error, c.error);
    }
}
