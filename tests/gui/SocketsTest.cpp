// The three sockets on real UDP between two network namespaces, driven through the
// real main window and its event loop.

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "net/ArtNetSocket.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/UdpPeer.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
class Sockets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed lab ends the test here, before any socket is used.
        ASSERT_TRUE(lab.ok()) << "lab network could not be built";
        // The rack's own poll may come back before the first tick teaches the sockets
        // our addresses; these tests send only what they mean to.
        g_autoPoll = false;
        ASSERT_TRUE(lab.WaitForAddressTables());
        // Any datagram from start-up is given 100 ms to arrive and is then cleared, so each test
        // counts only its own.
        RunLoopFor(100);
        lab.recorder.events.clear();
    }

    void TearDown() override
    {
        // Closes every peer and local socket a test opened.
        for (int fd : fds)
            close(fd);
    }

    // Opens a socket in the peer namespace on the given port and keeps it for TearDown.
    int PeerSocket(int port)
    {
        const int fd = lab.m_peer.OpenPeerUdpSocket(port);
        fds.push_back(fd);
        return fd;
    }

    // False if fewer than count events are recorded within 2 s.
    bool WaitForEvents(size_t count)
    {
        return RunLoopUntil([&] { return lab.recorder.events.size() >= count; }, 2000);
    }

    LabFrame lab;
    std::vector<int> fds;
};

const uint32_t PEER_ADDRESS = 0x0A4D0002;  // 10.77.0.2
} // namespace

TEST_F(Sockets, PeerDatagramsReachTheFrameAsEventsOfTheirSocket)
{
    struct Case
    {
        const char* name;
        int port;
        int eventId;
    };
    // Each port must produce the event id of its own socket.
    const Case cases[] = {
        {"tarnet", Tarnet::PORT, ID_TARNET_SOCKET},
        {"art-net", ArtNet::PORT, ID_ARTNET_SOCKET},
        {"update", UpdateProtocol::PORT, ID_UPDATE_SOCKET},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared per case, so index 0 is always this case's datagram.
        lab.recorder.events.clear();
        const Bytes payload = {'B', '-', 'N', 0, 0x00, 0x11, 0, 0, 1, 2, 3};
        // Sent from a peer socket bound to the same port.
        ASSERT_TRUE(SendUdp(PeerSocket(c.port), LabFrame::LOCAL, c.port, payload));
        ASSERT_TRUE(WaitForEvents(1));
        EXPECT_EQ(lab.recorder.events[0].id, c.eventId);
        // The sender is the peer's address, not the local one.
        EXPECT_EQ(lab.recorder.events[0].sender, PEER_ADDRESS);
        EXPECT_BYTES(lab.recorder.events[0].bytes, payload);
    }
}

TEST_F(Sockets, OwnAndLoopbackDatagramsAreDropped)
{
    const Bytes own = {1, 1, 1};
    // Datagrams sent from the program's own address and from loopback must both be dropped.
    const int fromOwnAddress = OpenLocalUdpSocket(LabFrame::LOCAL, 0, true);
    const int fromLoopback = OpenLocalUdpSocket("127.0.0.1", 0, true);
    fds.insert(fds.end(), {fromOwnAddress, fromLoopback});
    ASSERT_TRUE(SendUdp(fromOwnAddress, LabFrame::LOCAL, Tarnet::PORT, own));
    ASSERT_TRUE(SendUdp(fromLoopback, "127.0.0.1", Tarnet::PORT, own));
    // The program's own broadcast comes back from its own address too.
    g_tarnetSocket->SendPoll("");

    // A later datagram from the peer proves the earlier ones were read and dropped.
    const Bytes marker = {9};
    ASSERT_TRUE(SendUdp(PeerSocket(Tarnet::PORT), LabFrame::LOCAL, Tarnet::PORT, marker));
    ASSERT_TRUE(WaitForEvents(1));
    // The extra 200 ms gives any late event from the dropped datagrams time to show up.
    RunLoopFor(200);
    ASSERT_EQ(lab.recorder.events.size(), 1u);
    EXPECT_BYTES(lab.recorder.events[0].bytes, marker);
}

TEST_F(Sockets, LongDatagramIsCutAndEmptyOneMakesNoEvent)
{
    const int peer = PeerSocket(UpdateProtocol::PORT);
    Bytes longDatagram(2000);
    // The i*7 pattern wraps at 256, so the cut point is visible in the bytes kept.
    for (size_t i = 0; i < longDatagram.size(); ++i)
        longDatagram[i] = static_cast<uint8_t>(i * 7);
    // The empty datagram is sent first; the single event below shows it made none.
    ASSERT_TRUE(SendUdp(peer, LabFrame::LOCAL, UpdateProtocol::PORT, Bytes()));
    ASSERT_TRUE(SendUdp(peer, LabFrame::LOCAL, UpdateProtocol::PORT, longDatagram));
    ASSERT_TRUE(WaitForEvents(1));
    RunLoopFor(200);
    ASSERT_EQ(lab.recorder.events.size(), 1u);
    // Only the first 1536 of the 2000 bytes are delivered.
    EXPECT_BYTES(lab.recorder.events[0].bytes,
                 Bytes(longDatagram.begin(), longDatagram.begin() + 1536));
}

