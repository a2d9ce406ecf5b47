// Devices that misbehave, end to end: the simulator started again with a changed rack on
// the same addresses, two devices that claim one identity, and a device played datagram
// by datagram that answers late, twice or out of order.

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "devices/BaseNode.h"
#include "devices/Condor.h"
#include "devices/Heron.h"
#include "net/ArtNetSocket.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"
#include "ports/DMXPort.h"
#include "ports/SwitchPort.h"
#include "support/DeviceSimulator.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/LabRack.h"
#include "support/RackNodes.h"
#include "support/UdpPeer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <optional>
#include <set>

namespace
{
// The text drawn over a node whose link is lost. Shows() needs an exact match with this string.
const wxString LOST_TEXT = "This device appears to be lost. Please check your connections!";

bool Shows(rkBaseNode* node, const wxString& text)
{
    // Compares whole strings, so a drawn text that only contains the wanted one does not match.
    const std::vector<wxString> texts = DrawnTexts(node);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The ports a device was asked for, in order; a request repeated until its answer
// arrived counts once.
std::vector<int> AskedPorts(const DeviceSimulator& sim, const std::string& device)
{
    std::vector<int> ports;
    // Byte 8 of the request holds the port number. Only back-to-back repeats merge, so asks of 0,
    // 0, 1, 0 give {0, 1, 0}.
    for (const SimulatedRequest& request : sim.Received("GetDmxPortStatus"))
        if (request.device == device && (ports.empty() || ports.back() != request.bytes.at(8)))
            ports.push_back(request.bytes.at(8));
    return ports;
}

class DeviceFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lab.ok());
        rack = lab.frame->GetRackPanel();
    }
    // g_autoSend is a global that outlives the fixture, and some tests turn it off, so it is
    // restored after every test.
    void TearDown() override { g_autoSend = true; }

    std::vector<rkBaseNode*> Nodes() { return RackNodes(rack); }

    // Field 0 of the status bar holds the detected item count, such as "1 Item Detected".
    wxString StatusLine() { return lab.frame->GetStatusBar()->GetStatusText(0); }

    // The simulator plays the first rack until every device is read back, then is started
    // again with the second on the same link, as a device swapped or reconfigured.
    void RunThenRestart(const char* before, size_t devices, const char* after)
    {
        sim.emplace(lab.m_peer, before);
        ASSERT_TRUE(sim->ok());
        // Restarting before every device has been read would test a half-read node instead of a
        // read one.
        ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, devices); }, 10000));
        // Destroys the first simulator before the second is built, so the two never answer on the
        // link at the same time.
        sim.reset();
        sim.emplace(lab.m_peer, after);
        ASSERT_TRUE(sim->ok());
    }

    LabFrame lab;
    rkRackPanel* rack = nullptr;
    // Held in an optional so that RunThenRestart can destroy one simulator and build another in
    // the same slot.
    std::optional<DeviceSimulator> sim;
};
} // namespace

