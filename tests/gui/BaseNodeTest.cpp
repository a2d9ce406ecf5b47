// A device node on its own: the read-back sequence, liveness, the status handlers and
// the exact bytes of what it sends.

#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "net/WireText.h"
#include "ports/DMXPort.h"
#include "support/Bytes.h"
#include "support/CapturedSockets.h"
#include "support/NodeSettingsBytes.h"
#include "support/LocalSubnet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
const uint32_t NODE_IP = 0x0A4D000B;  // 10.77.0.11
// Every message starts with these six bytes; the expected sends below repeat them byte for byte.
const Bytes TARNET_MAGIC_VERSION = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01};

// Zero-filled message of the given size with the header and a big-endian opcode in bytes 6 and 7:
// 0x8031 gives 0x80 then 0x31.
Bytes TarnetMessage(uint16_t opcode, size_t size)
{
    Bytes message(size, 0);
    std::copy(TARNET_MAGIC_VERSION.begin(), TARNET_MAGIC_VERSION.end(), message.begin());
    message[6] = static_cast<uint8_t>(opcode >> 8);
    message[7] = static_cast<uint8_t>(opcode);
    return message;
}

// A 96-byte status reply laid out as the node's handler reads it: name from byte 8, lock byte at
// 34, display byte at 35, text from 36 up to 94, and two bytes at 94 and 95 the node keeps as its
// extra settings.
Bytes NodeStatus(uint8_t lock, uint8_t display, const std::string& text,
                 const std::string& name = "")
{
    Bytes message = TarnetMessage(0x8021, 96);
    std::copy(name.begin(), name.end(), message.begin() + 8);
    message[34] = lock;
    message[35] = display;
    std::copy(text.begin(), text.end(), message.begin() + 36);
    message[94] = 0xA1;
    message[95] = 0xB2;
    return message;
}

// Input form 22 bytes, output and disabled form 164.
Bytes PortStatus(uint8_t port, uint8_t direction, uint16_t universeCode, uint32_t options)
{
    // Direction 1 is input, 2 output, 0 disabled, as PortStatusByDirection checks.
    const bool input = direction == 1;
    Bytes message = TarnetMessage(0x8031, input ? 22 : 164);
    message[8] = port;
    message[9] = direction;
    // The universe code is big-endian in bytes 12 and 13; the tests read 0x0305 as sACN 5, 0x0205
    // as Art-Net 5 and 0x0100 as Shownet 1, so the high byte picks the protocol and the low byte
    // the universe.
    message[12] = static_cast<uint8_t>(universeCode >> 8);
    message[13] = static_cast<uint8_t>(universeCode);
    const size_t at = input ? 18 : 160;
    // The options word goes big-endian at byte 18 in the input form, 160 in the others.
    for (int i = 0; i < 4; ++i)
        message[at + i] = static_cast<uint8_t>(options >> (24 - 8 * i));
    return message;
}

class Node : public ::testing::Test
{
protected:
    Node()
    {
        root = std::make_unique<rkCanvasControl>(nullptr, wxPoint(0, 0), wxSize(0, 0), "");
        node = new rkBaseNode(root.get(), 3, 0);
        root->AddChild(node);
        node->m_net.ip = NODE_IP;
    }

    // Hands a datagram to the node's Tarnet handler with its exact length, so truncated copies can
    // be fed the same way.
    void Receive(const Bytes& message)
    {
        node->OnTarnetMessage(message.data(), static_cast<int>(message.size()));
    }

    // The opcodes of what the node sent, in order.
    std::vector<uint16_t> SentOpcodes() const
    {
        std::vector<uint16_t> opcodes;
        for (const SentDatagram& datagram : sockets.tarnet.sent)
            opcodes.push_back(static_cast<uint16_t>(datagram.bytes[6] << 8 | datagram.bytes[7]));
        return opcodes;
    }

