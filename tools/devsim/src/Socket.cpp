/*
 * Wraps a non-blocking IPv4 UDP descriptor. Bind opens and binds it, Receive reads one datagram
 * together with the destination address the kernel reports, and SendTo writes one reply. Receive
 * uses that packet information to tell whether a datagram was a broadcast, which the wildcard
 * sockets need in order to pick devices. Each UdpSocket owns its descriptor: a move hands it over
 * and leaves -1 behind, while Close, the destructor and every Bind release it.
 */
#include "Socket.h"

#include "Ipv4.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace devsim {

namespace {
// 65536 bytes holds any UDP payload over IPv4.
constexpr size_t kMaxDatagram = 65536;
}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept
{
    // The self-move check keeps Close from closing the descriptor about to be kept.
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

int UdpSocket::Bind(uint32_t address, uint16_t port)
{
    // Any socket already held is closed first, so a failed rebind leaves m_fd at -1.
    Close();
    // Non-blocking, so Receive returns false once the queue is empty, which ends ReceiveOn's drain
    // loop.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return errno;
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(address);
    local.sin_port = htons(port);
    // IP_PKTINFO tells the wildcard socket whether a datagram was a broadcast.
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        // errno is saved before close, which may overwrite it.
        const int error = errno;
        close(fd);
        return error;
    }
    m_fd = fd;
    return 0;
}

void UdpSocket::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

bool UdpSocket::Receive(Datagram& out)
{
    out.bytes.resize(kMaxDatagram);
    iovec io{out.bytes.data(), out.bytes.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = &out.from;
    message.msg_namelen = sizeof out.from;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t size = recvmsg(m_fd, &message, 0);
    // Returns false both for an empty queue and for a truncated datagram; either one ends the
    // caller's drain loop.
    if (size < 0 || (message.msg_flags & MSG_TRUNC))
        return false;
    out.bytes.resize(static_cast<size_t>(size));
    // Reset first, so a reused Datagram never keeps old values when no packet information arrives.
    out.to = 0;
    out.broadcast = false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_PKTINFO)
            continue;
        in_pktinfo info{};
        // Copied byte by byte because CMSG_DATA need not be aligned for in_pktinfo.
        std::copy_n(reinterpret_cast<const char*>(CMSG_DATA(c)), sizeof info, reinterpret_cast<char*>(&info));
        out.to = ntohl(info.ipi_addr.s_addr);
        // For a broadcast the kernel names the receiving interface's own address
        // as the local end; for a unicast it is the destination itself.
        out.broadcast = out.to == INADDR_BROADCAST || info.ipi_spec_dst.s_addr != info.ipi_addr.s_addr;
    }
    return true;
}

bool UdpSocket::SendTo(const sockaddr_in& to, const Bytes& bytes)
{
    // True only when every byte went out as one datagram.
    return sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(bytes.size());
}

std::string FormatEndpoint(const sockaddr_in& address)
{
    return FormatIpv4(ntohl(address.sin_addr.s_addr)) + ":" + std::to_string(ntohs(address.sin_port));
}

}  // namespace devsim