TEST_F(DeviceFaults, AnotherModelAnsweringForAnIdentityIsANewDeviceReadOnItsOwn)
{
    RunThenRestart("model=robin ip=10.77.0.12 devid=0x0C12 name=\"FOH Robin\"\n", 1,
                   "model=heron ip=10.77.0.12 devid=0x0C12 name=\"Stage Heron\" status=Busy "
                   "dmx6=out:artnet:0x21\n");
    // Captured before the new model is seen, so later checks follow this node object and not
    // whatever ends up first.
    rkBaseNode* robin = Nodes().at(0);
    // The newcomer must become a second node and be fully read, while the old node must turn lost
    // instead of being replaced.
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            const std::vector<rkBaseNode*> nodes = Nodes();
            return nodes.size() == 2 && nodes[1]->m_queryStep == QUERY_IDLE &&
                   nodes[1]->m_statusRead && robin->m_linkState == LINK_LOST;
        },
        20000));
    const std::vector<rkBaseNode*> nodes = Nodes();
    // The second node must be built as the newcomer's own model.
    ASSERT_NE(dynamic_cast<rkHeron*>(nodes[1]), nullptr);
    rkBaseNode* heron = nodes[1];
    EXPECT_EQ(heron->m_linkState, LINK_ALIVE);
    EXPECT_EQ(heron->m_settings.name, "Stage Heron");
    EXPECT_EQ(heron->m_statusText, "Busy");
    for (rkDMXPort* port : heron->m_dmxPorts)
        EXPECT_TRUE(port->m_read) << port->m_portIndex;
    // The spec's dmx6 is index 5; its Art-Net code 0x21 shows as "A 2-1".
    EXPECT_EQ(heron->m_dmxPorts[5]->GetUniverseText(), "A 2-1");
    // Each of the six ports is asked once and in order; repeats of an unanswered request are
    // merged by AskedPorts.
    EXPECT_EQ(AskedPorts(*sim, "10.77.0.12"), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The device that left keeps its name, under the lost veil. (Until it turned lost it
    // was first at the address, so it may show the newcomer's status text.)
    EXPECT_EQ(robin->m_settings.name, "FOH Robin");
    EXPECT_TRUE(Shows(robin, LOST_TEXT));
    EXPECT_FALSE(Shows(heron, LOST_TEXT));
    // The lost node still counts, so two items are reported.
    EXPECT_TRUE(RunLoopUntil([&] { return StatusLine() == "2 Items Detected"; }, 2000));
}

TEST_F(DeviceFaults, ADeviceThatMovesByItselfKeepsItsNodeAndIsReadAtItsNewAddress)
{
    RunThenRestart("model=robin ip=10.77.0.12 devid=0x0C12 name=\"FOH Robin\"\n", 1,
                   "model=robin ip=10.77.0.13 devid=0x0C12 name=\"FOH Robin\" dmx2=in:sacn:9\n");
    rkBaseNode* robin = Nodes().at(0);
    ASSERT_TRUE(RunLoopUntil(
        [&] { return robin->m_net.ipText == "10.77.0.13" && LabAllReadBack(rack, 1); }, 10000));
    EXPECT_EQ(Nodes().size(), 1u);
    EXPECT_EQ(robin->m_dmxPorts[1]->GetUniverseText(), "S 9");
    // Only the requests sent to the new address are counted; the three port reads there come in
    // order.
    EXPECT_EQ(AskedPorts(*sim, "10.77.0.13"), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(Shows(robin, "IP: 10.77.0.13"));
    EXPECT_EQ(StatusLine(), "1 Item Detected");
}

TEST_F(DeviceFaults, ASwitchThatReportsMorePortsIsRedrawnWithThemAllRead)
{
    // The same switch comes back reporting 18 switch ports instead of 10, with port 17 set.
    RunThenRestart("model=condor ip=10.77.0.21 devid=0x1521 switchports=10 modules=0\n", 1,
                   "model=condor ip=10.77.0.21 devid=0x1521 switchports=18 modules=0 "
                   "sw17=normal:40\n");
    auto* condor = dynamic_cast<rkCondor*>(Nodes().at(0));
    ASSERT_NE(condor, nullptr);
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            // Waits until the count is updated and every port object, including the added ones,
            // has been read.
            return condor->m_switchPortCount == 18 &&
                   std::all_of(condor->m_switchPorts.begin(), condor->m_switchPorts.end(),
                               [](const rkSwitchPort* port) { return port->m_read; });
        },
        10000));
    EXPECT_EQ(condor->m_switchPorts.size(), 18u);
    EXPECT_EQ(condor->m_productName, "LinkRay Condor L");
    // The spec's sw17 is index 16.
    EXPECT_EQ(condor->m_switchPorts[16]->m_settings.role, SwitchPortSettings::ROLE_NORMAL);
    EXPECT_EQ(condor->m_switchPorts[16]->m_settings.vlan, 40);
    EXPECT_EQ(condor->m_linkState, LINK_ALIVE);
    EXPECT_EQ(Nodes().size(), 1u);
}

