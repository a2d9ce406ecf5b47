// The switch models driven by their messages: the eight-port switches' status and
// settings exchange, the modular switch's ports, modules and port walk, and truncated
// messages that must change nothing.

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "devices/BnCondor.h"
#include "devices/CanvasUIControl.h"
#include "devices/Condor.h"
#include "devices/Osprey.h"
#include "devices/Petrel.h"
#include "devices/Plover.h"
#include "ports/DMXPort.h"
#include "ports/EthernetPort.h"
#include "ports/SwitchPort.h"
#include "support/Bytes.h"
#include "support/CapturedSockets.h"
#include "support/LocalSubnet.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

namespace
{
// The same address as SWITCH_HOST in host byte order, given to the node as its ip.
const uint32_t SWITCH_IP = 0x0A4D000C;  // 10.77.0.12
const char* const SWITCH_HOST = "10.77.0.12";
// A request is just the 8-byte header. The opcode's high byte is zero, and the replies set it to
// 0x80.
const Bytes GET_SWITCH_STATUS = {0x00, 0x36, 0x93, 0x16,  // magic
                                 0x00, 0x01,              // version
                                 0x00, 0x41};             // opcode GetSwitchStatus

Bytes TarnetMessage(uint16_t opcode, size_t size)
{
    // Zero-filled, so any field a builder leaves alone reads as zero and text needs no terminator.
    // The size must be at least 8 for the opcode writes.
    Bytes message(size, 0);
    const Bytes magicVersion = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01};
    std::copy(magicVersion.begin(), magicVersion.end(), message.begin());
    // The opcode is big-endian in bytes 6 and 7, unlike the little-endian fields of the status
    // body.
    message[6] = static_cast<uint8_t>(opcode >> 8);
    message[7] = static_cast<uint8_t>(opcode);
    return message;
}

void PutText(Bytes& message, size_t at, const std::string& text)
{
    // Copies the characters only, relying on the zero fill for termination. The caller keeps the
    // text inside the message.
    std::copy(text.begin(), text.end(), message.begin() + at);
}

// Port 1 looped to port 5, the last port Normal on VLAN 300; entries of entrySize bytes.
Bytes SwitchStatus(size_t size, int entrySize, uint8_t entryCount)
{
    Bytes message = TarnetMessage(0x8041, size);
    // The name starts at byte 8 and the status text at byte 32.
    PutText(message, 8, "Stage-Left");
    // Lock code 2 reads as locked. The settings message below writes 1 for unlocked.
    message[26] = 2;          // locked
    message[27] = entryCount;
    // 5 in the low byte with a zero high byte gives display mode 5.
    message[28] = 5;          // display: 1 minute, low byte first
    // The eight-port models read these two bytes low first, as 0x0302. The modular model reads
    // them big-endian, as 0x0203.
    message[30] = 0x02;       // mode word
    message[31] = 0x03;
    PutText(message, 32, "Running");
    message[64] = 0xA1;       // option byte A (modular form)
    message[65] = 0xB2;       // option byte B
    // Role 2 (Loop), speed 0, partner 5 in the low byte of the partner-or-VLAN field.
    const Bytes first = {2, 0, 5, 0};
    std::copy(first.begin(), first.end(), message.begin() + 66);
    // Eight 16-byte entries place the last at 66 + 7 × 16 = 178. Ten 8-byte entries place it at 66
    // + 9 × 8 = 138. entryCount must be at least 1.
    const size_t last = 66 + (entryCount - 1) * entrySize;
    // Role Normal, VLAN 0x012C = 300, low byte first.
    const Bytes lastEntry = {1, 0, 0x2C, 0x01};
    std::copy(lastEntry.begin(), lastEntry.end(), message.begin() + last);
    return message;
}

Bytes EightPortStatus()
{
    // 450 bytes, with eight 16-byte entries ending at byte 194.
    return SwitchStatus(450, 16, 8);
}

// Slot counts as the module table's nibbles, slot 0 first.
Bytes ModularStatus(const std::vector<uint8_t>& slotCounts, uint16_t opcode = 0x8041,
                    uint8_t entryCount = 10)
{
    // The modular form has 1354 bytes and 8-byte entries, so eighteen entries end at 66 + 18 × 8 =
    // 210.
    Bytes message = SwitchStatus(1354, 8, entryCount);
    message[7] = static_cast<uint8_t>(opcode);
    message[6] = static_cast<uint8_t>(opcode >> 8);
    int slot = 0;
    for (uint8_t count : slotCounts)
    {
        // Two slots per byte from byte 1346: even slots in the low nibble and odd ones in the high
        // nibble. Worked example: {0, 4, 2} gives byte 1346 = 0x40 and byte 1347 = 0x02. Counts
        // above 15 would spill into the other nibble.
        message[1346 + slot / 2] |= slot % 2 == 0 ? count : count << 4;
        ++slot;
    }
    return message;
}

Bytes PollReply(uint8_t portCount)
{
    Bytes message = TarnetMessage(0x8011, 44);
    PutText(message, 8, "Switch-7");
    // The digits 2 and 3 here and 1 in the hundreds byte make ID 123, as the tests expect.
    message[41] = 0x23;  // ID tens and units
    message[42] = 1;     // ID hundreds
    // The modular switch builds its switch ports from this count. Only 10 and 18 are accepted, as
    // the cases below show.
    message[43] = portCount;
    return message;
}

Bytes PortStatusReply(uint8_t portNumber)
{
    Bytes message = TarnetMessage(0x8031, 22);
    // Port numbers follow 16 × (slot + 1) + port, so 16 is slot 0, port 0.
    message[8] = portNumber;
    message[9] = 1;  // input
    message[12] = 0x02;
    message[13] = 0x05;  // Art-Net universe 5
    return message;
}

