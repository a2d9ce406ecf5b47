/*
 * Drives simulated Device objects end to end. Each device is built from a rack line through
 * ParseDeviceLine, then handed raw request bytes for a protocol, and judged by the Response it
 * returns along with the state State() exposes. Set requests are followed by the matching get
 * request, so a setting is confirmed through the device's own reply. The cases cover which models
 * answer which opcodes, port numbering per model, node, switch and IP settings, and scripted
 * faults.
 */
#include "Device.h"
#include "Rack.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

namespace devsim {
namespace {

using test::BytesAt;

// A line ParseDeviceLine rejects only records a test failure with the error text. The Device is
// still built from whatever state was filled in.
Device MakeDevice(const std::string& line)
{
    DeviceState state;
    std::string error;
    EXPECT_TRUE(ParseDeviceLine(line, state, error)) << error;
    return Device(std::move(state));
}

Response Send(Device& device, Protocol protocol, const Bytes& request)
{
    return device.Handle(protocol, ByteReader(request));
}

// Tarnet get-port request, opcode 0x0031, with the port number written into byte 8, the first byte
// after the 8-byte header.
Bytes PortRequest(uint8_t number)
{
    Bytes request = test::TarnetRequest(0x0031, 10);
    request[8] = number;
    return request;
}

TEST(Device, ModelsAnswerOnlyTheirOwnRequests)
{
    struct Case {
        const char* model;
        Protocol protocol;
        Bytes request;
        const char* reply;  // nullptr: not answered
    };
    // Poll opcode 0x0010 on tarnet is answered by plover and condor but not robin. The condor case
    // shows that trailing bytes after the header do not stop an answer. Opcodes with the high bit
    // set, such as 0x8021, are the form replies carry.
    const Case cases[] = {
        {"robin", Protocol::Update, test::UpdateRequest(0x0010), "UpdatePollReply"},
        {"condor", Protocol::Update, test::UpdateRequest(0x0010), "UpdatePollReply"},
        {"robin", Protocol::ArtNet, test::ArtPoll(), "ArtPollReply"},
        {"plover", Protocol::ArtNet, test::ArtPoll(), nullptr},
        {"robin", Protocol::Tarnet, test::TarnetRequest(0x0021), "NodeStatus"},
        {"petrel", Protocol::Tarnet, test::TarnetRequest(0x0021), nullptr},
        {"robin", Protocol::Tarnet, test::TarnetRequest(0x0010), nullptr},
        {"plover", Protocol::Tarnet, test::TarnetRequest(0x0010), "TarnetPollReply"},
        {"condor", Protocol::Tarnet, {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0x10, 0xFF, 0xFF}, "TarnetPollReply"},
        {"petrel", Protocol::Tarnet, test::TarnetRequest(0x0041), "SwitchStatus"},
        {"kite", Protocol::Tarnet, test::TarnetRequest(0x0041), nullptr},
        {"robin", Protocol::Tarnet, test::TarnetRequest(0x8021, 96), nullptr},  // a reply is no request
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + ProtocolName(c.protocol));
        Device device = MakeDevice(std::string("model=") + c.model + " ip=10.99.0.11");
        const Response response = Send(device, c.protocol, c.request);
        // Asserting the count first keeps replies[0] from being read when nothing came back.
        ASSERT_EQ(response.replies.size(), c.reply ? 1u : 0u);
        if (c.reply) {
            EXPECT_EQ(response.replies[0].name, c.reply);
        }
    }
}

// A set (0x0030) produces no reply. The same DmxPortConfig must then come back in the status the
// get request (0x0031) returns for that port number.
TEST(Device, DmxPortSettingRoundTrips)
{
    Device device = MakeDevice("model=robin ip=10.99.0.11");
    const DmxPortConfig wanted{kInput, 0x0307, 0x00010002};
    EXPECT_TRUE(Send(device, Protocol::Tarnet, BuildDmxPortMessage(0x0030, 2, wanted)).replies.empty());
    const Response response = Send(device, Protocol::Tarnet, PortRequest(2));
    ASSERT_EQ(response.replies.size(), 1u);
    const auto status = ParseDmxPortMessage(ByteReader(response.replies[0].bytes));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->first, 2);
    EXPECT_EQ(status->second, wanted);
}

