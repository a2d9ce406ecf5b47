/*
 * Keeps the sACN sockets' multicast memberships matched to the universes asked for, and passes
 * each readable ArtDmx or sACN frame into the LiveSignal. Every setter stores its input and calls
 * Rewatch, which works out the wanted (group, interface) pairs, leaves the joined pairs no longer
 * wanted, and then joins the missing ones. New sockets are opened up to the limit. Discovery pages
 * can add announced universes, which triggers Rewatch again. The refused list is rebuilt from
 * scratch on each Rewatch.
 */
#include "app/SignalListener.h"

#include "devices/DeviceMessages.h"
#include "net/ArtNetSocket.h"
#include "net/SacnSocket.h"
#include "net/WireText.h"
#include "signal/ArtDmxReader.h"
#include "signal/DmxMessages.h"
#include "signal/SacnReader.h"
#include "signal/SignalConflicts.h"

#include <wx/window.h>

#include <algorithm>

std::string RefusedText(const RefusedUniverse& refused)
{
    // Universe 0 stands for the port itself failing to open, not for a universe.
    if (refused.universe == 0)
        return "sACN is not heard: " + refused.reason;
    return WireUniverseText({DmxProtocol::Sacn, refused.universe}) + " is not watched: " + refused.reason;
}

rkSignalListener::rkSignalListener(wxWindow* owner, int sacnEventId)
    : m_owner(owner), m_eventId(sacnEventId)
{
}

rkSignalListener::~rkSignalListener() = default;

void rkSignalListener::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    Rewatch();
}

void rkSignalListener::SetRackUniverses(const std::set<int>& sacnUniverses)
{
    if (sacnUniverses == m_rack)
        return;
    m_rack = sacnUniverses;
    Rewatch();
}

void rkSignalListener::SetAddedUniverses(const std::set<int>& sacnUniverses)
{
    // Unlike the rack and interface setters, this one rewatches even when the set is unchanged.
    m_added = sacnUniverses;
    Rewatch();
}

void rkSignalListener::SetInterfaces(const IPv4List& localAddresses)
{
    if (localAddresses == m_interfaces)
        return;
    m_interfaces = localAddresses;
    Rewatch();
}

void rkSignalListener::OnSacnDatagram(const uint8_t* data, int length, uint32_t sender)
{
    if (!m_enabled || length <= 0)
        return;
    DmxFrame frame;
    // A datagram is tried as data first, then as a discovery page; anything else is dropped.
    if (ReadSacnData(data, static_cast<size_t>(length), frame))
    {
        m_signal.Take(frame, sender, SignalClock::now());
        return;
    }
    SacnDiscoveryPage page;
    if (!ReadSacnDiscovery(data, static_cast<size_t>(length), page))
        return;
    const auto now = SignalClock::now();
    m_signal.TakeDiscovery(page, now);
    std::vector<int> announced = m_signal.AnnouncedUniverses(now);
    // Only a changed list of announced universes triggers Rewatch, so a repeated page costs no
    // joins or leaves.
    if (announced == m_announced)
        return;
    m_announced = std::move(announced);
    Rewatch();
}

void rkSignalListener::OnArtNetDatagram(const uint8_t* data, int length, uint32_t sender)
{
    if (!m_enabled || length <= 0)
        return;
    DmxFrame frame;
    if (!ReadArtDmx(data, static_cast<size_t>(length), frame))
    {
        // A datagram that is not ArtDmx may be an ArtPollReply carrying the sender's name.
        RememberArtNetName(sender, data, length);
        return;
    }
    const auto name = m_artNetNames.find(sender);
    if (name != m_artNetNames.end())
        frame.sourceName = name->second;
    m_signal.Take(frame, sender, SignalClock::now());
}