TEST_F(DeviceFaults, AModuleTableThatChangesVeilsTheRemovedModuleAndReadsTheNewOne)
{
    // The module layout changes while the switch stays, and the restarted layout sets dmx2.3 as an
    // sACN input on 77.
    RunThenRestart("model=condor ip=10.77.0.21 devid=0x1521 switchports=10 modules=2\n", 1,
                   "model=condor ip=10.77.0.21 devid=0x1521 switchports=10 modules=0/3 "
                   "dmx2.3=in:sacn:77\n");
    const std::vector<rkBaseNode*> before = Nodes();
    // Before the restart the rack holds the switch and one module node.
    ASSERT_EQ(before.size(), 2u);
    rkBaseNode* removed = before[1];
    ASSERT_TRUE(RunLoopUntil(
        [&] { return Nodes().size() == 3 && LabAllReadBack(rack, 1); }, 10000));
    const std::vector<rkBaseNode*> nodes = Nodes();
    // The switch, then its modules in slot order.
    EXPECT_EQ(nodes[0], before[0]);
    // The removed module keeps its node and its place; the new module is added after it.
    EXPECT_EQ(nodes[1], removed);
    rkBaseNode* added = nodes[2];
    // The added module is hosted by the switch node, and its link state is hosted rather than
    // alive.
    EXPECT_EQ(added->m_host, before[0]);
    EXPECT_EQ(removed->m_linkState, LINK_LOST);
    EXPECT_EQ(added->m_linkState, LINK_HOSTED);
    EXPECT_TRUE(Shows(removed, LOST_TEXT));
    EXPECT_FALSE(Shows(added, LOST_TEXT));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(added->m_dmxPorts[i]->m_read) << i;
    EXPECT_EQ(added->m_dmxPorts[2]->m_settings.direction, DmxPortSettings::DIRECTION_INPUT);
    EXPECT_EQ(added->m_dmxPorts[2]->GetUniverseText(), "S 77");
    // The module's port requests go to the switch's address, because the module is reached through
    // it.
    EXPECT_EQ(AskedPorts(*sim, "10.77.0.21"), (std::vector<int>{32, 33, 34}));
}

TEST_F(DeviceFaults, TwoDevicesClaimingOneIdentityShareOneNodeAndLeaveHeldChangesHeld)
{
    // One simulator plays no two devices of one identity: the second sits on a link of
    // its own, a subnet beside the lab's.
    PeerNamespace beside("10.78.0.1/24", "10.78.0.2/24");
    ASSERT_TRUE(beside.ok());
    sim.emplace(lab.m_peer, "model=robin ip=10.77.0.12 devid=0x0C12 name=One\n");
    DeviceSimulator twin(beside, "model=robin ip=10.78.0.12 devid=0x0C12 name=Two\n");
    ASSERT_TRUE(sim->ok() && twin.ok());
    // Waits until both answers have merged into one node and port index 1 has been read.
    ASSERT_TRUE(RunLoopUntil([&] { return Nodes().size() == 1 && Nodes()[0]->m_dmxPorts[1]->m_read; },
                             10000));
    rkBaseNode* node = Nodes()[0];
    // Turns off automatic sending, so the change below stays held as changed instead of going out.
    g_autoSend = false;
    rkDMXPort* port = node->m_dmxPorts[1];
    port->m_settings.protocol = DmxPortSettings::PROTOCOL_SACN;
    port->m_settings.universe = 7;
    port->MarkChanged();

    // Each answers every poll, so the one node follows whichever answered last.
    std::set<wxString> addresses;
    // Records the node's address on every pass; the wait ends once both addresses have been seen
    // and status is read.
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            addresses.insert(node->m_net.ipText);
            return addresses.size() == 2 && node->m_statusRead;
        },
        10000));
    EXPECT_EQ(addresses, (std::set<wxString>{"10.77.0.12", "10.78.0.12"}));
    // Gives the program time to make a second node or send the held change, so the checks below
    // can fail if it does either.
    RunLoopFor(1500);
    EXPECT_EQ(Nodes().size(), 1u);
    EXPECT_EQ(StatusLine(), "1 Item Detected");
    EXPECT_EQ(node->m_linkState, LINK_ALIVE);
    EXPECT_TRUE(port->m_changed);
    EXPECT_EQ(port->GetUniverseText(), "S 7");
    EXPECT_TRUE(sim->Received("SetDmxPort").empty());
    EXPECT_TRUE(twin.Received("SetDmxPort").empty());
}

namespace
{
// The six bytes every Tarnet datagram starts with, the same magic and version the DMX tests
// expect.
const Bytes TARNET_HEAD = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01};
// Replies carry the request's opcode with 0x80 in its high byte; for example, 0x0021 is answered
// with bytes 0x80 0x21.
const uint16_t GET_NODE_STATUS = 0x0021;
const uint16_t GET_DMX_PORT_STATUS = 0x0031;

