// Discovery and routing: poll replies create and match nodes, Tarnet and Art-Net
// datagrams reach the node with the sender's address.

#include "app/RackPanel.h"
#include "devices/BaseNode.h"
#include "devices/Condor.h"
#include "devices/DeviceRegistry.h"
#include "devices/SwitchMessages.h"
#include "ports/GlobalSettingsDialog.h"
#include "devices/Egret.h"
#include "devices/Finch.h"
#include "devices/Heron.h"
#include "devices/Kite.h"
#include "devices/Lark.h"
#include "devices/Osprey.h"
#include "devices/Petrel.h"
#include "devices/Plover.h"
#include "devices/Robin.h"
#include "devices/Tern.h"
#include "support/Bytes.h"
#include "support/CapturedSockets.h"
#include "support/LabRack.h"
#include "support/LocalSubnet.h"
#include "support/NodeSettingsBytes.h"
#include "support/RackNodes.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <typeindex>

namespace
{
// Default source address for Update; the tests compare node addresses against it, and several give
// it as the reply's own address so that the reply and its sender agree.
const uint32_t SENDER = 0x0A4D000B;  // 10.77.0.11

// Builds a 50-byte update poll reply. The name starts at byte 8, the MAC at 26, the device id at
// 32–33, the IP at 40–43, the mask at 44–47 and the model at 48–49. Multi-byte fields are written
// most significant byte first.
Bytes PollReply(uint16_t model, uint16_t deviceId, uint32_t ip, const std::string& name,
                uint32_t mask = 0xFFFFFF00)
{
    // Every byte not written below stays zero, so a name shorter than its field ends in zeros and
    // the unset gaps read as zero.
    Bytes reply(50, 0);
    const Bytes head = {'B', '-', 'N', 0, 0x00, 0x11, 0, 0};  // UpdatePollReply
    std::copy(head.begin(), head.end(), reply.begin());
    std::copy(name.begin(), name.end(), reply.begin() + 8);
    const Bytes mac = {0x02, 0x4C, 0x52, 0x00, 0x00, 0x0B};
    std::copy(mac.begin(), mac.end(), reply.begin() + 26);
    // Big-endian: device id 0x0C12 puts 0x0C in byte 32 and 0x12 in byte 33; the comma operator
    // keeps both stores on one line.
    reply[32] = deviceId >> 8, reply[33] = deviceId & 0xFF;
    for (int i = 0; i < 4; ++i)
    {
        // Shifts 24, 16, 8 and 0 take the most significant byte first: SENDER gives 0x0A, 0x4D,
        // 0x00, 0x0B at bytes 40–43, and mask 0xFFFFFF00 gives FF FF FF 00.
        reply[40 + i] = static_cast<uint8_t>(ip >> (24 - 8 * i));
        reply[44 + i] = static_cast<uint8_t>(mask >> (24 - 8 * i));
    }
    reply[48] = model >> 8, reply[49] = model & 0xFF;
    return reply;
}

// Builds a 239-byte Art-Net reply: the id text plus the zero after it from the fill, the opcode at
// bytes 8–9, and the long name from byte 44; the default opcode is OpPollReply.
Bytes ArtPollReply(const std::string& longName, uint16_t opcode = 0x2100)
{
    Bytes reply(239, 0);
    const std::string id("Art-Net");
    std::copy(id.begin(), id.end(), reply.begin());
    // Art-Net sends the opcode little-endian, so 0x2100 is stored as 0x00 then 0x21.
    reply[8] = opcode & 0xFF, reply[9] = opcode >> 8;  // low byte first
    std::copy(longName.begin(), longName.end(), reply.begin() + 44);
    return reply;
}

// Each test gets a fresh frame and rack panel. `sockets` is declared first, so it is built before
// the rack and holds every datagram the rack sends.
class Registry : public ::testing::Test
{
protected:
    Registry() : frame(new wxFrame(nullptr, wxID_ANY, "rack")), rack(new rkRackPanel(frame, wxID_ANY))
    {
        // With the timer stopped, polls and ticks happen only when a test calls OnTimer or Tick
        // itself, so the results do not depend on wall-clock timing.
        rack->m_timer.Stop();
    }
    // The rack panel is a child of the frame, so destroying the frame also takes the rack and its
    // nodes with it.
    ~Registry() override { frame->Destroy(); }

    void Update(const Bytes& reply, uint32_t sender = SENDER)
    {
        // Feeds the bytes as one received update datagram from `sender`, the same path a socket
        // read takes.
        OnUpdateDatagram(reply.data(), static_cast<int>(reply.size()), sender, rack);
    }

    // Returns a new list on each call, so a test calls it again after the rack changes instead of
    // keeping an old copy.
    std::vector<rkBaseNode*> Nodes() { return RackNodes(rack); }

    CapturedSockets sockets;
    wxFrame* frame;
    rkRackPanel* rack;
};
} // namespace

