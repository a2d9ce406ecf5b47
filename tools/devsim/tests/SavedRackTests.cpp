// A rack saved by PatchDesk, played: it must give the devices its equivalent rack lines
// give, and a saved device the simulator cannot play is refused by name.
#include "Rack.h"

#include "settings/RackFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <tuple>

namespace devsim {
namespace {

using Dmx = DmxPortSettings;
using Sw = SwitchPortSettings;

// A file of the test's own under the test folder, removed afterwards.
class RackFileOnDisk {
public:
    // mkstemp replaces the XXXXXX in place, so m_path needs a writable buffer and holds the real
    // name afterwards. The descriptor is only closed, and the text is written by reopening the
    // path.
    explicit RackFileOnDisk(const std::string& text) : m_path(testing::TempDir() + "devsim-rack-XXXXXX")
    {
        const int fd = mkstemp(m_path.data());
        // A failed mkstemp only records a failure, and the constructor goes on with the unchanged
        // template path.
        EXPECT_GE(fd, 0);
        close(fd);
        std::ofstream(m_path, std::ios::binary) << text;
    }
    // Runs even when an assertion ends the test early, so no file is left behind.
    ~RackFileOnDisk() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Both deviceId and the MAC's last byte come from last. For example, last 0x0c gives devid 0x0B0C
// and a MAC ending :0c, matching the rack line for the same device.
SavedDevice Saved(int32_t model, uint8_t last, uint32_t ip)
{
    SavedDevice device;
    device.model = model;
    device.deviceId = 0x0B00u + last;
    device.mac = {0x02, 0x4c, 0x52, 0x00, 0x00, last};
    device.net = NetSettings{ip, 0xFFFF0000, false};
    return device;
}

// The file is deleted when Load returns, after LoadRackFile has read it. On failure the error
// begins with the file path, which is cut off so cases can compare only what follows.
std::vector<DeviceState> Load(const std::string& text, std::string& error)
{
    const RackFileOnDisk file(text);
    std::vector<DeviceState> devices;
    if (!LoadRackFile(file.Path(), devices, error))
        error = error.substr(file.Path().size());  // the rest names the device
    return devices;
}

// Switch ports are compared one at a time, with failures traced by 1-based port number. The
// remaining fields are compared as one tuple.
void ExpectSameDevice(const DeviceState& a, const DeviceState& b)
{
    EXPECT_EQ(std::tie(a.modelCode, a.deviceId, a.idNumber, a.name, a.mac, a.ip, a.mask, a.dhcp, a.lockCode,
                       a.displayCode, a.dmxPorts, a.modules),
              std::tie(b.modelCode, b.deviceId, b.idNumber, b.name, b.mac, b.ip, b.mask, b.dhcp, b.lockCode,
                       b.displayCode, b.dmxPorts, b.modules));
    ASSERT_EQ(a.switchPorts.size(), b.switchPorts.size());
    for (size_t i = 0; i < a.switchPorts.size(); ++i) {
        SCOPED_TRACE("switch port " + std::to_string(i + 1));
        const SwitchPortConfig& x = a.switchPorts[i];
        const SwitchPortConfig& y = b.switchPorts[i];
        EXPECT_EQ(std::tie(x.role, x.speed, x.vlan, x.loopPartner), std::tie(y.role, y.speed, y.vlan, y.loopPartner));
    }
}

// The same four devices written as JSON and as rack lines must load to equal states. Saved port
// indexes follow each model's numbering: finch's index 1 is dmx1 because it counts from 1, while
// robin's index 2 is dmx3. Condor's saved port 49 is port 2 of slot 2, written dmx3.2. A saved
// loop port with partner 0 matches sw1=trunk.
TEST(SavedRack, PlaysTheDevicesItsRackLinesWouldGive)
{
    SavedDevice finch = Saved(0x0111, 0x0b, 0x0A63000B);
    finch.node = ::NodeSettings{"Desk Finch", true, 5};
    finch.dmxPorts = {{1, {Dmx::DIRECTION_INPUT, Dmx::PROTOCOL_SHOWNET, 5, 0x10}}};
    SavedDevice robin = Saved(0x0103, 0x0c, 0x0A63000C);
    robin.node = ::NodeSettings{"FOH Robin", false, 2};
    robin.net->dhcp = true;
    robin.dmxPorts = {{0, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_ARTNET, 0x12, 0}},
                      {2, {Dmx::DIRECTION_DISABLED, Dmx::PROTOCOL_NONE, -1, 0}}};
    SavedDevice plover = Saved(0x0318, 0x13, 0x0A630013);
    plover.switchPorts = {{1, {Sw::ROLE_LOOP, Sw::SPEED_SFP, 1, 0}},
                          {2, {Sw::ROLE_NORMAL, Sw::SPEED_100, 10, 0}},
                          {5, {Sw::ROLE_LOOP, Sw::SPEED_AUTO, 1, 6}},
                          {7, {Sw::ROLE_FILTER, Sw::SPEED_10, 20, 0}},
                          {8, {Sw::ROLE_DISABLED, Sw::SPEED_AUTO, 1, 0}}};
    SavedDevice condor = Saved(0x0319, 0x15, 0x0A630015);
    condor.node = ::NodeSettings{"Main Condor", false, 1};
    condor.switchPorts = {{17, {Sw::ROLE_NORMAL, Sw::SPEED_SFP, 1, 0}}};
    condor.modules = {{0, 0x010A, {}},
                      {2, 0x010A, {{49, {Dmx::DIRECTION_INPUT, Dmx::PROTOCOL_SACN, 300, 0}}}}};
    const SavedRack rack{{finch, robin, plover, condor}};

