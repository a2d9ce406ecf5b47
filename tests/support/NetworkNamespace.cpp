#include "support/NetworkNamespace.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <regex>

namespace
{
std::atomic<int> g_nextPeer{0};

// Links this suite makes itself (PeerNamespace below); one left by a test that died
// mid-run is no sign of a real network.
bool IsOwnTestLink(const std::string& name)
{
    return std::regex_match(name, std::regex("pdl[0-9]+x[0-9]+"));
}

} // namespace

// A namespace fresh from `unshare --net` holds loopback only. Comparing with pid 1's
// namespace cannot work here: /proc/1/ns/net is unreadable, even to root.
bool HoldsOnlyLoopbackAnd(const std::function<bool(const std::string&)>& isOwnLink)
{
    struct if_nameindex* interfaces = if_nameindex();
    if (!interfaces)
        return false;
    bool onlyOurs = true;
    for (struct if_nameindex* it = interfaces; it->if_index != 0; ++it)
        if (std::string(it->if_name) != "lo" && !isOwnLink(it->if_name))
            onlyOurs = false;
    if_freenameindex(interfaces);
    return onlyOurs;
}

bool InPrivateNetworkNamespace()
{
    // Decided once, before any test adds links of its own.
    static const bool isPrivate = HoldsOnlyLoopbackAnd(IsOwnTestLink);
    return isPrivate;
}

bool RunCommand(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

PeerNamespace::PeerNamespace(const std::string& localCidr, const std::string& peerCidr)
{
    // Never build links in the machine's real namespace.
    if (!InPrivateNetworkNamespace())
        return;
    const std::string tag = std::to_string(getpid()) + "x" + std::to_string(g_nextPeer++);
    m_name = "pdpeer" + tag;
    m_localIf = "pdl" + tag;
    m_peerIf = "pdp" + tag;
    const std::string peer = "ip -n " + m_name + " ";
    m_ok = RunCommand("ip link set lo up") && RunCommand("ip netns add " + m_name) &&
           RunCommand("ip link add " + m_localIf + " type veth peer name " + m_peerIf) &&
           RunCommand("ip link set " + m_peerIf + " netns " + m_name) &&
           RunCommand("ip addr add " + localCidr + " brd + dev " + m_localIf) &&
           RunCommand("ip link set " + m_localIf + " up") &&
           RunCommand(peer + "link set lo up") &&
           RunCommand(peer + "addr add " + peerCidr + " brd + dev " + m_peerIf) &&
           RunCommand(peer + "link set " + m_peerIf + " up") &&
           RunCommand(peer + "route add 255.255.255.255/32 dev " + m_peerIf);
    // The limited broadcast needs a route on our side too; a second peer may have set it.
    RunCommand("ip route replace 255.255.255.255/32 dev " + m_localIf);
}

PeerNamespace::~PeerNamespace()
{
    if (m_name.empty())
        return;
    RunCommand("ip link del " + m_localIf);
    RunCommand("ip netns del " + m_name);
}

int OpenUdpSocketIn(const std::string& netns)
{
    const int own = open("/proc/self/ns/net", O_RDONLY);
    const int peer = open(("/run/netns/" + netns).c_str(), O_RDONLY);
    int fd = -1;
    if (own >= 0 && peer >= 0 && setns(peer, CLONE_NEWNET) == 0)
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        setns(own, CLONE_NEWNET);
    }
    if (own >= 0)
        close(own);
    if (peer >= 0)
        close(peer);
    return fd;
}

int PeerNamespace::OpenPeerUdpSocket(int port) const
{
    if (!m_ok)
        return -1;
    const int fd = OpenUdpSocketIn(m_name);
    if (fd < 0)
        return -1;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof(one));
    timeval timeout{0, 200 * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(static_cast<uint16_t>(port));
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof(any)) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}
