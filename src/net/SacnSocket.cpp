/*
 * Opens a listen-only socket on the sACN port and takes or drops multicast group memberships on
 * it, counting each one the kernel accepts. OpenPort must run first, since Join and Leave act on
 * the opened socket; Membership builds the request both hand to setsockopt, with group and
 * interface put in network byte order.
 */
#include "net/SacnSocket.h"

#include "signal/DmxMessages.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace
{
ip_mreq Membership(uint32_t group, uint32_t interfaceAddress)
{
    ip_mreq request{};
    request.imr_multiaddr.s_addr = htonl(group);
    request.imr_interface.s_addr = htonl(interfaceAddress);
    return request;
}
} // namespace

ntSacnSocket::ntSacnSocket(wxEvtHandler* owner, int eventId) : ntBaseSocket(owner, eventId)
{
}

bool ntSacnSocket::OpenPort()
{
    if (!Open(Sacn::PORT, 0, true))
        return false;
    int off = 0;
    setsockopt(m_socket->GetSocket(), IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof(off));
    return true;
}

uint32_t ntSacnSocket::GroupOf(int universe)
{
    return 0xEFFF0000u | static_cast<uint32_t>(universe & 0xFFFF);
}

std::string ntSacnSocket::Join(uint32_t group, uint32_t interfaceAddress)
{
    const ip_mreq request = Membership(group, interfaceAddress);
    if (setsockopt(m_socket->GetSocket(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof(request)) != 0)
        return std::strerror(errno);
    ++m_memberships;
    return std::string();
}

void ntSacnSocket::Leave(uint32_t group, uint32_t interfaceAddress)
{
    const ip_mreq request = Membership(group, interfaceAddress);
    if (setsockopt(m_socket->GetSocket(), IPPROTO_IP, IP_DROP_MEMBERSHIP, &request, sizeof(request)) == 0)
        --m_memberships;
}
