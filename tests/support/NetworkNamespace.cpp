#include "support/NetworkNamespace.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace
{
ino_t NamespaceInode(const char* path)
{
    struct stat info {};
    return stat(path, &info) == 0 ? info.st_ino : 0;
}

std::atomic<int> g_nextPeer{0};
} // namespace

bool InRootNetworkNamespace()
{
    const ino_t own = NamespaceInode("/proc/self/ns/net");
    const ino_t init = NamespaceInode("/proc/1/ns/net");
    return own == 0 || own == init;
}

bool RunCommand(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

PeerNamespace::PeerNamespace(const std::string& localCidr, const std::string& peerCidr)
{
    // Never build links in the machine's real namespace.
    if (InRootNetworkNamespace())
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

int PeerNamespace::OpenPeerUdpSocket(int port) const
{
    if (!m_ok)
        return -1;
    const int own = open("/proc/self/ns/net", O_RDONLY);
    const int peer = open(("/run/netns/" + m_name).c_str(), O_RDONLY);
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