// Role, speed and partner or VLAN of one 8-byte entry of a modular settings message.
Bytes ModularEntry(const Bytes& message, int portIndex)
{
    // Worked example: port index 17 starts at 66 + 136 = 202.
    const size_t at = 66 + 8 * static_cast<size_t>(portIndex);
    // A short message yields an empty result, so the byte comparison fails instead of reading past
    // the end.
    if (message.size() < at + 4)
        return Bytes();
    return Bytes(message.begin() + at, message.begin() + at + 4);
}

uint16_t OpcodeOf(const SentDatagram& datagram)
{
    // The datagram must hold at least 8 bytes.
    return static_cast<uint16_t>(datagram.bytes[6] << 8 | datagram.bytes[7]);
}

// A node with its rack root, capturing sockets and no main window.
template <typename Model>
class SwitchFixture : public ::testing::Test
{
protected:
    // With g_mainFrame null the node runs without a window. The previous frame is restored in the
    // destructor.
    SwitchFixture() : m_savedFrame(g_mainFrame)
    {
        g_mainFrame = nullptr;
        root = std::make_unique<rkCanvasControl>(nullptr, wxPoint(0, 0), wxSize(0, 0), "");
        // Created with new and handed to root through AddChild. root is destroyed before sockets
        // and subnet because members are destroyed in reverse order of declaration.
        node = new Model(root.get());
        root->AddChild(node);
        node->m_net.ip = SWITCH_IP;
        // Refreshes the address texts after setting the ip directly.
        node->m_ethernetPort2->UpdateAddressTexts();
    }
    ~SwitchFixture() override { g_mainFrame = m_savedFrame; }

    void Receive(const Bytes& message)
    {
        node->OnTarnetMessage(message.data(), static_cast<int>(message.size()));
    }

    // The one settings message the switch builds and sends from what it holds now.
    Bytes SendSwitchSettings()
    {
        // Clearing first makes the one datagram checked below the settings message alone.
        sockets.Clear();
        node->WriteSettingsNow();
        // Exactly one datagram is expected. The empty result keeps a missing send from indexing an
        // empty list.
        EXPECT_EQ(sockets.tarnet.sent.size(), 1u);
        return sockets.tarnet.sent.empty() ? Bytes() : sockets.tarnet.sent[0].bytes;
    }

    CapturedSockets sockets;
    LocalSubnet subnet{"10.77.0.1"};
    std::unique_ptr<rkCanvasControl> root;
    Model* node;

private:
    rkMainFrame* m_savedFrame;
};

// What a switch status can change, as one comparable text.
std::string SwitchState(const rkBaseNode& node)
{
    std::ostringstream state;
    // m_queryStep is included, so a prefix that ends the sequence differs from one that changes
    // nothing.
    state << node.m_settings.name << '|' << node.m_settings.locked << '|'
          << node.m_settings.displayMode << '|' << node.m_statusText << '|' << node.m_queryStep;
    for (const rkSwitchPort* port : node.m_switchPorts)
        state << '|' << port->m_settings.role << ',' << port->m_settings.vlan << ','
              << port->m_settings.loopPartner;
    return state.str();
}

using Plover = SwitchFixture<rkPlover>;
using Condor = SwitchFixture<rkCondor>;
} // namespace

TEST_F(Plover, RequestStatusAsksForSwitchStatusThenPolls)
{
    // GetSwitchStatus goes first, then the 8-byte TarnetPoll, both to the switch's own address.
    node->RequestStatus();
    ASSERT_EQ(sockets.tarnet.sent.size(), 2u);
    EXPECT_EQ(sockets.tarnet.sent[0].host, SWITCH_HOST);
    EXPECT_BYTES(sockets.tarnet.sent[0].bytes, GET_SWITCH_STATUS);
    EXPECT_BYTES(sockets.tarnet.sent[1].bytes,
                 Bytes({0x00, 0x36, 0x93, 0x16,  // magic
                        0x00, 0x01,              // version
                        0x00, 0x10}));           // opcode TarnetPoll, 8-byte form
    EXPECT_EQ(sockets.tarnet.sent[1].host, SWITCH_HOST);
}

TEST_F(Plover, StatusReplySetsNodeAndPortsAndEndsTheSequence)
{
    // StartQuery sets QUERY_STATUS, and the status reply must return the node to QUERY_IDLE.
    node->StartQuery();
    Receive(EightPortStatus());
    EXPECT_EQ(node->m_settings.name, "Stage-Left");
    EXPECT_TRUE(node->m_settings.locked);
    EXPECT_EQ(node->m_settings.displayMode, 5);
    EXPECT_EQ(node->m_statusText, "Running");
    // The eight-port models read the mode word low byte first, so bytes 0x02, 0x03 become 0x0302.
    EXPECT_EQ(node->m_switchMode, 0x0302u);  // low byte first
    EXPECT_EQ(node->m_switchPorts[0]->m_settings.role, SwitchPortSettings::ROLE_LOOP);
    EXPECT_EQ(node->m_switchPorts[0]->m_settings.loopPartner, 5);
    EXPECT_EQ(node->m_switchPorts[7]->m_settings.vlan, 300);
    EXPECT_EQ(node->m_queryStep, QUERY_IDLE);
}

TEST_F(Plover, StatusWithoutReplyFlagLeavesTheSequence)
{
    node->StartQuery();
    Bytes status = EightPortStatus();
    // Byte 6 zero turns opcode 0x8041 into 0x0041. The fields are still taken, but the sequence
    // waits for a flagged reply.
    status[6] = 0x00;
    Receive(status);
    EXPECT_EQ(node->m_settings.name, "Stage-Left");
    EXPECT_EQ(node->m_queryStep, QUERY_STATUS);
}