    // Takes every send in place of real sockets; tests read what was sent and clear it between
    // steps.
    CapturedSockets sockets;
    LocalSubnet subnet{"10.77.0.1"};
    std::unique_ptr<rkCanvasControl> root;
    rkBaseNode* node;
};
} // namespace

TEST_F(Node, ReadBackAsksStatusThenEachPortThenArtNet)
{
    node->StartQuery();
    // One 50 ms tick is enough for the first request to go out.
    node->Tick(50);
    ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
    EXPECT_EQ(sockets.tarnet.sent[0].host, "10.77.0.11");
    EXPECT_BYTES(sockets.tarnet.sent[0].bytes, (Bytes{0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // header
                                                      0x00, 0x21}));  // GetNodeStatus

    Receive(NodeStatus(1, 2, "ok"));
    EXPECT_EQ(node->m_queryStep, QUERY_PORTS);
    for (uint8_t port = 0; port < 3; ++port)
    {
        SCOPED_TRACE(port);
        sockets.Clear();
        node->Tick(50);
        ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
        EXPECT_BYTES(sockets.tarnet.sent[0].bytes,
                     (Bytes{0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // header
                            0x00, 0x31,                          // GetDmxPortStatus
                            port, 0x00}));                       // port number
        // Each port's reply advances to the next port; the third one moves the read-back to the
        // Art-Net step.
        Receive(PortStatus(port, 2, 0x0210, 0));
    }
    EXPECT_EQ(node->m_queryStep, QUERY_ARTNET);
    sockets.Clear();
    node->Tick(50);
    // The Art-Net step sends nothing on the Tarnet socket and one datagram on the Art-Net socket,
    // to the node's own address.
    EXPECT_TRUE(sockets.tarnet.sent.empty());
    ASSERT_EQ(sockets.artNet.sent.size(), 1u);
    EXPECT_EQ(sockets.artNet.sent[0].host, "10.77.0.11");
}

TEST_F(Node, RequestIsRepeatedSixTimesThenTheStepStops)
{
    node->StartQuery();
    for (int i = 0; i < 10; ++i)
        node->Tick(50);
    // Ten ticks give six identical status requests; the last four ticks send nothing, and the step
    // stays at status instead of moving on.
    EXPECT_EQ(SentOpcodes(), std::vector<uint16_t>(6, 0x0021));
    EXPECT_EQ(node->m_queryStep, QUERY_STATUS);
}

// Minutes out of reach must not leave a node waiting out a long pause once the computer
// has an address on its subnet; meanwhile its requests would go nowhere.
TEST_F(Node, AnUnreachableNodeIsSentNothingAndReadAgainAsSoonAsItIsInReach)
{
    // While this lives the node's address is out of reach, so twenty ticks send nothing at all.
    const LocalSubnet elsewhere("10.88.0.1");
    node->StartQuery();
    for (int i = 0; i < 20; ++i)
        node->Tick(50);
    EXPECT_TRUE(sockets.tarnet.sent.empty());
    // The pause set to its longest, as after minutes of failed reads.
    node->m_resumePauseMs = rkBaseNode::MAX_RESUME_PAUSE_MS;

    const LocalSubnet inReach("10.77.0.1");
    // Back in reach, the very next tick sends, one retry is spent and the pause drops to its first
    // length.
    node->Tick(50);
    EXPECT_EQ(SentOpcodes(), std::vector<uint16_t>{0x0021});
    EXPECT_EQ(node->m_queryStep, QUERY_STATUS);
    EXPECT_EQ(node->m_queryRetries, rkBaseNode::QUERY_RETRIES - 1);
    EXPECT_EQ(node->m_resumePauseMs, rkBaseNode::FIRST_RESUME_PAUSE_MS);
}

TEST_F(Node, ANodeTheProgramMovesIsReadAgainAtItsNewAddress)
{
    node->m_queryStep = QUERY_IDLE;  // read completely
    node->m_net.newIp = 0x0A4D0032;  // 10.77.0.50
    node->SendNetworkSettings();
    node->Tick(50);
    EXPECT_EQ(SentOpcodes(), std::vector<uint16_t>{0x0021});
    ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
    EXPECT_EQ(sockets.tarnet.sent[0].host, "10.77.0.50");
}