void rkSignalListener::RememberArtNetName(uint32_t sender, const uint8_t* data, int length)
{
    using namespace ArtPollReplyMsg;
    if (ntArtNetSocket::CheckHeader(data, length) != ArtNet::OP_POLL_REPLY ||
        length < static_cast<int>(MIN_SIZE))
        return;
    // As many names as universes may be heard; beyond that a newcomer pushes one out.
    if (m_artNetNames.size() >= LiveSignal::DEFAULT_MAX_UNIVERSES && !m_artNetNames.count(sender))
        m_artNetNames.erase(m_artNetNames.begin());
    m_artNetNames[sender] =
        ReadWireText(data, static_cast<size_t>(length), SHORT_NAME, SHORT_NAME_SIZE).utf8_string();
}

std::set<int> rkSignalListener::Watched() const
{
    std::set<int> universes = m_rack;
    universes.insert(m_added.begin(), m_added.end());
    universes.insert(m_announced.begin(), m_announced.end());
    // The discovery universe is always watched, so announced universes can be learned.
    universes.insert(Sacn::DISCOVERY_UNIVERSE);
    return universes;
}

void rkSignalListener::Rewatch()
{
    // The counter is bumped first, even when disabled, so viewers refresh after every call.
    ++m_watchGeneration;
    std::set<Membership> wanted;
    if (m_enabled)
        for (int universe : Watched())
            for (uint32_t address : m_interfaces)
                wanted.insert({ntSacnSocket::GroupOf(universe), address});
    // Leaving comes before joining, so room freed on a socket can take the new joins.
    LeaveUnwanted(wanted);
    m_refused.clear();
    if (!m_enabled)
    {
        // When disabled, wanted is empty, so LeaveUnwanted has already forgotten every membership
        // without leaving it. Closing the sockets ends those memberships.
        m_sockets.clear();
        return;
    }
    // One socket at least, for unicast sACN and before any interface is known.
    if (m_sockets.empty() && !SocketWithRoom())
        m_refused.push_back({0, "UDP port 5568 cannot be opened"});
    for (const Membership& membership : wanted)
    {
        if (m_joined.count(membership))
            continue;
        const std::string reason = JoinSomewhere(membership);
        const int universe = static_cast<int>(membership.first & 0xFFFF);
        // The set orders memberships by group first, so all interfaces of one universe come
        // together, and the universe is listed once.
        const bool listed = !m_refused.empty() && m_refused.back().universe == universe;
        if (!reason.empty() && !listed)
            m_refused.push_back({universe, reason});
    }
}

void rkSignalListener::LeaveUnwanted(const std::set<Membership>& wanted)
{
    for (auto joined = m_joined.begin(); joined != m_joined.end();)
    {
        if (wanted.count(joined->first))
        {
            ++joined;
            continue;
        }
        // When disabled, the sockets are about to be closed, so no explicit leave is sent.
        if (m_enabled)
            joined->second->Leave(joined->first.first, joined->first.second);
        joined = m_joined.erase(joined);
    }
}

std::string rkSignalListener::JoinSomewhere(Membership membership)
{
    ntSacnSocket* socket = SocketWithRoom();
    if (!socket)
        return "more universes than " + std::to_string(MAX_SOCKETS) + " sockets can join";
    const std::string reason = socket->Join(membership.first, membership.second);
    if (reason.empty())
    {
        // Recording the socket lets LeaveUnwanted leave on the same socket that joined.
        m_joined[membership] = socket;
        return reason;
    }
    return "the system refused to join its multicast group (" + reason + ")";
}

ntSacnSocket* rkSignalListener::SocketWithRoom()
{
    // Existing sockets are filled first, in order; a new socket is opened only when all are full.
    for (const auto& socket : m_sockets)
        if (socket->Memberships() < MEMBERSHIPS_PER_SOCKET)
            return socket.get();
    if (m_sockets.size() >= MAX_SOCKETS)
        return nullptr;
    auto socket = std::make_unique<ntSacnSocket>(m_owner, m_eventId);
    // A socket that cannot open its port is discarded, and so is not counted toward MAX_SOCKETS.
    if (!socket->OpenPort())
        return nullptr;
    m_sockets.push_back(std::move(socket));
    return m_sockets.back().get();
}