    // A saved rack holds its devices by model, then hardware address.
    const char lines[] =
        "model=robin ip=10.99.0.12 mask=255.255.0.0 devid=0x0B0C mac=02:4c:52:00:00:0c name=\"FOH Robin\" "
        "dhcp=1 display=5s dmx1=out:artnet:0x12 dmx3=off:none\n"
        "model=finch ip=10.99.0.11 mask=255.255.0.0 devid=0x0B0B mac=02:4c:52:00:00:0b name=\"Desk Finch\" "
        "lock=locked display=1min dmx1=in:shownet:5:0x10\n"
        "model=plover ip=10.99.0.19 mask=255.255.0.0 devid=0x0B13 mac=02:4c:52:00:00:13 "
        "sw1=trunk:0:sfp sw2=normal:10:100 sw5=loop:6 sw7=filter:20:10 sw8=off\n"
        "model=condor ip=10.99.0.21 mask=255.255.0.0 devid=0x0B15 mac=02:4c:52:00:00:15 name=\"Main Condor\" "
        "switchports=18 modules=8/0/2 dmx3.2=in:sacn:300 sw17=normal:1:sfp\n";

    std::string error;
    const std::vector<DeviceState> fromLines = Load(lines, error);
    ASSERT_EQ(error, "");
    // Robin's model 0x0103 sorts before finch's 0x0111, which is why the lines list robin first
    // and the two lists compare index by index.
    const std::vector<DeviceState> fromSaved = Load(WriteRackJson(rack), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(fromSaved.size(), fromLines.size());
    for (size_t i = 0; i < fromLines.size(); ++i) {
        SCOPED_TRACE(fromLines[i].model->key);
        ExpectSameDevice(fromSaved[i], fromLines[i]);
    }
}

TEST(SavedRack, RefusesADeviceItCannotPlayNamingIt)
{
    // Each case spoils one field of an otherwise valid saved Robin. The error after the path must
    // match exactly, naming the device's position, its MAC and the field.
    const struct {
        const char* name;
        void (*change)(SavedDevice&);
        std::string error;
    } cases[] = {
        {"no address", [](SavedDevice& d) { d.net.reset(); }, ": no saved IP address to play it on"},
        {"DHCP without an address", [](SavedDevice& d) { d.net = NetSettings{0, 0, true}; },
         ": no saved IP address to play it on"},
        // What no device of the model has is refused by the reader, by the model table the
        // program draws from too.
        {"unknown model", [](SavedDevice& d) { d.model = 0x0999; }, ": \"model\" 2457 is not a model PatchDesk knows"},
        {"DMX port past the model's", [](SavedDevice& d) { d.dmxPorts = {{3, {}}}; },
         ", DMX port 3: \"number\" 3 is out of range (0-2)"},
        {"switch port on a node", [](SavedDevice& d) { d.switchPorts = {{1, {}}}; },
         ": a LinkRay Robin has no switch ports"},
        {"module on a node", [](SavedDevice& d) { d.modules = {{0, 0x010A, {}}}; },
         ": a LinkRay Robin has no module slots"},
        {"display mode past a byte", [](SavedDevice& d) { d.node = ::NodeSettings{"", false, 0x100}; },
         ": \"displayMode\" 256 is out of range (0-255)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SavedDevice robin = Saved(0x0103, 0x0c, 0x0A63000C);
        c.change(robin);
        std::string error;
        // Another Robin, whose hardware address puts it first in the file.
        Load(WriteRackJson({{robin, Saved(0x0103, 0x0b, 0x0A63000B)}}), error);
        // The other Robin's MAC ends :0b, so it loads first and the spoiled one is reported as
        // device 2.
        EXPECT_EQ(error, ": device 2 (02:4c:52:00:00:0c)" + c.error);
    }
}

TEST(SavedRack, RefusesAFileThatIsNotAWholeSavedRackNamingIt)
{
    std::string error;
    // The file is well formed apart from its version, and the refusal names both the file's
    // version and the one read.
    Load("{\"format\": \"patchdesk-rack\", \"version\": 2, \"devices\": []}", error);
    EXPECT_EQ(error, ": saved by a newer PatchDesk (format version 2; this one reads version 1)");
}

// A folder and a character device are refused by kind, with the path leading the error and no
// devices added. Reading /dev/zero would never reach an end.
TEST(SavedRack, RefusesWhatIsNotARegularFileWithoutReadingIt)
{
    const std::string folder = testing::TempDir();
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {folder, folder + ": is a folder, not a file"},
        {"/dev/zero", "/dev/zero: is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<DeviceState> devices;
        std::string error;
        EXPECT_FALSE(LoadRackFile(c.path, devices, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(devices.empty());
    }
}

}  // namespace
}  // namespace devsim