Bytes PollReply()
{
    Bytes reply(50, 0);
    const Bytes head = {'B', '-', 'N', 0, 0x00, 0x11, 0, 0};
    std::copy(head.begin(), head.end(), reply.begin());
    const std::string name = "Scripted";
    std::copy(name.begin(), name.end(), reply.begin() + 8);
    reply[32] = 0x0C, reply[33] = 0x02;                                  // device identifier
    reply[40] = 10, reply[41] = 77, reply[42] = 0, reply[43] = 2;        // 10.77.0.2
    reply[44] = 255, reply[45] = 255, reply[46] = 255, reply[47] = 0;    // 255.255.255.0
    reply[48] = 0x01, reply[49] = 0x03;                                  // the Robin
    return reply;
}

Bytes NodeStatus(const std::string& text)
{
    // The zero fill ends the status text, provided the text is shorter than the 60 bytes left
    // after offset 36.
    Bytes status(96, 0);
    std::copy(TARNET_HEAD.begin(), TARNET_HEAD.end(), status.begin());
    status[6] = 0x80, status[7] = 0x21;
    status[34] = 1;  // unlocked
    std::copy(text.begin(), text.end(), status.begin() + 36);
    return status;
}

// An output on the Art-Net universe code, in the 164-byte output form.
Bytes PortStatus(uint8_t port, uint16_t universeCode)
{
    Bytes status(164, 0);
    std::copy(TARNET_HEAD.begin(), TARNET_HEAD.end(), status.begin());
    status[6] = 0x80, status[7] = 0x31;
    status[8] = port;
    // Direction, enabled and form take the output values 2, 1 and 2, the same as in SetDmxPort.
    status[9] = 2;
    status[10] = 1;
    status[11] = 2;
    // The universe code is big-endian; for example, 0x0211 becomes 0x02 then 0x11.
    status[12] = static_cast<uint8_t>(universeCode >> 8);
    status[13] = static_cast<uint8_t>(universeCode);
    return status;
}

Bytes ArtPollReply(const std::string& longName)
{
    // Art-Net stores opcodes little-endian, so bytes 8 and 9 holding 0x00 and 0x21 are
    // OpPollReply. The long name starts at offset 44, where the program finds the "ID:" number.
    Bytes reply(239, 0);
    const std::string id("Art-Net");
    std::copy(id.begin(), id.end(), reply.begin());
    reply[8] = 0x00, reply[9] = 0x21;
    std::copy(longName.begin(), longName.end(), reply.begin() + 44);
    return reply;
}

// A Robin played by the test at the peer's own address: it answers polls while told to,
// and every other answer is sent by the test, byte for byte.
class ScriptedDevice
{
public:
    // Each socket can fail to open, leaving a negative descriptor; callers check ok() before use.
    explicit ScriptedDevice(const PeerNamespace& peer)
        : m_update(peer.OpenPeerUdpSocket(UpdateProtocol::PORT)),
          m_tarnet(peer.OpenPeerUdpSocket(Tarnet::PORT)),
          m_artNet(peer.OpenPeerUdpSocket(ArtNet::PORT))
    {
    }
    // Closes only the descriptors that opened.
    ~ScriptedDevice()
    {
        for (int fd : {m_update, m_tarnet, m_artNet})
            if (fd >= 0)
                close(fd);
    }
    // Copying is deleted, so two objects never close the same descriptors.
    ScriptedDevice(const ScriptedDevice&) = delete;
    ScriptedDevice& operator=(const ScriptedDevice&) = delete;

    bool ok() const { return m_update >= 0 && m_tarnet >= 0 && m_artNet >= 0; }

    void Send(const Bytes& tarnet) { SendUdp(m_tarnet, LabFrame::LOCAL, Tarnet::PORT, tarnet); }
    void SendArtNet(const Bytes& reply) { SendUdp(m_artNet, LabFrame::LOCAL, ArtNet::PORT, reply); }

