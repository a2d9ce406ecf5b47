// The socket loop: one wildcard socket per protocol port receives broadcasts,
// one socket per device and port receives its unicasts and sends its replies
// from its own address. Runs until SIGTERM or SIGINT; SIGUSR1 toggles silence.
// An epoll set watches the sockets, so a rack of a thousand devices costs a wake-up
// per datagram rather than a scan of every socket.
#pragma once

#include "Addresses.h"
#include "Device.h"
#include "Socket.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace devsim {

struct ServerOptions {
    bool verbose = false;
    bool manageAddresses = false;
    int silentAfterMs = -1;  // -1: never fall silent by itself
    std::string recordPath;  // every request a device takes, one line each; empty: none
    std::string timingsPath; // every request answered, with the time; empty: none
};

class Server {
public:
    Server(std::vector<DeviceState> devices, const ServerOptions& options);

    // Blocks the signals the loop handles; call before any other thread or fork.
    static void InstallSignalHandlers();
    bool Open(std::string& error);
    void Run();

private:
    using Clock = std::chrono::steady_clock;
    using Sockets = std::array<UdpSocket, kProtocolCount>;

    struct Endpoint {
        Device device;
        Sockets sockets;
        bool warned = false;
    };
    struct Pending {
        Clock::time_point due;
        size_t endpoint;
        Protocol protocol;
        sockaddr_in to;
        Reply reply;
    };

    int OpenDeviceSockets(Endpoint& endpoint, uint32_t near);
    // Adds an open socket to the epoll set; endpoint -1 is the wildcard.
    void Watch(const UdpSocket& socket, int endpoint, Protocol protocol);
    void WarnUnbound(Endpoint& endpoint, int error);
    void ReceiveOn(UdpSocket& socket, Protocol protocol, int endpoint);
    bool Deliver(size_t endpoint, Protocol protocol, const Datagram& datagram);
    void Send(size_t endpoint, Protocol protocol, const sockaddr_in& to, const Reply& reply);
    void SendDue();
    void UpdateSilence();
    int MillisecondsToNextEvent() const;
    void Log(const std::string& line) const;
    void Record(const Device& device, const std::string& request, const Bytes& bytes) const;
    void RecordTiming(const Device& device, const std::string& request) const;

    ServerOptions m_options;
    std::vector<Endpoint> m_endpoints;
    Sockets m_wildcard;
    std::vector<Pending> m_pending;
    AddressManager m_addresses;
    Clock::time_point m_start;
    bool m_silent = false;
    bool m_silentAfterDone = false;
    std::FILE* m_record = nullptr;
    std::FILE* m_timings = nullptr;
    int m_epoll = -1;
};

}  // namespace devsim