TEST_F(Registry, EachModelCodeCreatesItsClass)
{
    const std::pair<uint16_t, std::type_index> table[] = {
        {0x0103, typeid(rkRobin)}, {0x0106, typeid(rkHeron)}, {0x0107, typeid(rkTern)},
        {0x0108, typeid(rkLark)},  {0x0109, typeid(rkEgret)}, {0x010A, typeid(rkOsprey)},
        {0x0111, typeid(rkFinch)}, {0x0203, typeid(rkKite)},  {0x0318, typeid(rkPlover)},
        {0x0319, typeid(rkCondor)}, {0x2024, typeid(rkCondor)}, {0x300E, typeid(rkPetrel)},
    };
    uint16_t deviceId = 0;
    for (const auto& [model, type] : table)
    {
        SCOPED_TRACE(model);
        ++deviceId;
        Update(PollReply(model, deviceId, 0x0A4D0000 + deviceId, "dev"));
        ASSERT_EQ(Nodes().size(), size_t(deviceId));
        rkBaseNode* node = Nodes().back();
        // Compares the dynamic type of the created node, so a base-class node with the right model
        // stored would still fail.
        EXPECT_EQ(std::type_index(typeid(*node)), type);
        EXPECT_EQ(node->m_net.model, model);
        // A freshly created node starts its read-back at the status query.
        EXPECT_EQ(node->m_queryStep, QUERY_STATUS);
    }
    Update(PollReply(0x7777, 99, 0x0A4D0063, "unknown"));
    EXPECT_EQ(Nodes().size(), 12u);
}

// A reported name is shown as it is, every character of it: a terminal escape or a control
// byte is written out where the rack and the status line show the name, never passed on.
TEST_F(Registry, AReportedNameIsShownWithEveryCharacterVisible)
{
    const LocalSubnet reachable("10.77.0.1");
    // The name holds an escape sequence and DEL, to check both storing and display.
    Update(PollReply(0x0103, 0x0C12, SENDER, "\x1B[31mRed\x7F"));
    ASSERT_EQ(Nodes().size(), 1u);
    rkBaseNode* node = Nodes()[0];
    EXPECT_EQ(node->m_settings.name, "\x1B[31mRed\x7F") << "kept as read, for sending back";
    const std::vector<wxString> texts = DrawnTexts(node);
    // Drawn texts must contain the name with each control byte spelled as backslash-x and hex. The
    // lambda lists every drawn text in brackets, so a failure shows what was drawn instead.
    EXPECT_NE(std::find(texts.begin(), texts.end(), wxString("\\x1B[31mRed\\x7F")), texts.end())
        << [&] {
               wxString all;
               for (const wxString& text : texts)
                   all += "[" + text + "]";
               return all;
           }();
    // No drawn text may carry the raw escape byte at all, not even next to the escaped form.
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const wxString& text) {
        return text.Contains(wxString(wxUniChar(0x1B)));
    }));
    // The status-line form quotes the same escaped name.
    EXPECT_TRUE(node->NoticeName().Contains("\"\\x1B[31mRed\\x7F\"")) << node->NoticeName();
}

// The first reply fills the name, link state, alive time, address, mask and MAC. Replies after
// that refresh the node matched by model and device id.
TEST_F(Registry, FirstReplyFillsTheNodeLaterOnesOnlyRefreshAndFollowTheAddress)
{
    Update(PollReply(0x0103, 0x0C12, SENDER, "FOH Robin"));
    ASSERT_EQ(Nodes().size(), 1u);
    rkBaseNode* node = Nodes()[0];
    EXPECT_EQ(node->m_settings.name, "FOH Robin");
    EXPECT_EQ(node->m_linkState, LINK_ALIVE);
    // Any poll reply restarts the alive countdown at 5000 ms; the second reply checks that it goes
    // back there from 10.
    EXPECT_EQ(node->m_aliveMs, 5000);
    EXPECT_EQ(node->m_net.ip, SENDER);
    EXPECT_EQ(node->m_net.newIp, SENDER);
    EXPECT_EQ(node->m_net.mask, 0xFFFFFF00u);
    EXPECT_EQ(node->m_net.ipText, "10.77.0.11");
    EXPECT_EQ(node->m_net.maskText, "255.255.255.0");
    EXPECT_FALSE(node->m_net.dhcp);
    // The node keeps eight MAC bytes: the six from the reply followed by two zeros.
    EXPECT_BYTES(Bytes(node->m_net.mac, node->m_net.mac + 8),
                 (Bytes{0x02, 0x4C, 0x52, 0x00, 0x00, 0x0B, 0x00, 0x00}));

    // Same identity from a new address: the same node moves, and takes the name the reply
    // tells: the name is the poll reply's at every reply.
    node->m_aliveMs = 10;
    Update(PollReply(0x0103, 0x0C12, 0x0A4D0032, "Renamed"), 0x0A4D0032);
    ASSERT_EQ(Nodes().size(), 1u);
    EXPECT_EQ(node->m_net.ip, 0x0A4D0032u);
    EXPECT_EQ(node->m_net.ipText, "10.77.0.50");
    EXPECT_EQ(node->m_settings.name, "Renamed");
    EXPECT_EQ(node->m_aliveMs, 5000);

    // Address 0: the device runs DHCP and is known by the sender's address.
    Update(PollReply(0x0103, 0x0C12, 0, "x"), 0x0A4D0040);
    EXPECT_TRUE(node->m_net.dhcp);
    EXPECT_EQ(node->m_net.ip, 0x0A4D0040u);

    // Another device identifier of the same model is another device.
    Update(PollReply(0x0103, 0x0C13, SENDER, "second"));
    // Identity is model plus device id: 0x0C13 differs from 0x0C12, so a second node appears even
    // at the same address.
    EXPECT_EQ(Nodes().size(), 2u);
}