    // Runs the program until it asks this: the opcode and, for a port, its number.
    bool WaitForRequest(uint16_t opcode, int port = -1)
    {
        // The opcode is read big-endian from bytes 6 and 7, and a port of -1 matches any port.
        // Every datagram read before the match is discarded.
        return RunLoopUntil(
            [&] {
                Bytes request;
                while (Take(m_tarnet, request))
                    if (request.size() >= 8 && (request[6] << 8 | request[7]) == opcode &&
                        (port < 0 || (request.size() > 8 && request[8] == port)))
                        return true;
                return false;
            },
            3000);
    }

    // Keeps reading after a match, so all queued polls are used up and an old one cannot satisfy a
    // later wait. Bytes 0x00 and 0x20 are the little-endian Art-Net OpPoll.
    bool WaitForArtPoll()
    {
        return RunLoopUntil(
            [&] {
                Bytes request;
                bool asked = false;
                while (Take(m_artNet, request))
                    asked = asked || (request.size() > 9 && request[8] == 0x00 && request[9] == 0x20);
                return asked;
            },
            3000);
    }

    // A whole read-back: the status, each port on Art-Net universe 1-port, the ID.
    bool AnswerReadBack(int ports, const std::string& statusText, int id)
    {
        // Repeats of an earlier read-back's requests are no part of this one.
        for (int fd : {m_tarnet, m_artNet})
            Drain(fd);
        if (!WaitForRequest(GET_NODE_STATUS))
            return false;
        Send(NodeStatus(statusText));
        for (int port = 0; port < ports; ++port)
        {
            if (!WaitForRequest(GET_DMX_PORT_STATUS, port))
                return false;
            // Each port answer is sent only after that port's own request, so the program sees the
            // usual order.
            Send(PortStatus(static_cast<uint8_t>(port), static_cast<uint16_t>(0x0210 + port)));
        }
        if (!WaitForArtPoll())
            return false;
        SendArtNet(ArtPollReply("LinkRay Robin ID: " + std::to_string(id)));
        return true;
    }

    // Called from every wait: answers the polls that came in, if told to.
    void ServePolls()
    {
        // Polls are always taken, even while silenced, so the device never answers a backlog of
        // old polls once answering resumes.
        Bytes poll;
        while (Take(m_update, poll))
            if (answerPolls && poll.size() >= 6 && poll[5] == 0x10)
                SendUdp(m_update, LabFrame::LOCAL, UpdateProtocol::PORT, PollReply());
    }

    // While false, polls go unanswered, and the program in time marks the device lost.
    bool answerPolls = true;

private:
    static void Drain(int fd)
    {
        uint8_t buffer[2048];
        // Non-blocking reads continue until recv fails, which happens once nothing is queued.
        while (recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT) >= 0)
        {
        }
    }

    bool Take(int fd, Bytes& datagram)
    {
        // Every wait on the other sockets also answers polls, which keeps the device alive. The
        // update socket is skipped because ServePolls itself calls Take on it.
        if (fd != m_update)
            ServePolls();
        uint8_t buffer[2048];
        // MSG_DONTWAIT makes an empty queue return false at once instead of blocking the event
        // loop.
        const ssize_t count = recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (count < 0)
            return false;
        datagram.assign(buffer, buffer + count);
        return true;
    }

    int m_update;
    int m_tarnet;
    int m_artNet;
};

// Adds a scripted device, and SetUp waits until the program has found it through polls alone.
class ScriptedFaults : public DeviceFaults
{
protected:
    void SetUp() override
    {
        DeviceFaults::SetUp();
        ASSERT_TRUE(device.ok());
        ASSERT_TRUE(RunLoopUntil(
            [&] {
                device.ServePolls();
                return Nodes().size() == 1;
            },
            5000));
        node = Nodes()[0];
    }

    // Built after the base members, so lab.m_peer already exists when the sockets open.
    ScriptedDevice device{lab.m_peer};
    rkBaseNode* node = nullptr;
};
} // namespace

