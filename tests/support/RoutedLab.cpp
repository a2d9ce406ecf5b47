/*
 * Builds a routed test network out of Linux namespaces with the ip command: the router namespace
 * is a PeerNamespace joined to ours, and a device namespace is added behind it on a veth pair,
 * with forwarding on and the device subnet routed through the router. Each step runs only if the
 * one before succeeded, and ok() tells whether all did. OpenSilentHost then puts addresses on the
 * device link and binds sockets to them.
 */
#include "support/RoutedLab.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr const char* ROUTER_NEAR = "10.78.0.254";
constexpr const char* ROUTER_FAR = "10.20.0.254";
} // namespace

RoutedLab::RoutedLab() : m_router(std::string(LOCAL) + "/24", std::string(ROUTER_NEAR) + "/24")
{
    if (!m_router.ok())
        return;
    // The device namespace and both veth ends take the router namespace's suffix, so every name of
    // one lab carries the same tag.
    const std::string tag = m_router.name().substr(std::string("pdpeer").size());
    m_deviceNamespace = "pddev" + tag;
    m_deviceInterface = "pdd" + tag;
    const std::string routerSide = "pdr" + tag;
    const std::string router = "ip -n " + m_router.name() + " ";
    const std::string devices = "ip -n " + m_deviceNamespace + " ";
    // The far link lives between the router and the devices: nothing of it is ours.
    m_ok = RunCommand("ip netns add " + m_deviceNamespace) &&
           RunCommand(router + "link add " + routerSide + " type veth peer name " +
                      m_deviceInterface + " netns " + m_deviceNamespace) &&
           RunCommand(router + "addr add " + ROUTER_FAR + "/24 brd + dev " + routerSide) &&
           RunCommand(router + "link set " + routerSide + " up") &&
           RunCommand(m_router.Exec() + "sysctl -qw net.ipv4.ip_forward=1") &&
           RunCommand(devices + "link set lo up") &&
           RunCommand(devices + "link set " + m_deviceInterface + " up") &&
           RunCommand(devices + "route add default via " + ROUTER_FAR + " dev " +
                      m_deviceInterface + " onlink") &&
           RunCommand(std::string("ip route add ") + DEVICE_SUBNET + " via " + ROUTER_NEAR);
}

RoutedLab::~RoutedLab()
{
    if (!m_deviceNamespace.empty())
        RunCommand("ip netns del " + m_deviceNamespace);
}

int RoutedLab::OpenSilentHost(const std::string& address, int port) const
{
    // replace rather than add, so asking again for an address the link already holds does not
    // fail.
    if (!m_ok || !RunCommand("ip -n " + m_deviceNamespace + " addr replace " + address +
                             "/24 dev " + m_deviceInterface))
        return -1;
    const int fd = OpenUdpSocketIn(m_deviceNamespace);
    if (fd < 0)
        return -1;
    // The simulator holds the port on every address, sharing it.
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &at.sin_addr) != 1 ||
        bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 ||
        fcntl(fd, F_SETFL, O_NONBLOCK) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}
