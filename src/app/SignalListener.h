#pragma once
// Listens to the DMX on the network and keeps it in a LiveSignal: ArtDmx from the Art-Net
// socket the program already has, sACN from sockets of its own on UDP 5568 that join
// the group of every universe asked for (the rack's, the user's, those announced by
// discovery, and the discovery universe) on every local interface. It sends nothing.
//
// The kernel allows igmp_max_memberships (20 by default) groups per socket: joins are
// spread over as many sockets as needed, up to MAX_SOCKETS; a universe whose join is
// refused is listed with the reason.
//
// Art-Net sources are named by the ArtPollReply their address sent last.
//
// Owns its sockets; the owner window, which receives their events, must outlive it.

#include "common/IPv4.h"
#include "signal/LiveSignal.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class wxWindow;
class ntSacnSocket;

struct RefusedUniverse
{
    int universe;  // 0: sACN's port itself could not be opened
    std::string reason;
};

// One line for the user: "S 21 is not watched: ...".
std::string RefusedText(const RefusedUniverse& refused);

class rkSignalListener
{
public:
    static constexpr size_t MEMBERSHIPS_PER_SOCKET = 20;
    static constexpr size_t MAX_SOCKETS = 64;

    rkSignalListener(wxWindow* owner, int sacnEventId);
    ~rkSignalListener();

    // Off: every sACN socket closes and ArtDmx is ignored.
    void SetEnabled(bool enabled);
    bool Enabled() const { return m_enabled; }
    // Each call joins what is new and leaves what is no longer asked for.
    void SetRackUniverses(const std::set<int>& sacnUniverses);
    void SetAddedUniverses(const std::set<int>& sacnUniverses);
    void SetInterfaces(const IPv4List& localAddresses);

    void OnSacnDatagram(const uint8_t* data, int length, uint32_t sender);
    void OnArtNetDatagram(const uint8_t* data, int length, uint32_t sender);

    const LiveSignal& Signal() const { return m_signal; }
    const std::set<int>& AddedUniverses() const { return m_added; }
    // sACN universes asked for, ascending.
    std::set<int> Watched() const;
    const std::vector<RefusedUniverse>& Refused() const { return m_refused; }
    size_t SocketCount() const { return m_sockets.size(); }
    // Bumped whenever what is watched, or refused, may have changed.
    unsigned long WatchGeneration() const { return m_watchGeneration; }

private:
    using Membership = std::pair<uint32_t, uint32_t>;  // group, interface address

    void Rewatch();
    void LeaveUnwanted(const std::set<Membership>& wanted);
    // An empty text when joined, else why not.
    std::string JoinSomewhere(Membership membership);
    ntSacnSocket* SocketWithRoom();
    void RememberArtNetName(uint32_t sender, const uint8_t* data, int length);

    wxWindow* m_owner;
    int m_eventId;
    bool m_enabled = true;
    LiveSignal m_signal;
    std::set<int> m_rack;
    std::set<int> m_added;
    std::vector<int> m_announced;
    IPv4List m_interfaces;
    std::vector<std::unique_ptr<ntSacnSocket>> m_sockets;
    std::map<Membership, ntSacnSocket*> m_joined;
    std::vector<RefusedUniverse> m_refused;
    unsigned long m_watchGeneration = 0;
    std::map<uint32_t, std::string> m_artNetNames;  // by sender address, bounded
};