TEST_F(Plover, PollReplySetsIdAndNameAndAsksForStatus)
{
    // A poll reply with port count 0 still sets ID and name and leads straight to GetSwitchStatus.
    Receive(PollReply(0));
    EXPECT_EQ(node->m_id, 123);
    EXPECT_EQ(node->m_settings.name, "Switch-7");
    ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
    EXPECT_EQ(sockets.tarnet.sent[0].host, SWITCH_HOST);
    EXPECT_BYTES(sockets.tarnet.sent[0].bytes, GET_SWITCH_STATUS);
}

TEST_F(Plover, PollReplyKeepsANameTheUserHoldsUnsent)
{
    // A name the user changed but has not sent, marked by m_changed plus FIELD_NAME in m_touched,
    // must survive the reply. The ID is still taken.
    node->m_settings.name = "Renamed";
    node->m_summary->m_changed = true;
    node->m_summary->m_touched = rkCanvasUIControl::FIELD_NAME;
    Receive(PollReply(0));
    EXPECT_EQ(node->m_settings.name, "Renamed");
    EXPECT_TRUE(node->m_summary->m_changed);
    EXPECT_EQ(node->m_id, 123);
}

TEST_F(Plover, SettingsCarryNodeFieldsAndEveryPortEntry)
{
    // The ü takes two UTF-8 bytes, so 18 characters make 19 bytes. The 17-byte field keeps
    // "Bühne-Links-Oben" and drops "-1".
    node->m_settings.name = "Bühne-Links-Oben-1";  // 19 bytes in UTF-8
    node->m_settings.locked = false;
    node->m_settings.displayMode = 2;
    node->m_pendingChanges = true;
    node->m_summary->m_changed = true;
    rkSwitchPort& first = *node->m_switchPorts[0];
    first.m_settings.role = SwitchPortSettings::ROLE_LOOP;
    first.m_settings.loopPartner = 3;
    first.m_settings.speed = 1;
    first.m_changed = true;
    node->m_switchPorts[7]->m_settings.vlan = 4094;
    // Without m_statusRead nothing is sent, as the last case in this file checks.
    node->m_statusRead = true;

    node->WriteSettingsNow();

    ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
    EXPECT_EQ(sockets.tarnet.sent[0].host, SWITCH_HOST);
    Bytes expected(450, 0);
    const Bytes head = {
        0x00, 0x36, 0x93, 0x16,  // magic
        0x00, 0x01,              // version
        0x00, 0x40,              // opcode SetSwitchSettings
        'B', 0xC3, 0xBC, 'h', 'n', 'e', '-', 'L', 'i', 'n', 'k', 's', '-', 'O', 'b', 'e', 'n',
        0x00,                    // name cut to 17 bytes, byte 25 stays 0
        0x01,                    // lock code: unlocked
        8,                       // entry count
        0x02, 0x00,              // display code, low byte first
        0x01, 0x00,              // mode word 1, low byte first
    };
    std::copy(head.begin(), head.end(), expected.begin());
    for (int i = 0; i < 8; ++i)
    {
        // Ports not set here go out as Normal on VLAN 1.
        expected[66 + 16 * i] = 1;      // role Normal
        expected[66 + 16 * i + 2] = 1;  // VLAN 1, low byte first
    }
    const Bytes firstEntry = {2, 1, 3, 0};  // role Loop, speed 10, partner 3
    std::copy(firstEntry.begin(), firstEntry.end(), expected.begin() + 66);
    // 4094 = 0x0FFE, written low byte first.
    expected[66 + 16 * 7 + 2] = 0xFE;  // VLAN 4094, low byte first
    expected[66 + 16 * 7 + 3] = 0x0F;
    EXPECT_BYTES(sockets.tarnet.sent[0].bytes, expected);
    // A successful send clears the node's pending mark, the summary's changed mark and the port's
    // changed mark.
    EXPECT_FALSE(node->m_pendingChanges);
    EXPECT_FALSE(node->m_summary->m_changed);
    EXPECT_FALSE(first.m_changed);
}

TEST_F(Plover, NodeSettingsAndAllSettingsGoAsSwitchSettings)
{
    node->m_statusRead = true;
    // Settings are not built from the current copy. A fresh status read comes first and its reply
    // releases the SetSwitchSettings.
    node->SendNodeSettings();
    // The switch's status is read first; its answer lets the settings go.
    ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
    EXPECT_EQ(OpcodeOf(sockets.tarnet.sent[0]), 0x0041);
    Receive(EightPortStatus());
    ASSERT_EQ(sockets.tarnet.sent.size(), 2u);
    EXPECT_EQ(OpcodeOf(sockets.tarnet.sent[1]), 0x0040);
    sockets.Clear();
    // One subnet broadcast address is given, so the IP configuration goes out twice: once to it
    // and once to the limited broadcast.
    sockets.update.m_broadcastTexts = Strings({"10.77.0.255"});
    node->m_summary->m_changed = true;
    node->m_net.netChanged = true;
    node->SendAllSettings();
    ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
    EXPECT_EQ(OpcodeOf(sockets.tarnet.sent[0]), 0x0041);
    // The network settings wait with the switch settings until the status reply arrives.
    EXPECT_TRUE(sockets.update.sent.empty()) << "the address went before the settings";
    Receive(EightPortStatus());
    ASSERT_EQ(sockets.tarnet.sent.size(), 2u);
    EXPECT_EQ(OpcodeOf(sockets.tarnet.sent[1]), 0x0040);
    // The IP configuration follows: to the subnet and to the limited broadcast.
    EXPECT_EQ(sockets.update.sent.size(), 2u);
}