TEST_F(Sockets, UpdatePollGoesTwiceToLimitedBroadcastAndOnceToTheSubnet)
{
    const int peer = PeerSocket(UpdateProtocol::PORT);
    g_updateSocket->SendPoll();
    // Collects every datagram the peer received from this one poll.
    const std::vector<ReceivedUdp> received = DrainUdp(peer);
    const Bytes poll = {'B', '-', 'N', 0, 0x00, 0x10, 0, 0};
    std::vector<std::string> destinations;
    for (const ReceivedUdp& datagram : received)
    {
        EXPECT_BYTES(datagram.bytes, poll);
        EXPECT_EQ(datagram.source, LabFrame::LOCAL);
        destinations.push_back(datagram.destination);
    }
    // The order is checked too: both limited broadcasts come before the subnet broadcast.
    EXPECT_EQ(destinations, (std::vector<std::string>{"255.255.255.255", "255.255.255.255",
                                                      LabFrame::SUBNET_BROADCAST}));
}

TEST_F(Sockets, UnicastRequestsReachThePeerOnTheProtocolPort)
{
    const int tarnetPeer = PeerSocket(Tarnet::PORT);
    const int artNetPeer = PeerSocket(ArtNet::PORT);
    // The Tarnet poll takes the address as text, while the ArtPoll takes it as a number.
    g_tarnetSocket->SendPoll(LabFrame::PEER);
    g_artNetSocket->SendArtPoll(PEER_ADDRESS);

    ReceivedUdp datagram;
    ASSERT_TRUE(ReceiveUdp(tarnetPeer, datagram));
    EXPECT_BYTES(datagram.bytes, (Bytes{0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0x10, 0xFF, 0xFF}));
    EXPECT_EQ(datagram.destination, LabFrame::PEER);
    ASSERT_TRUE(ReceiveUdp(artNetPeer, datagram));
    // Only the size is compared for the ArtPoll.
    EXPECT_EQ(datagram.bytes.size(), ArtNet::POLL_SIZE);
}

TEST_F(Sockets, MutedSocketsSendNothingAndDropWhatArrives)
{
    const int peer = PeerSocket(UpdateProtocol::PORT);
    // All three sockets are muted, so neither sending nor receiving goes through.
    for (ntBaseSocket* socket : {static_cast<ntBaseSocket*>(g_tarnetSocket), static_cast<ntBaseSocket*>(g_artNetSocket),
          static_cast<ntBaseSocket*>(g_updateSocket)})
        socket->m_muted = true;
    g_updateSocket->SendPoll();
    g_artNetSocket->SendArtPoll(0);
    g_tarnetSocket->SendPoll("");
    // The muted sends put nothing on the wire.
    EXPECT_TRUE(DrainUdp(peer).empty());

    ASSERT_TRUE(SendUdp(peer, LabFrame::LOCAL, UpdateProtocol::PORT, {1, 2, 3}));
    // 300 ms with no event shows the arriving datagram was dropped.
    RunLoopFor(300);
    EXPECT_TRUE(lab.recorder.events.empty());

    // The muted datagram was still read: a later one arrives on its own.
    g_updateSocket->m_muted = false;
    ASSERT_TRUE(SendUdp(peer, LabFrame::LOCAL, UpdateProtocol::PORT, {4}));
    ASSERT_TRUE(WaitForEvents(1));
    RunLoopFor(100);
    // Exactly one event: the muted {1, 2, 3} did not turn up late.
    ASSERT_EQ(lab.recorder.events.size(), 1u);
    EXPECT_BYTES(lab.recorder.events[0].bytes, Bytes{4});
}

TEST_F(Sockets, DatagramsWaitingTogetherAreTakenInOneNotificationInOrder)
{
    const int peer = PeerSocket(Tarnet::PORT);
    const int fromOwnAddress = OpenLocalUdpSocket(LabFrame::LOCAL, 0, true);
    fds.push_back(fromOwnAddress);
    // Counts socket notifications alongside the frame's own handling.
    int notifications = 0;
    g_tarnetSocket->Bind(wxEVT_SOCKET, [&](wxSocketEvent& event) {
        ++notifications;
        // Skip lets the socket's own handler still read the datagrams.
        event.Skip();
    });
    // A burst as a rack of devices answers a poll, with empty and own datagrams among it.
    std::vector<Bytes> expected;
    // 40 datagrams; when i is 0, 10, 20 or 30, an empty and an own datagram follow too, 8 extra in
    // all.
    for (uint8_t i = 0; i < 40; ++i)
    {
        expected.push_back(Bytes{0x5A, i});
        ASSERT_TRUE(SendUdp(peer, LabFrame::LOCAL, Tarnet::PORT, expected.back()));
        if (i % 10 != 0)
            continue;
        ASSERT_TRUE(SendUdp(peer, LabFrame::LOCAL, Tarnet::PORT, Bytes()));
        ASSERT_TRUE(SendUdp(fromOwnAddress, LabFrame::LOCAL, Tarnet::PORT, Bytes{0xEE}));
    }
    ASSERT_TRUE(WaitForEvents(expected.size()));
    RunLoopFor(100);
    // Exactly 40 events in the order sent, so the 8 extra datagrams made none.
    ASSERT_EQ(lab.recorder.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_BYTES(lab.recorder.events[i].bytes, expected[i]);
    // One notification for each datagram would let a burst overflow the queue.
    EXPECT_LT(notifications, 10);

    // After the burst the socket is watched again.
    ASSERT_TRUE(SendUdp(peer, LabFrame::LOCAL, Tarnet::PORT, Bytes{0x5A, 0xFF}));
    // One more event proves the socket is notified again after the burst.
    ASSERT_TRUE(WaitForEvents(expected.size() + 1));
    EXPECT_BYTES(lab.recorder.events.back().bytes, (Bytes{0x5A, 0xFF}));
}