TEST_F(Node, PortBaseOneAsksFromPortOneAndAdvancesOnThePortNumber)
{
    // With port base 1, index 0 asks for port 1, and the reply for port 1 fills m_dmxPorts[0].
    node->m_portBase = 1;
    node->m_queryStep = QUERY_PORTS;
    node->m_queryIndex = 0;
    node->m_queryRetries = 6;
    node->Tick(50);
    ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
    EXPECT_EQ(sockets.tarnet.sent[0].bytes[8], 1);
    // Input, code 0x0305, options 7: read as an sACN input on universe 5 keeping the options word.
    Receive(PortStatus(1, 1, 0x0305, 7));
    EXPECT_EQ(node->m_queryIndex, 1);
    EXPECT_EQ(node->m_dmxPorts[0]->m_settings.direction, DmxPortSettings::DIRECTION_INPUT);
    EXPECT_EQ(node->m_dmxPorts[0]->m_settings.protocol, DmxPortSettings::PROTOCOL_SACN);
    EXPECT_EQ(node->m_dmxPorts[0]->m_settings.universe, 5);
    EXPECT_EQ(node->m_dmxPorts[0]->m_settings.options, 7u);
}

TEST_F(Node, LateReplyForTheLastPortLeavesTheArtNetStepSilent)
{
    node->m_queryStep = QUERY_PORTS;
    node->m_queryIndex = 2;
    node->m_queryRetries = 6;
    // Eight ticks spend all six retries on port 2, so the step stops before the reply arrives
    // late.
    for (int i = 0; i < 8; ++i)
        node->Tick(50);
    Receive(PortStatus(2, 0, 0, 0));
    // The late reply still advances to the Art-Net step, but that step then sends nothing.
    EXPECT_EQ(node->m_queryStep, QUERY_ARTNET);
    sockets.Clear();
    node->Tick(50);
    EXPECT_TRUE(sockets.artNet.sent.empty());
}

TEST_F(Node, TurnsLostOnceAfterFiveSecondsOfSilenceAndAliveOnTheNextReply)
{
    // A poll reply marks the node alive and restarts its silence count.
    node->OnPollReply();
    EXPECT_EQ(node->m_linkState, LINK_ALIVE);
    int lostTransitions = 0;
    // Over 8 s of ticks the state must change once only, at 5000 ms, and only that tick marks the
    // root for repainting.
    for (int elapsed = 0; elapsed < 8000; elapsed += 50)
    {
        const int before = node->m_linkState;
        root->m_dirty = false;
        node->Tick(50);
        if (before != node->m_linkState)
        {
            ++lostTransitions;
            EXPECT_EQ(elapsed + 50, 5000);
            EXPECT_TRUE(root->m_dirty);  // repainted once
        }
    }
    EXPECT_EQ(lostTransitions, 1);
    EXPECT_EQ(node->m_linkState, LINK_LOST);
    EXPECT_EQ(node->m_aliveMs, 0);
    node->OnPollReply();
    EXPECT_EQ(node->m_linkState, LINK_ALIVE);

    // A hosted node stays hosted: after 10 s of ticks and a poll reply it is neither lost nor
    // alive.
    node->m_linkState = LINK_HOSTED;
    for (int i = 0; i < 200; ++i)
        node->Tick(50);
    node->OnPollReply();
    EXPECT_EQ(node->m_linkState, LINK_HOSTED);
}