TEST_F(Registry, OnlyAPollReplyThatChangesWhatTheDeviceShowsRepaintsIt)
{
    Update(PollReply(0x0103, 0x0C12, SENDER, "FOH Robin"));
    rkBaseNode* node = Nodes()[0];
    // Each case clears both dirty flags, applies one reply, then expects the node and the rack
    // root to agree on whether a repaint was asked for.
    const struct
    {
        const char* what;
        Bytes reply;
        bool lostBefore;
        bool repainted;
    } cases[] = {
        {"the same again", PollReply(0x0103, 0x0C12, SENDER, "FOH Robin"), false, false},
        {"another mask", PollReply(0x0103, 0x0C12, SENDER, "FOH Robin", 0xFFFF0000), false, true},
        {"that mask again", PollReply(0x0103, 0x0C12, SENDER, "FOH Robin", 0xFFFF0000), false, false},
        {"back from lost", PollReply(0x0103, 0x0C12, SENDER, "FOH Robin", 0xFFFF0000), true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Marking the node lost first shows that coming back alone repaints, even though the
        // reply's contents are unchanged.
        if (c.lostBefore)
            node->m_linkState = LINK_LOST;
        node->m_dirty = false;
        rack->m_root->m_dirty = false;
        Update(c.reply);
        EXPECT_EQ(node->m_dirty, c.repainted);
        EXPECT_EQ(rack->m_root->m_dirty, c.repainted);
    }
    // The mask set by the second case is still in place after the later cases.
    EXPECT_EQ(node->m_net.maskText, "255.255.0.0");
}

// Every prefix of a valid reply, from 0 to 49 bytes, must be refused.
TEST_F(Registry, ShortOrForeignUpdateDatagramsCreateNothing)
{
    const Bytes reply = PollReply(0x0103, 1, SENDER, "x");
    for (size_t length = 0; length < reply.size(); ++length)
    {
        // The buffer is one byte longer than the prefix, so a length of 0 still hands over a real
        // pointer and never reads past the prefix.
        std::unique_ptr<uint8_t[]> prefix(new uint8_t[length + 1]);
        std::copy(reply.begin(), reply.begin() + length, prefix.get());
        OnUpdateDatagram(prefix.get(), static_cast<int>(length), SENDER, rack);
    }
    Bytes poll = reply;
    // Byte 5 is what separates a reply from a poll; with it set to 0x10, the datagram must create
    // nothing either.
    poll[5] = 0x10;  // a poll, not a reply
    Update(poll);
    EXPECT_TRUE(Nodes().empty());
}

// A Tarnet node status is applied only when it comes from a node's address and carries version 1.
// Applying it moves the read-back from status on to ports.
TEST_F(Registry, TarnetGoesOnlyToTheNodeWithTheSenderAddress)
{
    Update(PollReply(0x0103, 1, SENDER, "x"));
    rkBaseNode* node = Nodes()[0];
    Bytes status(96, 0);
    const Bytes head = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x80, 0x21};  // NodeStatus
    std::copy(head.begin(), head.end(), status.begin());
    // Byte 35 carries the display mode, so the value 5 shows whether the status was applied.
    status[35] = 5;
    OnTarnetDatagram(status.data(), 96, 0x0A4D0099, rack);
    EXPECT_EQ(node->m_settings.displayMode, 0);
    // Byte 5 is the version; version 2 from the right address is ignored too.
    status[5] = 0x02;  // version 2
    OnTarnetDatagram(status.data(), 96, SENDER, rack);
    EXPECT_EQ(node->m_settings.displayMode, 0);
    status[5] = 0x01;
    OnTarnetDatagram(status.data(), 96, SENDER, rack);
    EXPECT_EQ(node->m_settings.displayMode, 5);
    EXPECT_EQ(node->m_queryStep, QUERY_PORTS);
}

// The table pins the parser: names the parser does not take give -1, taken names with no number or
// a bad number after "ID:" give 0, a negative number is kept, and the first "ID:" wins.
TEST_F(Registry, IdFromTheArtNetLongName)
{
    const std::pair<const char*, int> table[] = {
        {"LinkRay Robin", 0},          {"LinkRay Robin ID: 17", 17}, {"Kite ID:42", 42},
        {"LinkRay ID:-3", -3},         {"LinkRay ID: x", 0},         {"Some other node", -1},
        {"Other ID: 5", -1},           {"LinkRay ID: 12 ID: 13", 12},
    };
    for (const auto& [name, id] : table)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(DeviceIdFromLongName(name), id);
    }
}

// An Art-Net reply sets the id and finishes the read-back only when it has the reply opcode, is
// long enough and comes from the node's address.
TEST_F(Registry, ArtPollReplySetsTheIdAndEndsTheReadBack)
{
    Update(PollReply(0x0103, 1, SENDER, "x"));
    rkBaseNode* node = Nodes()[0];
    node->m_queryStep = QUERY_ARTNET;

    // Opcode 0x2000 is an Art-Net poll, not a reply: it is ignored and the step stays at
    // QUERY_ARTNET.
    const Bytes other = ArtPollReply("LinkRay Robin ID: 9", 0x2000);
    OnArtNetDatagram(other.data(), static_cast<int>(other.size()), SENDER, rack);
    EXPECT_EQ(node->m_id, 0);
    EXPECT_EQ(node->m_queryStep, QUERY_ARTNET);

    const Bytes reply = ArtPollReply("LinkRay Robin ID: 9");
    // The 64-byte long-name field runs from byte 44 to 107, so 107 bytes stop one short. The reply
    // is refused even though the name text itself fits.
    OnArtNetDatagram(reply.data(), 107, SENDER, rack);  // long name cut short
    EXPECT_EQ(node->m_id, 0);
    OnArtNetDatagram(reply.data(), static_cast<int>(reply.size()), 0x0A4D0099, rack);
    EXPECT_EQ(node->m_id, 0);
    OnArtNetDatagram(reply.data(), static_cast<int>(reply.size()), SENDER, rack);
    // Only the full reply from SENDER sets the id to 9 and ends the read-back at QUERY_IDLE.
    EXPECT_EQ(node->m_id, 9);
    EXPECT_EQ(node->m_queryStep, QUERY_IDLE);
}