// Finch counts ports from 1, and robin's last port is 2. For condor with modules=2/0/8, the
// answered numbers fit a base of 16 × (slot + 1): slot 0 holds 16-17, empty slot 1 leaves 32
// unanswered, slot 2 ends at 55, and 1 is not a port.
TEST(Device, PortNumbersFollowEachModel)
{
    struct Case {
        const char* line;
        uint8_t number;
        bool answered;
    };
    const Case cases[] = {
        {"model=finch ip=10.99.0.11", 0, false},  // the compact node counts from 1
        {"model=finch ip=10.99.0.11", 1, true},
        {"model=robin ip=10.99.0.11", 3, false},
        {"model=condor ip=10.99.0.11 modules=2/0/8", 16, true},
        {"model=condor ip=10.99.0.11 modules=2/0/8", 17, true},
        {"model=condor ip=10.99.0.11 modules=2/0/8", 18, false},
        {"model=condor ip=10.99.0.11 modules=2/0/8", 32, false},
        {"model=condor ip=10.99.0.11 modules=2/0/8", 55, true},
        {"model=condor ip=10.99.0.11 modules=2/0/8", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " port " + std::to_string(c.number));
        Device device = MakeDevice(c.line);
        EXPECT_EQ(Send(device, Protocol::Tarnet, PortRequest(c.number)).replies.size(), c.answered ? 1u : 0u);
    }
}

// The device starts with lock=locked (code 2). Lock byte 0 in the set request must leave it at 2,
// while display, name and the two extra bytes take the new values.
TEST(Device, NodeSettingsRoundTripAndCodeZeroKeepsTheSetting)
{
    Device device = MakeDevice("model=heron ip=10.99.0.11 lock=locked display=2");
    Bytes request = test::TarnetRequest(0x0020, 222);
    const std::string name = "A name longer than seventeen";
    // Only 17 characters are copied, so the stored name must equal exactly that prefix and nothing
    // longer.
    std::copy(name.begin(), name.begin() + 17, request.begin() + 8);  // name, cut to 17
    request[34] = 0;   // lock not given
    request[35] = 5;   // display 1 minute
    request[94] = 7;   // extra setting 1
    request[95] = 9;   // extra setting 2
    // The set request's own response is not checked. Its effect is read back through the node
    // status request, 0x0021.
    Send(device, Protocol::Tarnet, request);
    const Response response = Send(device, Protocol::Tarnet, test::TarnetRequest(0x0021));
    ASSERT_EQ(response.replies.size(), 1u);
    const Bytes& status = response.replies[0].bytes;
    ASSERT_EQ(status.size(), 96u);
    EXPECT_TRUE(BytesAt(status, 6, {0x80, 0x21}));
    EXPECT_TRUE(BytesAt(status, 34, {2, 5, 'O', 'K', 0}));  // lock kept, display, status text
    EXPECT_TRUE(BytesAt(status, 94, {7, 9}));
    EXPECT_EQ(device.State().name, name.substr(0, 17));
}

// Plover uses the eight-port layout: opcode 0x0040 sets and 0x0041 reports. Unset entries stay
// default in both messages.
TEST(Device, SwitchSettingsRoundTrip)
{
    Device device = MakeDevice("model=plover ip=10.99.0.11");
    SwitchSettings wanted;
    wanted.name = "Backline";
    wanted.lockCode = 2;
    wanted.displayCode = 2;
    wanted.mode = 3;
    wanted.ports.resize(8);
    wanted.ports[2] = {kRoleLoop, 1, 1, 6};
    wanted.ports[5] = {kRoleFilter, 0, 42, 0};
    Send(device, Protocol::Tarnet, BuildSwitchMessage(SwitchLayout::EightPort, 0x0040, wanted));
    const Response response = Send(device, Protocol::Tarnet, test::TarnetRequest(0x0041));
    ASSERT_EQ(response.replies.size(), 1u);
    const auto status = ParseSwitchMessage(SwitchLayout::EightPort, ByteReader(response.replies[0].bytes));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->name, "Backline");
    EXPECT_EQ(status->lockCode, 2);
    EXPECT_EQ(status->mode, 3);
    ASSERT_EQ(status->ports.size(), 8u);
    EXPECT_EQ(status->ports[2].loopPartner, 6);
    EXPECT_EQ(status->ports[5].vlan, 42);
}