TEST_F(Node, NodeStatusAppliesLockDisplayTextAndShowsAHiddenNode)
{
    struct Case
    {
        uint8_t lockByte;
        bool lockedBefore;
        bool lockedAfter;
    };
    // Lock byte 0 leaves the lock as it was, 1 unlocks, and 2 or any higher byte such as 7 locks.
    const Case cases[] = {{0, true, true}, {0, false, false}, {1, true, false}, {2, false, true},
                          {7, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.lockByte));
        node->m_settings.locked = c.lockedBefore;
        node->m_hidden = true;
        Receive(NodeStatus(c.lockByte, 5, "Running"));
        EXPECT_EQ(node->m_settings.locked, c.lockedAfter);
        EXPECT_EQ(node->m_settings.displayMode, 5);
        EXPECT_EQ(node->m_statusText, "Running");
        EXPECT_EQ(node->m_extraSetting1, 0xA1u);
        EXPECT_EQ(node->m_extraSetting2, 0xB2u);
        // Every status reply shows a hidden node again.
        EXPECT_FALSE(node->m_hidden);
    }
}

// A device renamed on its own panel or by another tool: the next OK must not write the
// old name back. The name is the poll reply's; the status's bytes there are not defined.
TEST_F(Node, ThePollReplyTellsTheNameUnlessTheUserHoldsOne)
{
    struct Case
    {
        const char* name;
        const char* reported;  // the poll reply's name bytes
        const char* held;      // the user's unsent name, if any
        const char* sent;      // the name bytes of the next settings message
    };
    // The Latin-1 ü is the single byte 0xFC; it must go out as that byte, while m_settings.name
    // holds its UTF-8 form.
    const Case cases[] = {
        {"renamed on the device, a Latin-1 letter", "B\xFChne 2", nullptr, "B\xFChne 2"},
        {"no name reported", "", nullptr, "FOH Robin"},
        {"the user's unsent name", "B\xFChne 2", "Stage", "Stage"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        node->m_settings.name = "FOH Robin";
        node->m_deviceNameBytes = "FOH Robin";
        // The user's name counts as held only with both the changed flag and the name bit of the
        // touched mask.
        node->m_summary->m_changed = c.held != nullptr;
        node->m_summary->m_touched = c.held ? unsigned(rkCanvasUIControl::FIELD_NAME) : 0u;
        if (c.held)
            node->m_settings.name = c.held;
        // An empty reported name keeps the current one, as the second case shows.
        node->TakeReportedName(c.reported);
        // Whatever a status carries where no name is defined renames nothing.
        node->m_queryStep = QUERY_STATUS;
        // A status carrying "Stage Heron" where the name would lie must leave the name untouched.
        Receive(NodeStatus(1, 5, "", "Stage Heron"));
        EXPECT_EQ(node->m_settings.name, WireTextOf(c.sent).utf8_string());
        sockets.Clear();
        node->WriteSettingsNow();
        ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
        EXPECT_BYTES(SentNameField(sockets.tarnet.sent[0].bytes), NameField(c.sent));
    }
}

TEST_F(Node, StatusTextStopsAtItsFieldEnd)
{
    Bytes status = NodeStatus(1, 1, "");
    // Bytes 36 to 93, 58 of them, with no zero: the text must end at byte 94 and not run into the
    // extra setting bytes.
    std::fill(status.begin() + 36, status.begin() + 94, 'x');  // no zero in the field
    Receive(status);
    EXPECT_EQ(node->m_statusText, wxString(58, 'x'));
}

TEST_F(Node, PortStatusByDirection)
{
    rkDMXPort* port = node->m_dmxPorts[1];
    Receive(PortStatus(1, 2, 0x0100, 0x11223344));  // output, ShowNet 1
    EXPECT_EQ(port->m_settings.direction, DmxPortSettings::DIRECTION_OUTPUT);
    EXPECT_EQ(port->m_settings.protocol, DmxPortSettings::PROTOCOL_SHOWNET);
    EXPECT_EQ(port->m_settings.universe, 1);
    EXPECT_EQ(port->m_settings.options, 0x11223344u);

    Bytes odd = PortStatus(1, 3, 0x0205, 0);  // unknown direction changes nothing
    Receive(odd);
    EXPECT_EQ(port->m_settings.direction, DmxPortSettings::DIRECTION_OUTPUT);
    EXPECT_EQ(port->m_settings.protocol, DmxPortSettings::PROTOCOL_SHOWNET);

    Bytes directionOnly = PortStatus(1, 0, 0x0205, 0);
    directionOnly.resize(10);  // disabled, with nothing else told: protocol and universe stay
    Receive(directionOnly);
    EXPECT_EQ(port->m_settings.direction, DmxPortSettings::DIRECTION_DISABLED);
    EXPECT_EQ(port->m_settings.protocol, DmxPortSettings::PROTOCOL_SHOWNET);
    EXPECT_EQ(port->m_settings.universe, 1);

    Receive(PortStatus(1, 0, 0x0205, 0x55667788));  // disabled, Art-Net 5 kept on the device
    EXPECT_EQ(port->m_settings.direction, DmxPortSettings::DIRECTION_DISABLED);
    EXPECT_EQ(port->m_settings.protocol, DmxPortSettings::PROTOCOL_ARTNET);
    EXPECT_EQ(port->m_settings.universe, 5);
    EXPECT_EQ(port->m_settings.options, 0x55667788u);

    Receive(PortStatus(9, 1, 0x0205, 0));  // a port the node does not have
    for (rkDMXPort* each : node->m_dmxPorts)
        EXPECT_NE(each->m_settings.direction, DmxPortSettings::DIRECTION_INPUT);
}

TEST_F(Node, TruncatedRepliesChangeNothingAndDoNotAdvance)
{
    struct Case
    {
        const char* name;
        Bytes message;
        int step;
        size_t complete;  // the handler reads up to here
    };
    const Case cases[] = {
        {"node status", NodeStatus(2, 5, "text"), QUERY_STATUS, 96},
        {"input port status", PortStatus(0, 1, 0x0305, 9), QUERY_PORTS, 22},
        {"output port status", PortStatus(0, 2, 0x0305, 9), QUERY_PORTS, 164},
        {"disabled port status", PortStatus(0, 0, 0, 0), QUERY_PORTS, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (size_t length = 0; length < c.complete; ++length)
        {
            SCOPED_TRACE(length);
            // Copied into an exact-size buffer, so the sanitizer sees any over-read.
            std::unique_ptr<uint8_t[]> prefix(new uint8_t[length + 1]);
            std::copy(c.message.begin(), c.message.begin() + length, prefix.get());
            // Reset before every length, so a change made by one prefix cannot hide behind the
            // next.
            node->m_settings.locked = false;
            node->m_settings.displayMode = 0;
            node->m_dmxPorts[0]->m_settings.direction = DmxPortSettings::DIRECTION_OUTPUT;
            node->m_dmxPorts[0]->m_settings.options = 0;
            node->m_queryStep = c.step;
            node->m_queryIndex = 0;
            node->OnTarnetMessage(prefix.get(), static_cast<int>(length));
            EXPECT_FALSE(node->m_settings.locked);
            EXPECT_EQ(node->m_settings.displayMode, 0);
            EXPECT_EQ(node->m_dmxPorts[0]->m_settings.direction, DmxPortSettings::DIRECTION_OUTPUT);
            EXPECT_EQ(node->m_dmxPorts[0]->m_settings.options, 0u);
            // A truncated reply must not advance the read-back either.
            EXPECT_EQ(node->m_queryStep, c.step);
            EXPECT_EQ(node->m_queryIndex, 0);
        }
    }
}

TEST_F(Node, SendPortSettingsInEachForm)
{
    struct Case
    {
        const char* name;
        int direction;
        Bytes expected;
    };
    // Input form, 22 bytes, with the option word at 18 where PortStatus puts it for an input.
    Bytes input = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // header
                   0x00, 0x30,                          // SetDmxPort
                   0x02,                                // port number
                   0x01,                                // direction Input
                   0x01,                                // 1
                   0x01,                                // input form
                   0x02, 0x1F,                          // Art-Net 0x1F
                   100,                                 // 100
                   0x00, 0x00, 0x00,                    //
                   0xCA, 0xFE, 0xBA, 0xBE};             // option word
    // Output form, 164 bytes, zero after the head, with the option word at 160.
    Bytes output(164, 0);
    const Bytes outputHead = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0x30,
                              0x02,        // port number
                              0x02,        // direction Output
                              0x01,        // enabled
                              0x02,        // output form
                              0x02, 0x1F}; // Art-Net 0x1F
    std::copy(outputHead.begin(), outputHead.end(), output.begin());
    output[160] = 0xCA, output[161] = 0xFE, output[162] = 0xBA, output[163] = 0xBE;
    // The disabled form is the output form with the direction and enabled bytes cleared; protocol
    // and universe still go out.
    Bytes disabled = output;
    disabled[9] = 0x00;
    disabled[10] = 0x00;
    const Case cases[] = {{"input", DmxPortSettings::DIRECTION_INPUT, input},
                          {"output", DmxPortSettings::DIRECTION_OUTPUT, output},
                          {"disabled", DmxPortSettings::DIRECTION_DISABLED, disabled}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sockets.Clear();
        rkDMXPort* port = node->m_dmxPorts[2];
        port->m_settings.direction = c.direction;
        port->m_settings.protocol = DmxPortSettings::PROTOCOL_ARTNET;
        port->m_settings.universe = 0x1F;
        port->m_settings.options = 0xCAFEBABE;
        port->m_changed = true;
        // Marked as read from the device; NothingUnreadIsSentEvenWhenAsked shows an unread port is
        // never sent.
        port->m_read = true;
        node->SendPortSettings(port);
        ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
        EXPECT_BYTES(sockets.tarnet.sent[0].bytes, c.expected);
        EXPECT_EQ(sockets.tarnet.sent[0].host, "10.77.0.11");
        // A send clears the port's changed flag.
        EXPECT_FALSE(port->m_changed);
    }
}

