// A UDP socket bound to one IPv4 address and port; closes itself.
#pragma once

#include "ByteCursor.h"

#include <cstdint>
#include <netinet/in.h>
#include <string>

namespace devsim {

struct Datagram {
    Bytes bytes;
    sockaddr_in from{};
    uint32_t to = 0;        // destination address of the IP header, host order
    bool broadcast = false; // addressed to a broadcast address rather than to a host
};

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket() { Close(); }
    UdpSocket(UdpSocket&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Address reuse is on, so a wildcard socket and per-address sockets share a port.
    // Returns 0 or the errno of the failing call.
    int Bind(uint32_t address, uint16_t port);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

    bool Receive(Datagram& out);
    bool SendTo(const sockaddr_in& to, const Bytes& bytes);

private:
    int m_fd = -1;
};

std::string FormatEndpoint(const sockaddr_in& address);

}  // namespace devsim
