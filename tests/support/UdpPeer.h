#pragma once
// Plain POSIX UDP helpers for the far end of a test link.

#include "support/Bytes.h"

#include <string>

bool SendUdp(int fd, const std::string& address, int port, const Bytes& bytes);

struct ReceivedUdp
{
    Bytes bytes;
    std::string source;
    std::string destination;  // the address the datagram was sent to
};

// One datagram, or false after the socket's receive time-out.
bool ReceiveUdp(int fd, ReceivedUdp& received);

// Every datagram that arrives until the socket stays quiet for its receive time-out.
std::vector<ReceivedUdp> DrainUdp(int fd);

// A socket in the current namespace bound to address:port; reuseAddress false holds
// the port against every other socket. -1 on failure.
int OpenLocalUdpSocket(const std::string& address, int port, bool reuseAddress);