// Each case gets its own device id, so its node is new and unaffected by the earlier cases.
TEST_F(Registry, ANodeReadsItselfAgainWhenBackFromLostOrAtANewAddress)
{
    struct Case
    {
        const char* name;
        bool lost;
        uint32_t address;
        bool readsAgain;
    };
    const Case cases[] = {{"alive, same address", false, SENDER, false},
                          {"back from lost", true, SENDER, true},
                          {"at a new address", false, 0x0A4D0032, true}};
    uint16_t deviceId = 0x0C00;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ++deviceId;
        Update(PollReply(0x0103, deviceId, SENDER, "Robin"));
        rkBaseNode* node = Nodes().back();
        // Puts the node in the state of a finished read-back, so a restart is visible as
        // QUERY_STATUS with full retries.
        node->m_queryStep = QUERY_IDLE;  // read back completely
        node->m_queryRetries = 0;
        if (c.lost)
            node->Tick(rkBaseNode::ALIVE_MS);
        Update(PollReply(0x0103, deviceId, c.address, "Robin"), c.address);
        EXPECT_EQ(node->m_queryStep, c.readsAgain ? QUERY_STATUS : QUERY_IDLE);
        EXPECT_EQ(node->m_queryRetries, c.readsAgain ? rkBaseNode::QUERY_RETRIES : 0);
    }
}

// A `new*` value still equal to what the device reported follows the device's next report. A value
// the user changed stays until it is sent.
TEST_F(Registry, UntouchedChoicesFollowTheDeviceUnsentOnesStay)
{
    const uint32_t moved = 0x0A4D0032;  // 10.77.0.50
    const uint32_t typed = 0x0A4D0063;  // 10.77.0.99
    const uint32_t mask16 = 0xFFFF0000;
    const uint32_t mask24 = 0xFFFFFF00;
    struct Case
    {
        const char* name;
        std::function<void(NodeNetConfig&)> userChoice;  // unsent, or read before
        uint32_t replyIp;                                // 0: the device runs DHCP
        uint32_t replyMask;
        uint32_t newIp;
        uint32_t newMask;
        bool newDhcp;
    };
    // Leaves `newIp`, `newMask` and `newDhcp` as the first reply set them, equal to the device's
    // values.
    const auto untouched = [](NodeNetConfig&) {};
    const Case cases[] = {
        {"untouched address follows a move", untouched, moved, mask24, moved, mask24, false},
        {"typed address stays", [&](NodeNetConfig& net) { net.newIp = typed; }, moved, mask24,
         typed, mask24, false},
        {"untouched mask follows", untouched, SENDER, mask16, SENDER, mask16, false},
        {"typed mask stays", [&](NodeNetConfig& net) { net.newMask = mask16; }, SENDER, mask24,
         SENDER, mask16, false},
        {"untouched DHCP follows", untouched, 0, mask24, SENDER, mask24, true},
        {"Manual chosen on a DHCP device stays",
         [](NodeNetConfig& net) {
             // Device on DHCP but the user chose Manual: after a DHCP reply, `newDhcp` must stay
             // false.
             net.dhcp = true;
             net.newDhcp = false;
         },
         0, mask24, SENDER, mask24, false},
        {"a DHCP device made static elsewhere leaves DHCP",
         [](NodeNetConfig& net) { net.dhcp = net.newDhcp = true; }, moved, mask24, moved, mask24,
         false},
    };
    uint16_t deviceId = 0x0100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Three polls rather than one show that a kept choice survives repeated replies, not just
        // the first.
        ++deviceId;  // a node of its own for each case
        Update(PollReply(0x0103, deviceId, SENDER, "x"));
        rkBaseNode* node = Nodes().back();
        c.userChoice(node->m_net);
        // Polls keep coming: every one of them.
        for (int poll = 0; poll < 3; ++poll)
            Update(PollReply(0x0103, deviceId, c.replyIp, "x", c.replyMask),
                   c.replyIp ? c.replyIp : SENDER);

        const NodeNetConfig& net = node->m_net;
        // The reported fields always take the device's values; a reported address of 0 means DHCP,
        // with SENDER as the address.
        EXPECT_EQ(net.ip, c.replyIp ? c.replyIp : SENDER);  // the device's own values
        EXPECT_EQ(net.mask, c.replyMask);
        EXPECT_EQ(net.dhcp, c.replyIp == 0);
        // Compared as dotted text, so a failure prints readable addresses.
        EXPECT_EQ(FormatIPv4(net.newIp), FormatIPv4(c.newIp));
        EXPECT_EQ(FormatIPv4(net.newMask), FormatIPv4(c.newMask));
        EXPECT_EQ(net.newDhcp, c.newDhcp);
    }
}