TEST_F(Plover, EveryPrefixOfAStatusAppliesWholeOrNotAtAll)
{
    const Bytes status = EightPortStatus();
    // The eighth 16-byte entry ends at byte 194. Any prefix shorter than that must leave the node
    // exactly as it was.
    const size_t lastRead = 66 + 8 * 16;  // the eighth entry's end
    node->StartQuery();
    const std::string before = SwitchState(*node);
    Receive(status);
    const std::string after = SwitchState(*node);
    for (size_t length = 0; length < status.size(); ++length)
    {
        SCOPED_TRACE(length);
        // A fresh node for each length, so a partly applied earlier prefix cannot hide a later
        // one.
        rkPlover fresh(nullptr);
        fresh.StartQuery();
        // An exact-size copy makes any read past its end show up under AddressSanitizer.
        Bytes prefix(status.begin(), status.begin() + length);  // exact size for ASan
        fresh.OnTarnetMessage(prefix.data(), static_cast<int>(prefix.size()));
        // From byte 194 on, prefixes are applied whole. The padding after the eighth entry is not
        // needed.
        const std::string expected = length < lastRead ? before : after;
        EXPECT_EQ(SwitchState(fresh), expected);
    }
}

TEST_F(Plover, EntryCountAboveThePortsReadsOnlyThePorts)
{
    Bytes status = EightPortStatus();
    // 255 entries would reach far beyond a 450-byte message. Only the eight ports the node has may
    // be read.
    status[27] = 255;
    Receive(status);
    EXPECT_EQ(node->m_switchPorts[0]->m_settings.loopPartner, 5);
    EXPECT_EQ(node->m_settings.name, "Stage-Left");
}

TEST(Petrel, PortsHaveNoComboCageVlanOrSpeed)
{
    rkPetrel petrel(nullptr);
    EXPECT_EQ(petrel.m_productName, "LinkRay Petrel");
    EXPECT_EQ(petrel.m_uiStyle, 0);
    ASSERT_EQ(petrel.m_switchPorts.size(), 8u);
    for (const rkSwitchPort* port : petrel.m_switchPorts)
    {
        EXPECT_FALSE(port->m_hasComboCage);
        EXPECT_FALSE(port->m_hasVlan);
        EXPECT_FALSE(port->m_hasSpeedSetting);
    }
    rkPlover plover(nullptr);
    EXPECT_TRUE(plover.m_switchPorts[6]->m_hasComboCage);
    // Only the Plover's ports 7 and 8 have combo cages, offset to the left by 150 and 60 pixels.
    EXPECT_EQ(plover.m_switchPorts[6]->m_comboOffset, wxPoint(-150, 0));
    EXPECT_EQ(plover.m_switchPorts[7]->m_comboOffset, wxPoint(-60, 0));
}

TEST_F(Condor, PollReplyBuildsThePortsTheSwitchReports)
{
    struct Case
    {
        uint8_t count;
        wxPoint firstFront, lastFront, firstBack, lastBack, x1, x2;
        const char* name;
    };
    // Ports alternate: the front row at y 0 and the back row at y 75, each 45 pixels apart. The
    // last two ports are the X1/X2 SFP cages. For 10 ports the front runs 150 to 285 and the back
    // 330 to 465.
    const Case cases[] = {
        {18, {150, 0}, {465, 0}, {150, 75}, {465, 75}, {105, 75}, {510, 75}, "LinkRay Condor L"},
        {10, {150, 0}, {285, 0}, {330, 75}, {465, 75}, {285, 75}, {510, 75}, "LinkRay Condor S"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.count));
        rkCondor condor(nullptr);
        condor.OnTarnetMessage(PollReply(c.count).data(), 44);
        const std::vector<rkSwitchPort*>& ports = condor.m_switchPorts;
        ASSERT_EQ(ports.size(), c.count);
        // The ports other than X1 and X2 split evenly between the rows. 18 gives 8 per row and 10
        // gives 4.
        const int half = (c.count - 2) / 2;
        EXPECT_EQ(ports[0]->m_position, c.firstFront);
        EXPECT_EQ(ports[half - 1]->m_position, c.lastFront);
        EXPECT_EQ(ports[half]->m_position, c.firstBack);
        EXPECT_EQ(ports[c.count - 3]->m_position, c.lastBack);
        EXPECT_EQ(ports[c.count - 2]->m_position, c.x1);
        EXPECT_EQ(ports[c.count - 1]->m_position, c.x2);
        EXPECT_EQ(ports[c.count - 2]->m_portText, "X1");
        EXPECT_EQ(ports[c.count - 1]->m_portText, "X2");
        EXPECT_EQ(ports[c.count - 1]->m_connector, rkSwitchPort::CONNECTOR_SFP);
        EXPECT_EQ(ports[0]->m_connector, rkSwitchPort::CONNECTOR_RJ45_HOUSED);
        EXPECT_EQ(condor.m_productName, c.name);
        EXPECT_EQ(condor.m_id, 123);
    }
}

