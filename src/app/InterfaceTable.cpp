/*
 * Reads the host's IPv4 interfaces through getifaddrs and turns them into four parallel global
 * tables: the broadcast text, broadcast address, netmask and local address, all at the same index
 * for one kept interface. EnumerateInterfaces filters and caps the list; RefreshInterfaceTable
 * clears the tables and refills them from it.
 */
#include "app/InterfaceTable.h"

#include "app/Globals.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

wxArrayString g_broadcastTexts;
IPv4List g_broadcastAddresses;
IPv4List g_netmasks;
IPv4List g_localAddresses;

namespace
{
uint32_t HostOrder(const sockaddr* address)
{
    return ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

constexpr uint32_t LOCALHOST = 0x7F000001;

bool IsUsable(const ifaddrs& entry)
{
    return entry.ifa_addr != nullptr && (entry.ifa_flags & IFF_UP) != 0 &&
           entry.ifa_addr->sa_family == AF_INET && HostOrder(entry.ifa_addr) != LOCALHOST;
}
} // namespace

std::vector<InterfaceAddress> EnumerateInterfaces(int max)
{
    std::vector<InterfaceAddress> taken;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return taken;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        // Usable entries beyond the cap are skipped, but the walk still reaches the end so that
        // the list is freed.
        if (!IsUsable(*entry) || static_cast<int>(taken.size()) >= max)
            continue;
        // An entry without a netmask gets 0, which makes its broadcast address all ones.
        const uint32_t netmask = entry->ifa_netmask ? HostOrder(entry->ifa_netmask) : 0;
        taken.push_back({HostOrder(entry->ifa_addr), netmask});
    }
    freeifaddrs(list);
    return taken;
}

bool RefreshInterfaceTable()
{
    const std::vector<InterfaceAddress> interfaces = EnumerateInterfaces(MAX_INTERFACES);
    g_broadcastTexts.Clear();
    g_broadcastAddresses.clear();
    g_netmasks.clear();
    g_localAddresses.clear();
    for (const InterfaceAddress& itf : interfaces)
    {
        const uint32_t firstOctet = itf.address >> 24;
        // The whole loopback network, multicast and reserved addresses carry no devices.
        if (firstOctet == 127 || firstOctet > 223)
            continue;
        const uint32_t broadcast = itf.address | ~itf.netmask;
        g_broadcastTexts.Add(FormatIPv4(broadcast));
        g_broadcastAddresses.push_back(broadcast);
        g_netmasks.push_back(itf.netmask);
        g_localAddresses.push_back(itf.address);
    }
    return true;
}