TEST_F(Registry, ABadByteInADeviceTextSpoilsOnlyThatCharacter)
{
    // A Latin-1 letter, and a name cut by the device inside its last letter.
    Update(PollReply(0x0103, 1, SENDER, "Studio 1 \xC3\xBC" "ber B\xC3"));
    Update(PollReply(0x0103, 2, 0x0A4D000C, "B\xFChne"), 0x0A4D000C);
    ASSERT_EQ(Nodes().size(), 2u);
    rkBaseNode* node = Nodes()[0];
    // The valid two-byte ü is kept; the trailing lone \xC3 is an incomplete sequence at the end
    // and is dropped.
    EXPECT_EQ(node->m_settings.name, "Studio 1 \xC3\xBC" "ber B");
    // A lone \xFC becomes U+FFFD (EF BF BD) and only that character changes; the letters around it
    // survive.
    EXPECT_EQ(Nodes()[1]->m_settings.name, "B\xEF\xBF\xBDhne");

    Bytes status(96, 0);
    const Bytes head = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x80, 0x21};  // NodeStatus
    std::copy(head.begin(), head.end(), status.begin());
    // The status text starts at byte 36; the \xA7 in it is replaced the same way.
    const std::string text = "DMX \xA7 OK";
    std::copy(text.begin(), text.end(), status.begin() + 36);
    OnTarnetDatagram(status.data(), 96, SENDER, rack);
    EXPECT_EQ(node->m_statusText, wxString::FromUTF8("DMX \xEF\xBF\xBD OK"));

    const Bytes reply = ArtPollReply("LinkRay Caf\xE9 ID: 17");
    // The \xE9 in the long name does not stop the id from being read.
    OnArtNetDatagram(reply.data(), static_cast<int>(reply.size()), SENDER, rack);
    EXPECT_EQ(node->m_id, 17);
}

// The node's and the switch's OK send the name: a name the user did not edit goes back
// byte for byte, even where it is not valid UTF-8 and is shown with U+FFFD.
TEST_F(Registry, AnUneditedNameGoesBackAsTheDeviceSentIt)
{
    // Each case reads a name, optionally overwrites it as the user's edit, sends the settings, and
    // compares the name field of the one datagram sent.
    struct Case
    {
        const char* name;
        uint16_t model;
        const char* read;   // name bytes in the poll reply, or the switch's status
        const char* typed;  // the user's edit, if any
        const char* sent;   // the name bytes of the settings message, zeros after
    };
    const Case cases[] = {
        {"node, Latin-1 letter, all 17 bytes", 0x0103, "B\xFChne Stage Left2", nullptr,
         "B\xFChne Stage Left2"},
        {"node, edited", 0x0103, "B\xFChne", "Stage", "Stage"},
        {"switch, Latin-1 letter", 0x0318, "Br\xFC" "cke SW", nullptr,
         "Br\xFC" "cke SW"},
        {"switch, edited", 0x0318, "Br\xFC" "cke", "Br\xC3\xBC" "cke",
         "Br\xC3\xBC" "cke"},
    };
    uint16_t deviceId = 0x0200;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The pre-increment gives each case a new device id and its own address above SENDER.
        const uint32_t address = SENDER + ++deviceId;
        const bool isSwitch = c.model == 0x0318;
        // A switch's poll reply carries an empty name; its name comes from the status below, at
        // byte 8.
        Update(PollReply(c.model, deviceId, address, isSwitch ? "" : c.read), address);
        rkBaseNode* node = Nodes().back();
        // The status that makes the settings sendable; the switch's carries its name.
        Bytes status(isSwitch ? 450 : 96, 0);
        const Bytes head = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x80,
                            static_cast<uint8_t>(isSwitch ? 0x41 : 0x21)};
        std::copy(head.begin(), head.end(), status.begin());
        if (isSwitch)
            std::copy(c.read, c.read + std::strlen(c.read), status.begin() + 8);
        OnTarnetDatagram(status.data(), static_cast<int>(status.size()), address, rack);
        if (c.typed)
            node->m_settings.name = c.typed;
        // Clearing what was captured before leaves exactly the settings message to check.
        sockets.Clear();
        node->WriteSettingsNow();
        ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
        // The expected field is the name's bytes followed by zeros, so bytes that are not valid
        // UTF-8 must go out unchanged.
        EXPECT_BYTES(SentNameField(sockets.tarnet.sent[0].bytes), NameField(c.sent));
    }
}

TEST_F(Registry, AFloodOfNewIdentitiesStopsAtTheRackLimitKnownDevicesStillAnswer)
{
    // Three more identities than the rack holds, all from one address; the extras must not get in.
    for (int id = 0; id < MAX_RACK_DEVICES + 3; ++id)
        Update(PollReply(0x0111, static_cast<uint16_t>(id), SENDER, "flood"));
    const std::vector<rkBaseNode*> nodes = Nodes();
    ASSERT_EQ(nodes.size(), size_t(MAX_RACK_DEVICES));
    // The last node is device id MAX_RACK_DEVICES - 1, so the three over the limit were dropped,
    // not swapped in.
    EXPECT_EQ(nodes.back()->m_net.deviceId, MAX_RACK_DEVICES - 1);

    // A device already in the rack still updates when the rack is full: it follows its new
    // address, and its alive time is restarted from 10.
    nodes[7]->m_aliveMs = 10;
    Update(PollReply(0x0111, 7, 0x0A4D0032, "flood"), 0x0A4D0032);
    EXPECT_EQ(nodes[7]->m_net.ip, 0x0A4D0032u);
    EXPECT_EQ(nodes[7]->m_aliveMs, rkBaseNode::ALIVE_MS);
}