TEST_F(Node, NodeSettingsMessageCutsTheNameTo17Bytes)
{
    // The name is 20 bytes in UTF-8, so the first 17 end at "1234": B, ü as two bytes, "hne links
    // 1234".
    node->m_settings.name = "Bühne links 1234567";  // ü is two bytes
    node->m_settings.locked = true;
    node->m_settings.displayMode = 5;
    node->m_extraSetting1 = 0x12;
    node->m_extraSetting2 = 0x34;
    node->m_summary->m_changed = true;
    // The status must have been read, or no node settings are written.
    node->m_statusRead = true;
    node->WriteSettingsNow();
    ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
    Bytes expected(222, 0);
    const Bytes head = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0x20};  // SetNodeSettings
    std::copy(head.begin(), head.end(), expected.begin());
    const std::string name17 = std::string("B\xC3\xBChne links 12345").substr(0, 17);
    std::copy(name17.begin(), name17.end(), expected.begin() + 8);
    // Locked goes out as 2, the byte that locks on receipt.
    expected[34] = 2;     // locked
    expected[35] = 5;     // display time-out code
    // The extra settings read from a status are sent back unchanged.
    expected[94] = 0x12;  // echoed
    expected[95] = 0x34;
    EXPECT_BYTES(sockets.tarnet.sent[0].bytes, expected);
    EXPECT_FALSE(node->m_summary->m_changed);
}

