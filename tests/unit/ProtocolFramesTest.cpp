// Frames of the three protocols: header checks and the exact bytes the sockets send.

#include "net/ArtNetSocket.h"
#include "net/NodeNetConfig.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"
#include "support/Bytes.h"
#include "support/CapturingSocket.h"

#include <gtest/gtest.h>

namespace
{
// A datagram and the opcode CheckHeader should return for it, or 0 where it must be rejected.
struct HeaderCase
{
    const char* name;
    Bytes datagram;
    uint16_t expected;
};

// Runs every case through one CheckHeader function, passing the datagram's size as its length.
void CheckHeaderTable(uint16_t (*check)(const uint8_t*, int), const std::vector<HeaderCase>& cases)
{
    for (const HeaderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.datagram.data(), static_cast<int>(c.datagram.size())), c.expected);
    }
}

// Every proper prefix of a valid header is rejected without reading past it.
void CheckTruncations(uint16_t (*check)(const uint8_t*, int), const Bytes& valid, size_t minimum)
{
    // Each prefix gets its own vector of exactly that length, so the check has no bytes past it to
    // read.
    for (size_t length = 0; length < minimum; ++length)
    {
        Bytes prefix(valid.begin(), valid.begin() + length);
        SCOPED_TRACE(length);
        EXPECT_EQ(check(prefix.data(), static_cast<int>(prefix.size())), 0);
    }
}
} // namespace

TEST(TarnetFrame, CheckHeader)
{
    // Bytes 0-3 are the magic, 4-5 the version 1, and 6-7 the opcode read high byte first, so
    // 0x80, 0x21 returns 0x8021. Trailing payload is allowed. Another version, another magic or a
    // zero opcode returns 0.
    const Bytes status = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x80, 0x21};
    CheckHeaderTable(ntTarnetSocket::CheckHeader,
                     {
                         {"node status reply", status, 0x8021},
                         {"with payload", {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0x31, 5, 0}, 0x0031},
                         {"version 2", {0x00, 0x36, 0x93, 0x16, 0x00, 0x02, 0x80, 0x21}, 0},
                         {"wrong magic", {0x00, 0x36, 0x93, 0x17, 0x00, 0x01, 0x80, 0x21}, 0},
                         {"opcode 0", {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0x00}, 0},
                     });
    CheckTruncations(ntTarnetSocket::CheckHeader, status, 8);
}

TEST(ArtNetFrame, CheckHeader)
{
    // The eight ID bytes must match exactly, letter case and the zero in byte 7 included. The
    // opcode comes low byte first, so 0x00, 0x21 returns 0x2100.
    const Bytes reply = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x21};
    CheckHeaderTable(ntArtNetSocket::CheckHeader,
                     {
                         {"poll reply", reply, 0x2100},
                         {"poll", {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0, 14}, 0x2000},
                         {"no zero after ID", {'A', 'r', 't', '-', 'N', 'e', 't', 'X', 0x00, 0x21}, 0},
                         {"other ID", {'A', 'r', 't', '-', 'N', 'E', 'T', 0, 0x00, 0x21}, 0},
                     });
    CheckTruncations(ntArtNetSocket::CheckHeader, reply, 10);
}

TEST(UpdateFrame, CheckHeader)
{
    // Bytes 3, 6 and 7 must be zero, and the opcode in bytes 4-5 is read high byte first.
    const Bytes reply = {'B', '-', 'N', 0, 0x00, 0x11, 0, 0};
    CheckHeaderTable(rkUpdateSocket::CheckHeader,
                     {
                         {"poll reply", reply, 0x0011},
                         {"byte 6 set", {'B', '-', 'N', 0, 0x00, 0x11, 1, 0}, 0},
                         {"byte 7 set", {'B', '-', 'N', 0, 0x00, 0x11, 0, 1}, 0},
                         {"byte 3 set", {'B', '-', 'N', 1, 0x00, 0x11, 0, 0}, 0},
                         {"wrong magic", {'B', '-', 'M', 0, 0x00, 0x11, 0, 0}, 0},
                     });
    CheckTruncations(rkUpdateSocket::CheckHeader, reply, 8);
}