// Read or not: a flood that filled the rack while devices were away must not keep them
// out for good when they come back.
TEST_F(Registry, AFullRackLetsTheLostDeviceHeardLeastRecentlyMakeWay)
{
    // When the rack is full, a new identity replaces the least recently heard lost device that
    // holds no changes.
    for (int id = 0; id < MAX_RACK_DEVICES; ++id)
        Update(PollReply(0x0111, static_cast<uint16_t>(id), SENDER, "flood"));
    std::vector<rkBaseNode*> nodes = Nodes();
    ASSERT_EQ(nodes.size(), size_t(MAX_RACK_DEVICES));
    // Id 1 is heard again, after all the others.
    Update(PollReply(0x0111, 1, SENDER, "flood"));  // heard again, later than the rest
    for (rkBaseNode* node : nodes)
    {
        node->m_statusRead = true;  // every one answered its read-back
        // Ticking the full ALIVE_MS turns every node lost.
        node->Tick(rkBaseNode::ALIVE_MS);
    }
    nodes[0]->m_pendingChanges = true;  // holds the user's changes
    // Id 3 answers after the ticks, so it is alive again and cannot make way.
    Update(PollReply(0x0111, 3, SENDER, "flood"));  // still answers

    const auto idsOf = [](const std::vector<rkBaseNode*>& list) {
        std::vector<int> ids;
        for (const rkBaseNode* node : list)
            ids.push_back(node->m_net.deviceId);
        return ids;
    };
    std::vector<int> expected = idsOf(nodes);
    // Index 2 is id 2: id 0 holds changes and id 1 was heard after the rest, so id 2 is the least
    // recently heard candidate; the new node goes at the end.
    expected.erase(expected.begin() + 2);
    expected.push_back(5000);
    Update(PollReply(0x0103, 5000, 0x0A4D0032, "real"), 0x0A4D0032);
    EXPECT_EQ(idsOf(Nodes()), expected);
    EXPECT_EQ(Nodes().back()->m_settings.name, "real");

    expected.erase(expected.begin() + 3);  // 4: 0 holds changes, 1 was heard late, 3 answers
    expected.push_back(5001);
    Update(PollReply(0x0103, 5001, 0x0A4D0033, "real"), 0x0A4D0033);
    EXPECT_EQ(idsOf(Nodes()), expected);

    // With none left to let go, a new identity stays out.
    for (rkBaseNode* node : Nodes())
        node->m_pendingChanges = true;
    // Every node now holds changes, so nothing can make way and the list stays as it was.
    Update(PollReply(0x0103, 5002, 0x0A4D0034, "refused"), 0x0A4D0034);
    EXPECT_EQ(idsOf(Nodes()), expected);
}

namespace
{
// A modular switch's status reply with a module of four DMX ports in slot 0.
Bytes ModularStatusWithAModule()
{
    // The buffer is sized from SwitchMsg::MODULAR, so the status has the length a modular switch
    // reports.
    Bytes status(SwitchMsg::MODULAR.size, 0);
    const Bytes head = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x80, 0x41};  // SwitchStatus reply
    std::copy(head.begin(), head.end(), status.begin());
    status[SwitchMsg::ENTRY_COUNT] = 10;
    status[SwitchMsg::MODULE_TABLE] = 4;  // slot 0's count in the low nibble
    return status;
}
} // namespace

// Made-up identities answering as modular switches, each hosting a module, fill the rack
// and go lost: a real device still gets in. The switch heard least recently goes, and its
// module with it; a switch whose module holds the user's change stays, module and all.
TEST_F(Registry, AFullRackLetsALostModularSwitchGoWithItsModules)
{
    const Bytes status = ModularStatusWithAModule();
    // Half as many switches as rack places, each at its own address. Each status adds one module
    // node, so the rack fills to exactly MAX_RACK_DEVICES.
    for (int id = 0; id < MAX_RACK_DEVICES / 2; ++id)
    {
        const uint32_t address = 0x0A4D1000 + static_cast<uint32_t>(id);
        Update(PollReply(0x2024, static_cast<uint16_t>(id), address, "flood"), address);
        OnTarnetDatagram(status.data(), static_cast<int>(status.size()), address, rack);
    }
    const std::vector<rkBaseNode*> nodes = Nodes();
    ASSERT_EQ(nodes.size(), size_t(MAX_RACK_DEVICES));
    // The rack order alternates switch then module, so nodes[1] is the first switch's module.
    ASSERT_NE(nodes[1]->m_host, nullptr) << "each switch hosts a module";
    for (rkBaseNode* node : nodes)
        node->Tick(rkBaseNode::ALIVE_MS);
    // The first switch was heard first, yet it stays because its module holds the change.
    nodes[1]->m_pendingChanges = true;  // the first switch's module holds the user's change

    Update(PollReply(0x0103, 5000, 0x0A4D0032, "real"), 0x0A4D0032);
    std::vector<rkBaseNode*> expected = nodes;
    // Indices 2 and 3 are the second switch and its module: they leave together, and the new node
    // brings the count to one below full.
    expected.erase(expected.begin() + 2, expected.begin() + 4);
    std::vector<rkBaseNode*> after = Nodes();
    ASSERT_EQ(after.size(), size_t(MAX_RACK_DEVICES - 1));
    EXPECT_EQ(after.back()->m_net.deviceId, 5000);
    after.pop_back();
    EXPECT_TRUE(after == expected) << "the second switch and its module made way";
    // Every hosted node that remains still has its host in the rack, so no module is left behind
    // when its switch goes.
    for (const rkBaseNode* node : after)
        EXPECT_TRUE(!node->m_host ||
                    std::find(after.begin(), after.end(), node->m_host) != after.end());
}