TEST_F(Node, SendAllSettingsSendsWhatWasReadAndHeldInOrderButNotForAModule)
{
    node->m_pendingChanges = true;
    node->m_net.newIp = 0x0A4D0063;
    node->m_net.netChanged = true;
    sockets.update.m_broadcastTexts = Strings({"10.77.0.255"});
    // The status and ports 0 and 2 are read; port 1 never is.
    Receive(NodeStatus(2, 5, "ok"));
    Receive(PortStatus(0, 2, 0x0201, 0));
    Receive(PortStatus(2, 1, 0x0305, 0));
    node->m_summary->m_changed = true;
    for (rkDMXPort* port : node->m_dmxPorts)
        port->m_changed = true;
    node->SendAllSettings();
    // Port 1 was never reported: sending it would switch it off. The node settings wait
    // for their read, and the address for them.
    EXPECT_EQ(SentOpcodes(), (std::vector<uint16_t>{0x0021, 0x0030, 0x0030}));
    EXPECT_EQ(sockets.tarnet.sent[1].bytes[8], 0);
    EXPECT_EQ(sockets.tarnet.sent[2].bytes[8], 2);
    ASSERT_EQ(sockets.update.sent.size(), 1u);  // the poll for the name
    sockets.Clear();
    // The poll reply, with an empty name, lets the held node settings go out with the next status.
    node->TakeReportedName("");  // the poll reply
    Receive(NodeStatus(2, 5, "ok"));
    EXPECT_EQ(SentOpcodes(), (std::vector<uint16_t>{0x0020}));
    ASSERT_EQ(sockets.update.sent.size(), 2u);  // the subnet, the limited broadcast
    EXPECT_EQ(sockets.update.sent[0].bytes[5], 0x88);  // SetIpConfig
    EXPECT_EQ(node->m_net.ip, 0x0A4D0063u);
    EXPECT_EQ(node->m_net.ipText, "10.77.0.99");
    EXPECT_FALSE(node->m_pendingChanges);

    sockets.Clear();
    rkBaseNode host(nullptr, 0, 0);
    host.m_net.ip = 0x0A4D0015;
    node->m_host = &host;
    node->SendAllSettings();
    // With a host set, SendAllSettings sends nothing for the module.
    EXPECT_TRUE(sockets.tarnet.sent.empty());
    // A module's port goes to its host's address.
    node->SendPortSettings(node->m_dmxPorts[0]);
    ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
    // The host's 0x0A4D0015, not the module's own address.
    EXPECT_EQ(sockets.tarnet.sent[0].host, "10.77.0.21");
    // Cleared so the node keeps no pointer to the local host after the test.
    node->m_host = nullptr;
}