TEST(TarnetFrame, PollToOneHostOrEveryBroadcast)
{
    Capturing<ntTarnetSocket> socket;
    // A poll to one host text sends a single 10-byte frame there. An empty text sends one copy to
    // each broadcast text, in table order.
    socket.SendPoll("10.0.0.5");
    ASSERT_EQ(socket.sent.size(), 1u);
    EXPECT_EQ(socket.sent[0].host, "10.0.0.5");
    EXPECT_BYTES(socket.sent[0].bytes,
                 (Bytes{0x00, 0x36, 0x93, 0x16,  // magic
                        0x00, 0x01,              // version
                        0x00, 0x10,              // opcode TarnetPoll
                        0xFF, 0xFF}));

    socket.sent.clear();
    socket.m_broadcastTexts = Strings({"10.255.255.255", "192.168.1.255"});
    socket.SendPoll("");
    ASSERT_EQ(socket.sent.size(), 2u);
    EXPECT_EQ(socket.sent[0].host, "10.255.255.255");
    EXPECT_EQ(socket.sent[1].host, "192.168.1.255");
}

TEST(TarnetFrame, HeaderIsRewrittenOnEverySend)
{
    Capturing<ntTarnetSocket> socket;
    // The caller's first six bytes are filler. Each send must write the magic and version over
    // them and keep the opcode, even after the buffer changes between sends.
    uint8_t request[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x00, 0x21};
    socket.SendToAddress(request, sizeof(request), 0x0A000005);
    request[1] = 0x55;
    request[5] = 0x07;
    socket.SendToAddress(request, sizeof(request), 0x0A000005);
    ASSERT_EQ(socket.sent.size(), 2u);
    const Bytes expected = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0x21};
    EXPECT_BYTES(socket.sent[0].bytes, expected);
    EXPECT_BYTES(socket.sent[1].bytes, expected);
    EXPECT_EQ(socket.sent[1].host, "10.0.0.5");
}

TEST(ArtNetFrame, PollBytes)
{
    Capturing<ntArtNetSocket> socket;
    // The numeric address is written out most significant byte first, so 0x0A000005 becomes
    // 10.0.0.5.
    socket.SendArtPoll(0x0A000005);
    ASSERT_EQ(socket.sent.size(), 1u);
    EXPECT_EQ(socket.sent[0].host, "10.0.0.5");
    EXPECT_BYTES(socket.sent[0].bytes,
                 (Bytes{0x41, 0x72, 0x74, 0x2D, 0x4E, 0x65, 0x74, 0x00,  // "Art-Net"
                        0x00, 0x20,                                      // OpPoll, low byte first
                        0x00, 0x0E,                                      // protocol version 14
                        0x03,                                            // TalkToMe
                        0x00}));                                         // DiagPriority
}

TEST(ArtNetFrame, PollToAllWithEmptyTableSendsNothing)
{
    Capturing<ntArtNetSocket> socket;
    // Address 0 means every broadcast text; with none listed, nothing is sent.
    socket.SendArtPoll(0);
    EXPECT_TRUE(socket.sent.empty());
    socket.m_broadcastTexts = Strings({"10.77.0.255"});
    socket.SendArtPoll(0);
    ASSERT_EQ(socket.sent.size(), 1u);
    EXPECT_EQ(socket.sent[0].host, "10.77.0.255");
}

TEST(UpdateFrame, PollGoesTwiceToLimitedBroadcastThenToEachSubnet)
{
    Capturing<rkUpdateSocket> socket;
    socket.m_broadcastTexts = Strings({"10.255.255.255", "192.168.1.255"});
    // Expected: the limited broadcast twice, then each broadcast text, all carrying the same
    // eight-byte poll.
    socket.SendPoll();
    const Bytes poll = {'B', '-', 'N', 0x00,  // magic
                        0x00, 0x10,           // opcode UpdatePoll
                        0x00, 0x00};
    const std::vector<wxString> hosts = {"255.255.255.255", "255.255.255.255", "10.255.255.255",
                                         "192.168.1.255"};
    ASSERT_EQ(socket.sent.size(), hosts.size());
    for (size_t i = 0; i < hosts.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(socket.sent[i].host, hosts[i]);
        EXPECT_BYTES(socket.sent[i].bytes, poll);
    }
}