// What the user types into an open dialog is held like a change: its device stays.
TEST_F(Registry, AFullRackKeepsTheLostDeviceADialogIsOpenOn)
{
    for (int id = 0; id < MAX_RACK_DEVICES; ++id)
        Update(PollReply(0x0111, static_cast<uint16_t>(id), SENDER, "flood"));
    const std::vector<rkBaseNode*> nodes = Nodes();
    for (rkBaseNode* node : nodes)
    {
        node->m_statusRead = true;
        node->Tick(rkBaseNode::ALIVE_MS);
    }
    // The open dialog on nodes[0], the least recently heard, counts as a held change.
    rack->m_root->ShowDialog(new rkGlobalSettingsDialog(rack->m_root, nodes[0]));

    Update(PollReply(0x0103, 5000, 0x0A4D0032, "real"), 0x0A4D0032);
    const std::vector<rkBaseNode*> after = Nodes();
    ASSERT_EQ(after.size(), size_t(MAX_RACK_DEVICES));
    EXPECT_EQ(after[0], nodes[0]);
    // With nodes[0] kept, nodes[1] made way, so nodes[2] moves up to index 1.
    EXPECT_EQ(after[1], nodes[2]) << "the next least recently heard made way";
    EXPECT_EQ(after.back()->m_net.deviceId, 5000);
    // The dialog is still open, so the node it edits was not removed under it.
    EXPECT_NE(rack->m_root->m_dialog, nullptr);
}

// Devices turn lost with no datagram coming in: the heartbeat keeps the bound.
TEST_F(Registry, UnreadGoneDevicesBeyondAHundredGoAtTheNextPollLeastRecentlyHeardFirst)
{
    // Three times the unread-gone limit; the rack has to be able to hold all of them for the
    // counts below.
    for (int id = 0; id < 3 * MAX_UNREAD_GONE_DEVICES; ++id)
        Update(PollReply(0x0111, static_cast<uint16_t>(id), SENDER, "made up"));
    for (rkBaseNode* node : Nodes())
        node->Tick(rkBaseNode::ALIVE_MS);
    // Id 0 is alive again, id 1 holds changes and id 2 has answered its read-back; none of them
    // count as unread and gone.
    Update(PollReply(0x0111, 0, SENDER, "made up"));  // heard again: not gone
    Nodes()[1]->m_pendingChanges = true;               // holds the user's changes
    Nodes()[2]->m_statusRead = true;                   // answered its read-back

    // Setting the elapsed time to a full interval makes the next OnTimer run a poll round.
    rack->m_pollElapsed = rkRackPanel::POLL_INTERVAL_MS;
    wxTimerEvent tick(rack->m_timer);
    rack->OnTimer(tick);
    // The ones that remain are 0, 1, 2 and the most recently heard MAX_UNREAD_GONE_DEVICES ids,
    // from 2×limit to 3×limit − 1. Ids 3 up to 2×limit − 1 are removed.
    std::vector<int> expected = {0, 1, 2};
    for (int id = 2 * MAX_UNREAD_GONE_DEVICES; id < 3 * MAX_UNREAD_GONE_DEVICES; ++id)
        expected.push_back(id);
    std::vector<int> ids;
    for (const rkBaseNode* node : Nodes())
        ids.push_back(node->m_net.deviceId);
    EXPECT_EQ(ids, expected);
}

TEST_F(Registry, AtMostAHundredUnreadGoneDevicesStayTheOldestMakesWay)
{
    for (int id = 0; id < MAX_UNREAD_GONE_DEVICES; ++id)
        Update(PollReply(0x0111, static_cast<uint16_t>(id), SENDER, "made up"));
    for (rkBaseNode* node : Nodes())
        node->Tick(rkBaseNode::ALIVE_MS);
    // Arriving while the limit of unread gone devices is already reached, the new identity pushes
    // out the oldest at once, without waiting for a poll.
    Update(PollReply(0x0111, 5000, SENDER, "made up"));
    const std::vector<rkBaseNode*> nodes = Nodes();
    ASSERT_EQ(nodes.size(), size_t(MAX_UNREAD_GONE_DEVICES));
    // Id 0 was heard first, so it is the one that left and id 1 now comes first.
    EXPECT_EQ(nodes.front()->m_net.deviceId, 1);
    EXPECT_EQ(nodes.back()->m_net.deviceId, 5000);
}

namespace
{
// A node status whose display byte names the datagram, so the node it reached tells.
Bytes NodeStatus(uint8_t display)
{
    // A 96-byte version-1 node status with the given display mode at byte 35.
    Bytes status(96, 0);
    const Bytes head = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x80, 0x21};  // NodeStatus
    std::copy(head.begin(), head.end(), status.begin());
    status[35] = display;
    return status;
}

// The node a walk of the rack finds first, as the registry always took it; a lost node
// gives way to a later one that is not.
rkBaseNode* FirstInRack(const std::vector<rkBaseNode*>& nodes, uint32_t address)
{
    // Returns the first holder of the address that is not lost, else the first lost holder, else
    // nullptr if no node has the address.
    rkBaseNode* first = nullptr;
    for (rkBaseNode* node : nodes)
        if (node->m_net.ip == address)
        {
            if (node->m_linkState != LINK_LOST)
                return node;
            first = first ? first : node;
        }
    return first;
}
} // namespace