TEST_F(Node, NothingUnreadIsSentEvenWhenAsked)
{
    node->m_settings.locked = false;  // defaults, not the device's values
    sockets.update.m_broadcastTexts = Strings({"10.77.0.255"});
    // Neither the node settings nor the port were read, so both of these sends must go nowhere.
    node->SendNodeSettings();
    node->SendPortSettings(node->m_dmxPorts[0]);
    node->m_pendingChanges = true;
    node->m_summary->m_changed = true;
    node->m_dmxPorts[0]->m_changed = true;
    node->m_net.netChanged = true;
    node->SendAllSettings();
    EXPECT_TRUE(sockets.tarnet.sent.empty());
    EXPECT_EQ(sockets.update.sent.size(), 2u) << "the address always comes with discovery";
}

TEST_F(Node, AStalledReadBackResumesAtLaterPollRepliesAfterGrowingPauses)
{
    node->StartQuery();
    for (int i = 0; i < 8; ++i)
        node->Tick(50);
    ASSERT_EQ(SentOpcodes().size(), 6u);
    // 6 ticks sent, 2 counted as stalled: 100 ms. Each pause is waited out in full.
    int stalledMs = 100;
    // The pause doubles from 1 s up to a cap of 60 s; a poll reply before it ends resumes nothing,
    // and one after it brings a fresh run of six requests.
    for (int pause : {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000})
    {
        SCOPED_TRACE(pause);
        sockets.Clear();
        // Ticks until 50 ms before the pause ends.
        for (; stalledMs < pause - 50; stalledMs += 50)
            node->Tick(50);
        node->OnPollReply();
        for (int i = 0; i < 10; ++i)
            node->Tick(50);
        EXPECT_TRUE(SentOpcodes().empty()) << "resumed before the pause was over";
        // The ten ticks above added 500 ms, taking the stall past the pause.
        stalledMs += 500;
        node->OnPollReply();
        for (int i = 0; i < 10; ++i)
            node->Tick(50);
        EXPECT_EQ(SentOpcodes(), std::vector<uint16_t>(6, 0x0021));
        stalledMs = 200;  // the four ticks after the sixth request
    }
}

