/*
 * POSIX UDP helpers for tests. OpenLocalUdpSocket binds a socket with a 200 ms receive time-out,
 * and SendUdp sends one datagram to a dotted address and port. ReceiveUdp reads one datagram with
 * its sender and, through IP_PKTINFO, the local address it was sent to. DrainUdp repeats
 * ReceiveUdp until a receive fails, so it relies on the time-out set at opening; on a socket
 * without one it would block.
 */
#include "support/UdpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Builds an IPv4 socket address with the port in network byte order.
sockaddr_in Endpoint(const std::string& address, int port)
{
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &endpoint.sin_addr);
    return endpoint;
}

// INET_ADDRSTRLEN holds the longest dotted form plus its terminator.
std::string Text(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}
} // namespace

// True only when the whole datagram went out in one sendto. An error's -1 also fails the
// comparison.
bool SendUdp(int fd, const std::string& address, int port, const Bytes& bytes)
{
    const sockaddr_in to = Endpoint(address, port);
    return sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                  sizeof(to)) == static_cast<ssize_t>(bytes.size());
}

bool ReceiveUdp(int fd, ReceivedUdp& received)
{
    // Asks the kernel to attach the destination address to each datagram. It is set on every call,
    // so the caller's socket needs no setup for it.
    int one = 1;
    setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &one, sizeof(one));
    // A datagram longer than 4096 bytes keeps only its first 4096.
    uint8_t buffer[4096];
    sockaddr_in from{};
    iovec io{buffer, sizeof(buffer)};
    // Ancillary data must be aligned for cmsghdr. The 256 bytes hold the pktinfo record with room
    // to spare.
    alignas(cmsghdr) char control[256];
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof(from);
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    // Returns -1 on the SO_RCVTIMEO time-out as on any other error, so false does not tell them
    // apart.
    const ssize_t count = recvmsg(fd, &message, 0);
    if (count < 0)
        return false;
    received.bytes.assign(buffer, buffer + count);
    received.source = Text(from.sin_addr);
    // Cleared first, so that a reused ReceivedUdp carries no destination from an earlier datagram
    // when no pktinfo arrives.
    received.destination.clear();
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c))
    {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO)
            received.destination = Text(reinterpret_cast<in_pktinfo*>(CMSG_DATA(c))->ipi_addr);
    }
    return true;
}

// Reuses one ReceivedUdp and copies it into the list each time. It ends at the first failed
// receive, usually the time-out.
std::vector<ReceivedUdp> DrainUdp(int fd)
{
    std::vector<ReceivedUdp> all;
    ReceivedUdp one;
    while (ReceiveUdp(fd, one))
        all.push_back(one);
    return all;
}

int OpenLocalUdpSocket(const std::string& address, int port, bool reuseAddress)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    if (reuseAddress)
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    // 200 ms is both the quiet period that ends DrainUdp and the longest a single ReceiveUdp
    // waits.
    timeval timeout{0, 200 * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    const sockaddr_in local = Endpoint(address, port);
    // On a failed bind the socket is closed before -1 is returned, so no descriptor is left open.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}
