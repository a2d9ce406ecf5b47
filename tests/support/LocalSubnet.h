#pragma once
// The host's interfaces for the time of a test, restored afterwards: one /24 subnet, or
// none at all. Nodes on it are reachable, so they are read and drawn as in the lab.

#include "app/Globals.h"
#include "common/IPv4.h"

class LocalSubnet
{
public:
    explicit LocalSubnet(const char* address)
        : m_addresses(g_localAddresses), m_masks(g_netmasks)
    {
        g_localAddresses = {ParseIPv4(address)};
        g_netmasks = {ParseIPv4("255.255.255.0")};
    }
    LocalSubnet() : m_addresses(g_localAddresses), m_masks(g_netmasks)
    {
        g_localAddresses.clear();
        g_netmasks.clear();
    }
    ~LocalSubnet()
    {
        g_localAddresses = m_addresses;
        g_netmasks = m_masks;
    }

    LocalSubnet(const LocalSubnet&) = delete;
    LocalSubnet& operator=(const LocalSubnet&) = delete;

private:
    IPv4List m_addresses;
    IPv4List m_masks;
};