TEST_F(Node, AnsweredStepStartsAgainWithTheShortPause)
{
    node->StartQuery();
    for (int i = 0; i < 60; ++i)
        node->Tick(50);
    node->OnPollReply();  // resumed: the next pause would be 2 s
    // The answer moves the read-back to the ports and resets the pause to its first length.
    Receive(NodeStatus(1, 2, "ok"));
    // Six ticks spend port 0's requests, twenty more stall for 1 s, the first pause.
    for (int i = 0; i < 6 + 20; ++i)
        node->Tick(50);
    sockets.Clear();
    node->OnPollReply();
    node->Tick(50);
    EXPECT_EQ(SentOpcodes(), std::vector<uint16_t>{0x0031}) << "port 0 asked again after 1 s";
}

TEST_F(Node, StatusRepliesKeepTheUsersHeldChanges)
{
    Receive(NodeStatus(2, 5, "ok"));
    Receive(PortStatus(0, 2, 0x0201, 0));
    rkDMXPort* port = node->m_dmxPorts[0];
    port->m_settings.protocol = DmxPortSettings::PROTOCOL_SACN;
    port->m_settings.universe = 42;
    port->m_changed = true;
    node->m_settings.locked = false;
    node->m_summary->m_changed = true;
    node->m_summary->m_touched = rkCanvasUIControl::FIELD_LOCK | rkCanvasUIControl::FIELD_DISPLAY;
    Receive(NodeStatus(2, 1, "re-read"));
    Receive(PortStatus(0, 2, 0x0201, 0));
    EXPECT_EQ(port->m_settings.protocol, DmxPortSettings::PROTOCOL_SACN);
    EXPECT_EQ(port->m_settings.universe, 42);
    EXPECT_FALSE(node->m_settings.locked);
    EXPECT_EQ(node->m_settings.displayMode, 5);
    EXPECT_EQ(node->m_statusText, "re-read");
}

TEST_F(Node, AStatusThatLeftTheDeviceBeforeASendDoesNotUndoIt)
{
    node->StartQuery();
    Receive(NodeStatus(1, 5, "ok", "Old name"));
    Receive(PortStatus(0, 2, 0x0201, 0));
    rkDMXPort* port = node->m_dmxPorts[0];
    node->m_settings.name = "New name";
    node->m_settings.locked = true;
    node->m_summary->MarkChanged();
    Receive(NodeStatus(1, 5, "ok"));  // the read the settings message is built over
    port->m_settings.universe = 0x42;
    // Both the node settings and this port are now held as sent.
    node->SendPortSettings(port);

    // Asked again before the send and answered after it, with the old values.
    node->StartQuery();
    node->TakeReportedName("Old name");
    Receive(NodeStatus(1, 5, "ok", "Old name"));
    Receive(PortStatus(0, 2, 0x0201, 0));
    // Replies that come within the settling time after a send leave the sent values in place.
    EXPECT_EQ(node->m_settings.name, "New name");
    EXPECT_TRUE(node->m_settings.locked);
    EXPECT_EQ(port->m_settings.universe, 0x42);

    // A second on, the device's word counts again: renamed and re-patched at its panel.
    for (int ms = 0; ms < SentSettling::SETTLE_MS; ms += 50)
        node->Tick(50);
    node->StartQuery();
    node->TakeReportedName("Panel name");
    Receive(NodeStatus(1, 5, "ok"));
    // After settling, the device's universe code 0x0203 is taken as read: universe 3.
    Receive(PortStatus(0, 2, 0x0203, 0));
    EXPECT_EQ(node->m_settings.name, "Panel name");
    EXPECT_FALSE(node->m_settings.locked);
    EXPECT_EQ(port->m_settings.universe, 0x03);
}