TEST_F(ScriptedFaults, DuplicatedAndReorderedRepliesStillReadEveryPortInTurn)
{
    ASSERT_TRUE(device.WaitForRequest(GET_NODE_STATUS));
    device.Send(NodeStatus("Twice"));
    // The duplicate node status must not start a second read or add a second node.
    device.Send(NodeStatus("Twice"));
    ASSERT_TRUE(device.WaitForRequest(GET_DMX_PORT_STATUS, 0));
    // The last port's answer overtakes the first's, and the first comes twice.
    device.Send(PortStatus(2, 0x0299));
    device.Send(PortStatus(0, 0x0210));
    device.Send(PortStatus(0, 0x0210));
    // The duplicate answer for port 0 must not stop the program going on to port 1.
    ASSERT_TRUE(device.WaitForRequest(GET_DMX_PORT_STATUS, 1)) << "port 1 never asked";
    device.Send(PortStatus(1, 0x0211));
    device.Send(PortStatus(1, 0x0211));
    ASSERT_TRUE(device.WaitForRequest(GET_DMX_PORT_STATUS, 2));
    device.Send(PortStatus(2, 0x0212));
    ASSERT_TRUE(device.WaitForArtPoll());
    device.SendArtNet(ArtPollReply("LinkRay Robin ID: 7"));
    device.SendArtNet(ArtPollReply("LinkRay Robin ID: 7"));
    // Serves polls while waiting, so the device does not turn lost in the middle of the check.
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            device.ServePolls();
            return node->m_queryStep == QUERY_IDLE && node->m_id == 7;
        },
        3000));

    EXPECT_EQ(Nodes().size(), 1u);
    EXPECT_EQ(node->m_linkState, LINK_ALIVE);
    EXPECT_EQ(node->m_statusText, "Twice");
    const char* const universes[] = {"A 1-0", "A 1-1", "A 1-2"};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(node->m_dmxPorts[i]->m_read);
        EXPECT_EQ(node->m_dmxPorts[i]->GetUniverseText(), universes[i]);
    }
}

TEST_F(ScriptedFaults, RepliesAfterTheDeviceWasLostKeepItLostAndTheHeldChange)
{
    // A full read-back with ID 12 first, so the node is alive and every port is read before the
    // faults begin.
    ASSERT_TRUE(device.AnswerReadBack(3, "OK", 12));
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, 1); }, 3000));
    g_autoSend = false;
    rkDMXPort* port = node->m_dmxPorts[0];
    port->m_settings.protocol = DmxPortSettings::PROTOCOL_SACN;
    port->m_settings.universe = 7;
    port->MarkChanged();

    // Stops answering polls; the requests still pending then get their answers only after the
    // device is lost.
    device.answerPolls = false;
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            device.ServePolls();
            return node->m_linkState == LINK_LOST;
        },
        8000));
    // Answers to requests made before it went quiet, arriving now.
    device.Send(NodeStatus("Late"));
    device.Send(PortStatus(0, 0x0240));
    device.Send(PortStatus(1, 0x0241));
    device.SendArtNet(ArtPollReply("LinkRay Robin ID: 40"));
    // The late Art-Net reply is still taken, since the ID changes to 40.
    ASSERT_TRUE(RunLoopUntil([&] { return node->m_id == 40; }, 3000));
    // Leaves time for the other late replies to be handled before the checks below.
    RunLoopFor(300);
    EXPECT_EQ(node->m_linkState, LINK_LOST);
    EXPECT_TRUE(Shows(node, LOST_TEXT));
    EXPECT_TRUE(port->m_changed);
    EXPECT_EQ(port->GetUniverseText(), "S 7");
    // The unchanged port takes the late value 0x0241, while the held change on port 0 stays as the
    // user set it.
    EXPECT_EQ(node->m_dmxPorts[1]->GetUniverseText(), "A 4-1");

    // Back: read again from the start, and the held change is still the user's.
    device.answerPolls = true;
    // The read-back drains old requests first, so only requests from the new read-back are
    // answered.
    ASSERT_TRUE(device.AnswerReadBack(3, "Back", 12));
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            device.ServePolls();
            return LabAllReadBack(rack, 1) && node->m_id == 12;
        },
        3000));
    EXPECT_FALSE(Shows(node, LOST_TEXT));
    EXPECT_EQ(node->m_statusText, "Back");
    EXPECT_TRUE(port->m_changed);
    EXPECT_EQ(port->GetUniverseText(), "S 7");
    // Port 1 is read again from the fresh answer 0x0211.
    EXPECT_EQ(node->m_dmxPorts[1]->GetUniverseText(), "A 1-1");
    EXPECT_EQ(Nodes().size(), 1u);
}