TEST_F(Condor, ANewPortCountWaitsOnlyWhileAPortHoldsAChange)
{
    struct Case
    {
        const char* name;
        bool portHeld;
        size_t portsAfter;
    };
    const Case cases[] = {
        {"a port change held unsent", true, 18},
        // An auto-sent network or module-port change leaves the node pending.
        {"the node pending without a port change", false, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rkCondor condor(nullptr);
        // Starts with 18 ports, then receives a reply announcing 10.
        condor.OnTarnetMessage(PollReply(18).data(), 44);
        rkSwitchPort* port = condor.m_switchPorts[3];
        port->m_settings.vlan = 42;
        // Only a port's own unsent change holds the old layout. The node's m_pendingChanges alone
        // does not.
        port->m_changed = c.portHeld;
        condor.m_pendingChanges = true;
        condor.OnTarnetMessage(PollReply(10).data(), 44);
        ASSERT_EQ(condor.m_switchPorts.size(), c.portsAfter);
        if (!c.portHeld)
            continue;
        // The held port must be the same object with its edit intact, not a rebuilt one.
        EXPECT_EQ(condor.m_switchPorts[3], port);
        EXPECT_EQ(port->m_settings.vlan, 42);

        port->m_changed = false;  // sent
        // Once the change has gone, the next poll reply with 10 ports rebuilds the layout.
        condor.OnTarnetMessage(PollReply(10).data(), 44);
        EXPECT_EQ(condor.m_switchPorts.size(), 10u);
    }
}

TEST_F(Condor, BrioNetVariantNamesItself)
{
    bnCondor condor(nullptr);
    EXPECT_EQ(condor.m_productName, "BrioNET Condor S");
    condor.OnTarnetMessage(PollReply(18).data(), 44);
    // The variant starts as the S name and switches to L once 18 ports are reported.
    EXPECT_EQ(condor.m_productName, "BrioNET Condor L");
}

TEST_F(Condor, PollReplyIsAnsweredWithGetSwitchStatus)
{
    Receive(PollReply(10));
    ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
    EXPECT_EQ(sockets.tarnet.sent[0].host, SWITCH_HOST);
    EXPECT_BYTES(sockets.tarnet.sent[0].bytes, GET_SWITCH_STATUS);
}

TEST_F(Condor, APortCountNeitherModelHasKeepsThePorts)
{
    Receive(PollReply(10));
    const rkSwitchPort* first = node->m_switchPorts[0];
    // Counts other than 10 and 18 are ignored. The existing port objects stay, down to the first
    // one's pointer.
    for (int count : {0, 9, 11, 17, 19, 160, 255})
    {
        SCOPED_TRACE(count);
        Receive(PollReply(static_cast<uint8_t>(count)));
        ASSERT_EQ(node->m_switchPorts.size(), 10u);
        EXPECT_EQ(node->m_switchPorts[0], first);
    }
    rkCondor fresh(nullptr);
    fresh.OnTarnetMessage(PollReply(255).data(), 44);
    // A condor that never had a valid count keeps no ports at all.
    EXPECT_TRUE(fresh.m_switchPorts.empty());
}

TEST_F(Condor, StatusCreatesTheModuleAndWalksItsPorts)
{
    Receive(PollReply(10));
    node->StartQuery();
    sockets.Clear();
    // Slot 0 holds 2 ports and slot 1 is empty. Only the module in slot 0 is created.
    Receive(ModularStatus({2, 0}));

    auto* module = dynamic_cast<rkOsprey*>(node->m_modules[0]);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(node->m_modules[1], nullptr);
    // The module is hosted by the switch and added to the same root. Its own network port and
    // summary are hidden.
    EXPECT_EQ(module->m_host, node);
    EXPECT_EQ(module->m_linkState, LINK_HOSTED);
    EXPECT_FALSE(module->m_hidden);
    EXPECT_TRUE(module->m_ethernetPort2->m_hidden);
    EXPECT_TRUE(module->m_summary->m_hidden);
    EXPECT_EQ(module->m_size, wxSize(770, 70));
    EXPECT_EQ(module->m_parent, root.get());
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(module->m_dmxPorts[j]->m_portIndex, 16 + j);
    EXPECT_EQ(node->m_dmxPortCount, 2);

    // The walk: port 16 at once, 17 after its reply, then the end.
    ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
    // The walk starts at once with the first port of the first filled slot.
    EXPECT_BYTES(sockets.tarnet.sent[0].bytes,
                 Bytes({0x00, 0x36, 0x93, 0x16,  // magic
                        0x00, 0x01,              // version
                        0x00, 0x31,              // opcode GetDmxPortStatus
                        16,                      // port number: slot 0, port 0
                        0x00}));
    Receive(PortStatusReply(16));
    EXPECT_EQ(module->m_dmxPorts[0]->m_settings.direction, DmxPortSettings::DIRECTION_INPUT);
    EXPECT_EQ(module->m_dmxPorts[0]->m_settings.universe, 5);
    ASSERT_EQ(sockets.tarnet.sent.size(), 2u);
    // Each reply moves the walk to the next port. After port 17, the last one named, nothing more
    // is asked.
    EXPECT_EQ(sockets.tarnet.sent[1].bytes[8], 17);
    Receive(PortStatusReply(17));
    EXPECT_EQ(sockets.tarnet.sent.size(), 2u);
    EXPECT_EQ(node->m_queryStep, QUERY_IDLE);
    // A query index of -1 marks that no port is being asked for.
    EXPECT_EQ(node->m_queryIndex, -1);
}

TEST_F(Condor, RepeatedReplyForAPassedPortDoesNotMoveTheWalk)
{
    node->StartQuery();
    Receive(ModularStatus({2}));
    Receive(PortStatusReply(16));
    // A second reply for port 16 arrives after the walk has moved on to 17. It must be ignored,
    // not counted as the answer for 17.
    Receive(PortStatusReply(16));  // answer to a repeated request
    EXPECT_EQ(node->m_queryStep, QUERY_PORTS);
    EXPECT_EQ(node->m_queryIndex, 17);
    Receive(PortStatusReply(17));
    EXPECT_EQ(node->m_modules[0]->m_dmxPorts[1]->m_settings.direction,
              DmxPortSettings::DIRECTION_INPUT);
    EXPECT_EQ(node->m_queryStep, QUERY_IDLE);
}

TEST_F(Condor, WalkVisitsEveryPortOfEveryFilledSlot)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> slotCounts;
        std::vector<int> asked;  // port numbers, in the order they are asked for
    };
    const Case cases[] = {
        {"slots 0 and 1", {1, 3}, {16, 32, 33, 34}},
        {"slot 1 alone", {0, 4}, {32, 33, 34, 35}},
        {"slots 0 and 2", {2, 0, 3}, {16, 17, 48, 49, 50}},
        {"the last slot alone", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {240}},
        {"a count beyond the module's eight ports", {12, 1},
         {16, 17, 18, 19, 20, 21, 22, 23, 32}},
        {"no module", {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh rack per case, so one case's modules cannot leak into the next.
        rkCanvasControl rack(nullptr, wxPoint(0, 0), wxSize(0, 0), "");  // owns the modules
        rkCondor& condor = *new rkCondor(&rack);
        rack.AddChild(&condor);
        condor.m_net.ip = SWITCH_IP;
        condor.StartQuery();
        sockets.Clear();
        const Bytes status = ModularStatus(c.slotCounts);
        condor.OnTarnetMessage(status.data(), static_cast<int>(status.size()));
        std::vector<int> asked;
        // Each reply answers the request just sent; the walk asks for nothing twice.
        while (asked.size() < sockets.tarnet.sent.size() && asked.size() <= c.asked.size())
        {
            const int number = sockets.tarnet.sent[asked.size()].bytes[8];
            asked.push_back(number);
            const Bytes reply = PortStatusReply(static_cast<uint8_t>(number));
            condor.OnTarnetMessage(reply.data(), static_cast<int>(reply.size()));
        }
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(condor.m_queryStep, QUERY_IDLE);
        // A slot count above the module's eight ports is capped at eight when checking what was
        // read.
        for (int slot = 0; slot < rkCondor::MODULE_SLOTS; ++slot)
        {
            const rkBaseNode* module = condor.m_modules[slot];
            const int ports = module ? std::min<int>(condor.m_moduleDmxCount[slot],
                                                     module->m_dmxPortCount)
                                     : 0;
            for (int j = 0; j < ports; ++j)
                EXPECT_TRUE(module->m_dmxPorts[j]->m_read) << "slot " << slot << " port " << j;
        }
    }
}

TEST_F(Condor, FirstStatusSetsSettingsLaterOnesOnlyTheModules)
{
    Receive(PollReply(10));
    // With an empty module list, the status carries switch settings only.
    Receive(ModularStatus({}));
    EXPECT_EQ(node->m_settings.name, "Stage-Left");
    // The modular form reads the mode word big-endian, so the same bytes 0x02, 0x03 give 0x0203
    // here.
    EXPECT_EQ(node->m_switchMode, 0x0203u);  // big-endian in the modular form
    // Bytes 64 and 65 are read only in the modular form.
    EXPECT_EQ(node->m_optionA, 0xA1u);
    EXPECT_EQ(node->m_optionB, 0xB2u);
    EXPECT_EQ(node->m_switchPorts[0]->m_settings.loopPartner, 5);
    EXPECT_EQ(node->m_switchPorts[9]->m_settings.vlan, 300);
    Bytes later = ModularStatus({4});
    // Later statuses keep the first name but still create the slot 0 module.
    PutText(later, 8, "Renamed");
    Receive(later);
    EXPECT_EQ(node->m_settings.name, "Stage-Left");
    EXPECT_NE(node->m_modules[0], nullptr);
}

// The switch polls itself every second: an answer with nothing new must not mark it, or
// the rack repaints it and compares its universes on every heartbeat at rest.
TEST_F(Condor, OnlyASelfPollAnswerThatChangesSomethingMarksTheSwitch)
{
    Receive(PollReply(10));
    Receive(ModularStatus({2}));
    const struct
    {
        const char* what;
        Bytes message;
        bool marked;
    } cases[] = {
        {"the same poll reply", PollReply(10), false},
        // A module that came starts the read-back again; its status is read whole.
        {"the read-back's status once a module came", ModularStatus({2}), true},
        {"the same status at rest", ModularStatus({2}), false},
        {"a status with a module more", ModularStatus({2, 4}), true},
        {"the read-back's status for it", ModularStatus({2, 4}), true},
        {"that status again", ModularStatus({2, 4}), false},
        {"a poll reply with other ports", PollReply(18), true},
        {"the status read into the new ports", ModularStatus({2, 4}, 0x8041, 18), true},
        {"and once more", ModularStatus({2, 4}, 0x8041, 18), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both dirty flags are cleared before each message, so each case sees only what that
        // message marked.
        node->m_dirty = false;
        root->m_dirty = false;
        Receive(c.message);
        EXPECT_EQ(node->m_dirty, c.marked);
        EXPECT_EQ(root->m_dirty, c.marked);
    }
}

TEST_F(Condor, EmptiedSlotLeavesItsModuleLostUntilRefilled)
{
    Receive(ModularStatus({2}));
    rkBaseNode* module = node->m_modules[0];
    ASSERT_NE(module, nullptr);
    Receive(ModularStatus({0}));
    // An emptied slot keeps its module object and only marks it lost. Refilling the slot re-hosts
    // the same object instead of adding a second.
    EXPECT_EQ(module->m_linkState, LINK_LOST);
    EXPECT_EQ(node->m_modules[0], module);
    Receive(ModularStatus({2}));
    EXPECT_EQ(module->m_linkState, LINK_HOSTED);
    EXPECT_EQ(node->m_modules[0], module);
    // Only two children, the switch and one module, which confirms that refilling created nothing
    // new.
    EXPECT_EQ(root->m_children->GetCount(), 2u);  // the switch and one module
}

TEST_F(Condor, DmxPortsAreFoundOnlyInFilledSlotsZeroToFourteen)
{
    Receive(ModularStatus({8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
    rkBaseNode* first = node->m_modules[0];
    rkBaseNode* last = node->m_modules[14];
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    struct Case
    {
        int portNumber;
        rkDMXPort* port;
    };
    // Only numbers from 16 to 255 can name a slot. Within a filled slot only the module's eight
    // ports exist. 255 is slot 14, port 15, past those eight ports.
    const Case cases[] = {
        {-1, nullptr},
        {0, nullptr},
        {15, nullptr},
        {16, first->m_dmxPorts[0]},
        {23, first->m_dmxPorts[7]},
        {24, nullptr},  // the module has eight ports
        {32, nullptr},  // slot 1 is empty
        {240, last->m_dmxPorts[0]},
        {255, nullptr},
        {256, nullptr},  // would be slot 15
        {1000, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(node->GetDmxPort(c.portNumber), c.port) << c.portNumber;
}

TEST_F(Condor, WalkEndsAtTheLastSlot)
{
    node->StartQuery();
    Receive(ModularStatus({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    // Sets the walk as if the slot 14 port had just been asked for, so only its reply is checked.
    node->m_queryStep = QUERY_PORTS;
    node->m_queryIndex = 240;  // slot 14, port 0
    sockets.Clear();
    Receive(PortStatusReply(240));
    // After the last port of the last slot, nothing further is requested and the query goes idle.
    EXPECT_TRUE(sockets.tarnet.sent.empty());
    EXPECT_EQ(node->m_queryStep, QUERY_IDLE);
}

TEST_F(Condor, AllSettingsSendOnlyPortsTheModulesHave)
{
    Receive(PollReply(10));
    Receive(ModularStatus({12}));  // more than an eight-port module holds
    // GetDmxPort returns null for 24 to 31, so only the eight real ports are marked.
    for (int portNumber = 16; portNumber < 32; ++portNumber)
        if (rkDMXPort* port = node->GetDmxPort(portNumber))
            port->m_read = port->m_changed = true;
    node->m_summary->m_changed = true;
    node->m_net.netChanged = true;
    sockets.Clear();
    sockets.update.m_broadcastTexts = Strings({"10.77.0.255"});
    node->SendAllSettings();
    std::vector<int> portNumbers;
    for (const SentDatagram& datagram : sockets.tarnet.sent)
        if (OpcodeOf(datagram) == 0x0030)
            portNumbers.push_back(datagram.bytes[8]);
    EXPECT_EQ(portNumbers, (std::vector<int>{16, 17, 18, 19, 20, 21, 22, 23}));
    // Module ports go out at once, but the switch settings wait for a status read that comes
    // first.
    EXPECT_EQ(OpcodeOf(sockets.tarnet.sent[0]), 0x0041);  // the switch settings' read first
    // This status releases the held SetSwitchSettings and then the two IP configuration datagrams.
    Receive(ModularStatus({12}));
    EXPECT_EQ(OpcodeOf(sockets.tarnet.sent.back()), 0x0040);
    EXPECT_EQ(sockets.update.sent.size(), 2u);  // the subnet, the limited broadcast
}

TEST_F(Condor, AllSettingsSendTheModulesOfEveryFilledSlot)
{
    Receive(PollReply(10));
    Receive(ModularStatus({0, 2, 0, 1}));
    // Slot 1 yields 32 and 33, and slot 3 yields 16 × 4 + 0 = 64.
    for (int portNumber : {32, 33, 64})
    {
        node->GetDmxPort(portNumber)->m_read = true;  // as the walk reads them
        node->GetDmxPort(portNumber)->m_changed = true;
    }
    node->m_modules[3]->m_pendingChanges = true;  // an edit on the module after the gap
    sockets.Clear();
    node->SendAllSettings();
    std::vector<int> portNumbers;
    for (const SentDatagram& datagram : sockets.tarnet.sent)
        if (OpcodeOf(datagram) == 0x0030)
            portNumbers.push_back(datagram.bytes[8]);
    EXPECT_EQ(portNumbers, (std::vector<int>{32, 33, 64}));
    // Sending all settings also clears the module's own pending mark.
    EXPECT_FALSE(node->m_modules[3]->m_pendingChanges);
}

TEST_F(Condor, PortsRebuiltForANewCountAreReadFromTheNextStatus)
{
    Receive(PollReply(10));
    Receive(ModularStatus({}));
    // The first status has been taken, so later statuses no longer set the node's own settings.
    ASSERT_FALSE(node->m_firstStatus);
    Receive(PollReply(18));
    ASSERT_EQ(node->m_switchPorts.size(), 18u);
    // Ports rebuilt for the new count start unread. Sending them now would push defaults.
    EXPECT_FALSE(node->m_switchPorts[0]->m_read);
    node->m_summary->m_changed = true;  // the name changed in the node dialog
    node->m_summary->m_touched = rkCanvasUIControl::FIELD_NAME;
    node->SendNodeSettings();
    for (const SentDatagram& datagram : sockets.tarnet.sent)
        EXPECT_NE(OpcodeOf(datagram), 0x0040) << "every port would go out Normal, Auto, VLAN 1";

    // Opcode 0x0041 without the reply flag still carries the 18 entries into the unread ports.
    Bytes status = ModularStatus({}, 0x0041, 18);  // the answer to the poll reply's request
    PutText(status, 8, "Renamed");
    Receive(status);
    EXPECT_TRUE(node->m_switchPorts[0]->m_read);
    EXPECT_EQ(node->m_switchPorts[0]->GetRoleText(), "Loop 5");
    EXPECT_EQ(node->m_switchPorts[17]->m_settings.vlan, 300);
    EXPECT_EQ(node->m_settings.name, "Stage-Left");  // the node's own settings stay as read

    // Read once: a port the user changed since keeps the change.
    node->m_switchPorts[17]->m_settings.vlan = 7;
    // The same status again must not overwrite VLAN 7, since each port takes its entry only once.
    Receive(status);
    EXPECT_EQ(node->m_switchPorts[17]->m_settings.vlan, 7);
    const Bytes sent = SendSwitchSettings();
    // The modular form writes 8-byte entries from byte 66, and ModularEntry picks the first four
    // of each.
    EXPECT_BYTES(ModularEntry(sent, 0), Bytes({2, 0,      // role Loop, speed Auto
                                               5, 0}));  // partner 5, low byte first
    EXPECT_BYTES(ModularEntry(sent, 17), Bytes({1, 0,      // role Normal, speed Auto
                                                7, 0}));  // VLAN 7, low byte first
}

TEST_F(Condor, ReadingTheSwitchAgainReadsItsOwnSettingsAgain)
{
    Receive(PollReply(10));
    Receive(ModularStatus({}));
    ASSERT_EQ(node->m_settings.name, "Stage-Left");
    // Reset at its panel while it was lost: a new name, port 1 no longer looped.
    Bytes reset = ModularStatus({});
    PutText(reset, 8, "Front-Right");
    const Bytes entry = {1, 0, 7, 0};  // Normal, Auto, VLAN 7
    std::copy(entry.begin(), entry.end(), reset.begin() + 66);

    // StartQuery lets the next status set the node's own settings and ports again, even though the
    // first status was already taken.
    node->StartQuery();  // as the rack does when the switch comes back or moves
    Receive(reset);
    EXPECT_EQ(node->m_settings.name, "Front-Right");
    EXPECT_EQ(node->m_switchPorts[0]->GetRoleText(), "Normal");
    const Bytes sent = SendSwitchSettings();
    ASSERT_GE(sent.size(), 19u);
    // The name occupies bytes 8 to 18, the 11 characters of "Front-Right".
    EXPECT_EQ(std::string(sent.begin() + 8, sent.begin() + 19), "Front-Right");
    EXPECT_BYTES(ModularEntry(sent, 0), entry);
}

TEST_F(Condor, EveryPrefixOfAStatusChangesNothing)
{
    Receive(PollReply(10));
    const Bytes status = ModularStatus({2});
    const std::string before = SwitchState(*node);
    // Each prefix is given to the same node. None of them may set settings, take the first status
    // or create a module.
    for (size_t length = 0; length < status.size(); ++length)
    {
        Bytes prefix(status.begin(), status.begin() + length);  // exact size for ASan
        node->OnTarnetMessage(prefix.data(), static_cast<int>(prefix.size()));
    }
    EXPECT_EQ(SwitchState(*node), before);
    EXPECT_TRUE(node->m_firstStatus);
    EXPECT_EQ(node->m_modules[0], nullptr);
    Receive(status);
    EXPECT_NE(node->m_modules[0], nullptr);
}

TEST_F(Condor, PollsItselfOnceASecondWhileAlive)
{
    // OnPollReply marks the switch alive. Twenty ticks of 50 ms make one second, which gives
    // exactly one self-poll.
    node->OnPollReply();
    for (int tick = 0; tick < 20; ++tick)
        node->Tick(50);
    ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
    EXPECT_EQ(sockets.tarnet.sent[0].host, SWITCH_HOST);
    // The self-poll uses the 10-byte form, with 0xFF 0xFF after the opcode. The status request
    // uses the 8-byte form.
    EXPECT_BYTES(sockets.tarnet.sent[0].bytes,
                 Bytes({0x00, 0x36, 0x93, 0x16,  // magic
                        0x00, 0x01,              // version
                        0x00, 0x10,              // opcode TarnetPoll
                        0xFF, 0xFF}));           // the 10-byte form
    // Once the switch is lost, two more seconds of ticks send nothing.
    node->m_linkState = LINK_LOST;
    for (int tick = 0; tick < 40; ++tick)
        node->Tick(50);
    EXPECT_EQ(sockets.tarnet.sent.size(), 1u);
}

TEST(CondorInRack, ModulesFollowTheirHostInSlotOrder)
{
    rkMainFrame* const savedFrame = g_mainFrame;
    auto* frame = new rkMainFrame("modules");
    {
        // The captured sockets live only inside this block. They are therefore removed before the
        // frame is destroyed.
        CapturedSockets sockets;  // after the frame, which puts its own sockets in place
        rkRackPanel* rack = frame->GetRackPanel();
        auto* condor = new rkCondor(rack->m_root);
        rack->AddDevice(condor);
        auto* after = new rkOsprey(rack->m_root);
        rack->AddDevice(after);
        // Slot 0 is empty, so the modules are those of slots 1 and 2. They must sit right after
        // the switch, ahead of the device added later.
        const Bytes status = ModularStatus({0, 4, 2});
        condor->OnTarnetMessage(status.data(), static_cast<int>(status.size()));
        rkCanvasControlList devices;
        rack->CollectDevices(devices, true);
        ASSERT_EQ(devices.GetCount(), 4u);
        EXPECT_EQ(devices[0], condor);
        EXPECT_EQ(devices[1], condor->m_modules[1]);
        EXPECT_EQ(devices[2], condor->m_modules[2]);
        EXPECT_EQ(devices[3], after);
    }
    frame->Destroy();
    // Destroy is deferred to the event loop, so the wait runs until the frame has left the
    // top-level list before the global is restored.
    EXPECT_TRUE(RunLoopUntil([frame] { return !wxTopLevelWindows.Find(frame); }, 2000));
    g_mainFrame = savedFrame;
}

TEST_F(Plover, NothingIsSentBeforeTheSwitchReportedItsSettings)
{
    // m_statusRead is never set here. Neither send path may then build a SetSwitchSettings.
    node->m_pendingChanges = true;
    node->SendSwitchSettings();
    node->SendAllSettings();
    for (const SentDatagram& datagram : sockets.tarnet.sent)
        EXPECT_NE(OpcodeOf(datagram), 0x0040) << "defaults would overwrite every port";
}
