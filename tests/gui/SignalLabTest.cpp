// Listening to DMX between two namespaces, through the real main window: sACN by
// multicast on the groups the listener joined (the discovery group first, then the
// universes a source announces), ArtDmx by broadcast on the Art-Net socket, joins spread
// over several sockets, and "Listen for DMX" turning it all off and kept in the settings.

#include "app/Globals.h"
#include "app/ListenSetting.h"
#include "app/MainFrame.h"
#include "app/SignalListener.h"
#include "net/ArtNetSocket.h"
#include "support/DmxPackets.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/UdpPeer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

namespace
{
class SignalLab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lab.ok()) << "lab network could not be built";
        g_autoPoll = false;
        ASSERT_TRUE(lab.WaitForAddressTables());
        // Multicast inside a namespace needs a route on both ends of the link.
        ASSERT_TRUE(RunCommand("ip route add 224.0.0.0/4 dev " + lab.m_peer.localInterface()));
        ASSERT_TRUE(RunCommand(lab.m_peer.Exec() + "ip route add 224.0.0.0/4 dev " +
                               lab.m_peer.peerInterface()));
        listener = lab.frame->SignalListener();
        ASSERT_NE(listener, nullptr);
        ASSERT_TRUE(RunLoopUntil([&] { return !listener->Watched().empty() && listener->SocketCount() > 0; },
                                 3000));
        peer = lab.m_peer.OpenPeerUdpSocket(0);
        ASSERT_GE(peer, 0);
    }

    void TearDown() override
    {
        if (peer >= 0)
            close(peer);
    }

    SignalState StateOf(UniverseKey key) const
    {
        return listener->Signal().State(key, SignalClock::now());
    }

    // Resends until the condition holds: a join takes effect a moment after it is made.
    bool SendUntil(const std::string& address, int port, const Bytes& packet,
                   const std::function<bool()>& condition)
    {
        for (int i = 0; i < 40; ++i)
        {
            SendUdp(peer, address, port, packet);
            if (RunLoopUntil(condition, 100))
                return true;
        }
        return false;
    }

    static std::string GroupOf(int universe)
    {
        return "239.255." + std::to_string(universe >> 8) + "." + std::to_string(universe & 0xFF);
    }

    LabFrame lab;
    const rkSignalListener* listener = nullptr;
    int peer = -1;
};

Bytes Levels(uint8_t first)
{
    Bytes levels(512, 0);
    levels[0] = first;
    return levels;
}
} // namespace

TEST_F(SignalLab, AnnouncedSacnUniversesAreJoinedAndHeard)
{
    const UniverseKey s7{DmxProtocol::Sacn, 7};
    SacnDataFields fields;
    fields.universe = 7;
    fields.slots = Levels(200);
    // Not asked for yet: the group is not joined, nothing is heard.
    SendUdp(peer, GroupOf(7), 5568, SacnDataPacket(fields));
    RunLoopFor(200);
    EXPECT_EQ(StateOf(s7), SignalState::None);

    const Bytes discovery = SacnDiscoveryPacket("Desk", 0, 0, {7});
    ASSERT_TRUE(SendUntil(GroupOf(64214), 5568, discovery, [&] { return listener->Watched().count(7) > 0; }));
    ASSERT_TRUE(SendUntil(GroupOf(7), 5568, SacnDataPacket(fields),
                          [&] { return StateOf(s7) == SignalState::Live; }));
    const WatchedUniverse* universe = listener->Signal().Find(s7);
    ASSERT_NE(universe, nullptr);
    ASSERT_EQ(universe->sources.size(), 1u);
    EXPECT_EQ(universe->sources[0].name, "Desk A");
    EXPECT_EQ(universe->sources[0].address, 0x0A4D0002u);
    EXPECT_EQ(listener->Signal().Merge(s7, SignalClock::now()).levels[0], 200);
}

TEST_F(SignalLab, JoinsSpreadOverSocketsOfTwentyMemberships)
{
    std::vector<uint16_t> announced;
    for (uint16_t u = 1; u <= 60; ++u)
        announced.push_back(u);
    ASSERT_TRUE(SendUntil(GroupOf(64214), 5568, SacnDiscoveryPacket("Desk", 0, 0, announced),
                          [&] { return listener->Watched().size() == 61; }));
    // 61 groups on one interface: four sockets, none refused.
    EXPECT_EQ(listener->SocketCount(), 4u);
    EXPECT_TRUE(listener->Refused().empty());
    SacnDataFields fields;
    for (int universe : {1, 20, 21, 60})
    {
        fields.universe = static_cast<uint16_t>(universe);
        EXPECT_TRUE(SendUntil(GroupOf(universe), 5568, SacnDataPacket(fields),
                              [&] { return StateOf({DmxProtocol::Sacn, universe}) == SignalState::Live; }))
            << universe;
    }
    // Each datagram is taken once, not once per socket.
    fields.universe = 60;
    const unsigned errors = listener->Signal().Find({DmxProtocol::Sacn, 60})->sources.at(0).sequenceErrors;
    for (uint8_t sequence = 2; sequence < 12; ++sequence)
    {
        fields.sequence = sequence;
        SendUdp(peer, GroupOf(60), 5568, SacnDataPacket(fields));
    }
    RunLoopFor(200);
    // A second copy of any of them would count as a repeat.
    EXPECT_EQ(listener->Signal().Find({DmxProtocol::Sacn, 60})->sources.at(0).sequenceErrors, errors);
}

TEST_F(SignalLab, ArtDmxBroadcastIsHeardAndListeningTurnsOff)
{
    const UniverseKey a21{DmxProtocol::ArtNet, 0x21};
    ASSERT_TRUE(SendUntil(LabFrame::SUBNET_BROADCAST, ArtNet::PORT, ArtDmxPacket(0x21, 0, Levels(9)),
                          [&] { return StateOf(a21) == SignalState::Live; }));
    lab.frame->SetListening(false);
    EXPECT_EQ(listener->SocketCount(), 0u);
    EXPECT_FALSE(LoadListenForDmx(rkAddressListFile::UserFilePath()));
    const UniverseKey a22{DmxProtocol::ArtNet, 0x22};
    SendUdp(peer, LabFrame::SUBNET_BROADCAST, ArtNet::PORT, ArtDmxPacket(0x22, 0, Levels(9)));
    RunLoopFor(200);
    EXPECT_EQ(StateOf(a22), SignalState::None);
    lab.frame->SetListening(true);
    EXPECT_TRUE(LoadListenForDmx(rkAddressListFile::UserFilePath()));
    EXPECT_GT(listener->SocketCount(), 0u);
}