TEST_F(Registry, DatagramsReachTheFirstNodeInRackOrderWithTheirAddressLostOnesLast)
{
    for (uint16_t deviceId = 1; deviceId <= 4; ++deviceId)
        Update(PollReply(0x0103, deviceId, 0x0A4D0000 + deviceId, "Robin"), 0x0A4D0000 + deviceId);
    std::vector<rkBaseNode*> nodes = Nodes();
    const uint32_t shared = 0x0A4D0002;
    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"as discovered", [] {}},
        {"a later node takes the address too", [&] { nodes[3]->m_net.ip = shared; }},
        {"the first holder moves away", [&] { nodes[1]->m_net.ip = 0x0A4D0063; }},
        {"an earlier node takes it", [&] { nodes[0]->m_net.ip = shared; }},
        {"a module is placed before them all",
         [&] {
             rkBaseNode* module = nodes[2];
             // The module is nodes[2]; after the insert it comes first in rack order and then
             // takes the shared address.
             rack->InsertModule(module, nodes[0], -1);
             module->m_net.ip = shared;
         }},
        {"a poll reply moves a device onto it",
         [&] {
             // Clears the address from every holder, so only the poll reply for device 2 puts a
             // node back on it.
             for (rkBaseNode* node : Nodes())
                 if (node->m_net.ip == shared)
                     node->m_net.ip = 0x0A4D0050;
             Update(PollReply(0x0103, 2, shared, "Robin"), shared);
         }},
        {"the first holder is lost, a later one is not",
         [&] {
             nodes[3]->m_net.ip = shared;
             // nodes[1] goes lost, so routing skips it for nodes[3] even if nodes[1] comes earlier
             // in the rack.
             nodes[1]->Tick(rkBaseNode::ALIVE_MS);
         }},
        {"every holder is lost", [&] { nodes[3]->Tick(rkBaseNode::ALIVE_MS); }},
    };
    // Each step sends a new display value, so only a node reached in this step can match and a
    // value left over from an earlier step cannot.
    uint8_t display = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.change();
        // Works out the expected node with FirstInRack before sending, then checks that exactly
        // that node took the display value.
        rkBaseNode* expected = FirstInRack(Nodes(), shared);
        ASSERT_NE(expected, nullptr);
        const Bytes status = NodeStatus(++display);
        OnTarnetDatagram(status.data(), 96, shared, rack);
        for (rkBaseNode* node : Nodes())
            EXPECT_EQ(node->m_settings.displayMode == display, node == expected)
                << node->m_settings.name;
    }
}

TEST_F(Registry, PollRepliesMatchTheFirstNodeInRackOrderWithTheirIdentity)
{
    for (uint16_t deviceId = 1; deviceId <= 3; ++deviceId)
        Update(PollReply(0x0103, deviceId, 0x0A4D0000 + deviceId, "Robin"), 0x0A4D0000 + deviceId);
    const std::vector<rkBaseNode*> nodes = Nodes();
    // Two nodes come to carry one identity; the reply goes to the earlier of them.
    nodes[2]->m_net.deviceId = 1;
    Update(PollReply(0x0103, 1, 0x0A4D0041, "Robin"), 0x0A4D0041);
    // The reply goes to nodes[0], the earlier one; nodes[2] keeps 10.77.0.3.
    EXPECT_EQ(nodes[0]->m_net.ip, 0x0A4D0041u);
    EXPECT_EQ(nodes[2]->m_net.ip, 0x0A4D0003u);
    // With a different model, nodes[0] no longer matches, so the next reply goes to nodes[2] and
    // no new node is made.
    nodes[0]->m_net.model = 0x0106;
    Update(PollReply(0x0103, 1, 0x0A4D0042, "Robin"), 0x0A4D0042);
    EXPECT_EQ(nodes[2]->m_net.ip, 0x0A4D0042u);
    EXPECT_EQ(Nodes().size(), 3u);
}

TEST_F(Registry, APollReplyFromBeforeNewIpSettingsDoesNotMoveTheNodeBack)
{
    const uint32_t moved = 0x0A4D0032;  // 10.77.0.50
    Update(PollReply(0x0103, 0x0C12, SENDER, "FOH Robin"));
    rkBaseNode* node = Nodes().back();
    // The new address is sent, so the node is expected to move to it.
    node->m_net.newIp = moved;
    node->SendNetworkSettings();
    // Answered before the device took the new address, it arrives after the send.
    Update(PollReply(0x0103, 0x0C12, SENDER, "FOH Robin"));
    // A stale reply from the old address arriving right after the send leaves the node at the sent
    // address and keeps `newIp` there.
    EXPECT_EQ(FormatIPv4(node->m_net.ip), FormatIPv4(moved));
    EXPECT_EQ(FormatIPv4(node->m_net.newIp), FormatIPv4(moved));

    // A device that still answers from there a second later did not take it.
    for (int ms = 0; ms < SentSettling::SETTLE_MS; ms += 50)
        node->Tick(50);
    Update(PollReply(0x0103, 0x0C12, SENDER, "FOH Robin"));
    // After the window, a reply from the old address moves the node back to SENDER.
    EXPECT_EQ(FormatIPv4(node->m_net.ip), FormatIPv4(SENDER));
}