// Fields are written into a 22-byte scratch writer at their request offsets, then bytes 8 onward
// are copied over the request. Identifiers are big-endian, address and mask low byte first. An
// address of 0 also sends a mask of 0.
Bytes IpConfigRequest(uint16_t deviceId, uint16_t model, uint32_t ip)
{
    Bytes request = test::UpdateRequest(0x0088, 282);
    ByteWriter fields(22);
    fields.WriteU16Be(8, deviceId);
    fields.WriteU16Be(10, model);
    fields.WriteU32Le(14, ip);
    fields.WriteU32Le(18, ip ? 0xFFFF0000 : 0);
    std::copy(fields.View().begin() + 8, fields.View().end(), request.begin() + 8);
    return request;
}

// Only a request whose device id and model both match moves the device: id 78 is not for it, and
// id 77 with model 0x0108 leaves it in place. Address 0 then turns to DHCP. The poll reply shows
// address 0 but keeps the earlier mask 0xFFFF0000, though the request carried mask 0.
TEST(Device, SetIpConfigMovesOnlyTheNamedDevice)
{
    Device device = MakeDevice("model=egret ip=10.99.0.11 devid=77");
    EXPECT_TRUE(Send(device, Protocol::Update, IpConfigRequest(78, 0x0109, 0x0A630032)).request.empty());
    EXPECT_FALSE(Send(device, Protocol::Update, IpConfigRequest(77, 0x0108, 0x0A630032)).moved);
    EXPECT_TRUE(Send(device, Protocol::Update, IpConfigRequest(77, 0x0109, 0x0A630032)).moved);
    EXPECT_EQ(device.State().ip, 0x0A630032u);
    EXPECT_EQ(device.State().mask, 0xFFFF0000u);

    Send(device, Protocol::Update, IpConfigRequest(77, 0x0109, 0));  // DHCP: address reported as 0
    const Response poll = Send(device, Protocol::Update, test::UpdateRequest(0x0010));
    ASSERT_EQ(poll.replies.size(), 1u);
    EXPECT_TRUE(BytesAt(poll.replies[0].bytes, 40, {0, 0, 0, 0, 0xFF, 0xFF, 0x00, 0x00}));
}

// ignore= names messages by name. An ignored request is flagged and gets no reply, and an ignored
// set leaves state alone: port 0 keeps its default kOutput. Requests not named, such as node
// status, are still answered. silent=1 drops even the update poll.
TEST(Device, ScriptedFaultsSwallowRequests)
{
    Device ignoring = MakeDevice("model=kite ip=10.99.0.11 ignore=GetDmxPortStatus+SetDmxPort");
    const Response ignored = Send(ignoring, Protocol::Tarnet, PortRequest(0));
    EXPECT_TRUE(ignored.ignored);
    EXPECT_TRUE(ignored.replies.empty());
    EXPECT_EQ(Send(ignoring, Protocol::Tarnet, test::TarnetRequest(0x0021)).replies.size(), 1u);
    Send(ignoring, Protocol::Tarnet, BuildDmxPortMessage(0x0030, 0, {kDisabled, 0, 0}));
    EXPECT_EQ(ignoring.State().dmxPorts[0].direction, kOutput);

    Device silent = MakeDevice("model=kite ip=10.99.0.11 silent=1");
    EXPECT_TRUE(Send(silent, Protocol::Update, test::UpdateRequest(0x0010)).replies.empty());
}

}  // namespace
}  // namespace devsim