TEST(UpdateFrame, PollToOneDevice)
{
    Capturing<rkUpdateSocket> socket;
    // 0xC0A80114 is written out most significant byte first as 192.168.1.20.
    socket.SendPollTo(0xC0A80114);
    ASSERT_EQ(socket.sent.size(), 1u);
    EXPECT_EQ(socket.sent[0].host, "192.168.1.20");
    EXPECT_EQ(socket.sent[0].bytes.size(), 8u);
}

TEST(UpdateFrame, SetIpConfigGoesToEverySubnetAndTheLimitedBroadcastThenBecomesCurrent)
{
    struct Case
    {
        const char* name;
        bool newDhcp;
        Bytes address;  // bytes 14..21
    };
    const Case cases[] = {
        {"static", false, {20, 1, 168, 192, 0, 255, 255, 255}},  // LSB first
        {"dhcp", true, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Capturing<rkUpdateSocket> socket;
        socket.m_broadcastTexts = Strings({"192.168.1.255"});
        NodeNetConfig config;
        config.ip = ParseIPv4("192.168.1.99");
        config.deviceId = 0x1234;
        config.model = 0x0319;
        config.newIp = ParseIPv4("192.168.1.20");
        config.newMask = ParseIPv4("255.255.255.0");
        config.newDhcp = c.newDhcp;
        socket.SendIpConfig(config);

        // The whole frame is 282 bytes, and every byte not set below must be zero.
        Bytes expected(282, 0);
        const Bytes head = {'B', '-', 'N', 0, 0x00, 0x88, 0, 0,  // header, opcode SetIpConfig
                            0x12, 0x34,                          // device id
                            0x03, 0x19};                         // model code
        std::copy(head.begin(), head.end(), expected.begin());
        std::copy(c.address.begin(), c.address.end(), expected.begin() + 14);
        // Every subnet, then the limited broadcast for a device on none of them.
        const std::vector<wxString> hosts = {"192.168.1.255", "255.255.255.255"};
        ASSERT_EQ(socket.sent.size(), hosts.size());
        for (size_t i = 0; i < hosts.size(); ++i)
        {
            EXPECT_EQ(socket.sent[i].host, hosts[i]);
            EXPECT_BYTES(socket.sent[i].bytes, expected);
        }
        // Sending also copies the new address, mask and DHCP flag into the current ones.
        EXPECT_EQ(config.ip, config.newIp);
        EXPECT_EQ(config.mask, config.newMask);
        EXPECT_EQ(config.dhcp, c.newDhcp);
    }
}

TEST(BaseSocket, MutedSocketSendsNothing)
{
    Capturing<rkUpdateSocket> socket;
    socket.m_broadcastTexts = Strings({"10.255.255.255"});
    // A muted socket sends nothing from SendPoll, and SendToAddress returns false.
    socket.m_muted = true;
    socket.SendPoll();
    uint8_t data[8] = {};
    EXPECT_FALSE(socket.SendToAddress(data, sizeof(data), 0x0A000001));
    EXPECT_TRUE(socket.sent.empty());
}

TEST(BaseSocket, UnopenedSocketFailsToSend)
{
    ntTarnetSocket socket(nullptr, 0);
    uint8_t data[8] = {};
    // A socket that was never opened fails a send to one address, while SendToAll with an empty
    // list returns true.
    EXPECT_FALSE(socket.SendToAddress(data, sizeof(data), 0x0A000001));
    EXPECT_TRUE(socket.SendToAll(data, sizeof(data), wxArrayString()));
}
