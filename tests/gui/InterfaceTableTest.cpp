// The interface table read from real interfaces in the test's own namespace.

#include "app/Globals.h"
#include "app/InterfaceTable.h"
#include "support/NetworkNamespace.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
bool Contains(const IPv4List& list, const char* address)
{
    return std::find(list.begin(), list.end(), ParseIPv4(address)) != list.end();
}

// Keeps only the address of each entry that EnumerateInterfaces returns when given this maximum.
std::vector<uint32_t> EnumeratedAddresses(int max)
{
    std::vector<uint32_t> addresses;
    for (const InterfaceAddress& itf : EnumerateInterfaces(max))
        addresses.push_back(itf.address);
    return addresses;
}
} // namespace

TEST(InterfaceTable, BuildsBroadcastsAndDropsLoopbackAndMulticast)
{
    PeerNamespace link("10.1.2.3/8", "10.1.2.4/8");
    ASSERT_TRUE(link.ok());
    const std::string dev = " dev " + link.localInterface();
    // "brd +" has ip derive the broadcast address from the prefix, here 192.168.7.255.
    ASSERT_TRUE(RunCommand("ip addr add 192.168.7.20/24 brd +" + dev));
    ASSERT_TRUE(RunCommand("ip addr add 127.0.0.2/8 dev lo"));
    // Adding the multicast address may fail, so the check on it below is guarded by this result.
    const bool multicastAdded = RunCommand("ip addr add 230.1.1.1/32" + dev);

    // The enumeration reads 127.0.0.2 but never 127.0.0.1.
    const IPv4List enumerated = EnumeratedAddresses(MAX_INTERFACES);
    EXPECT_TRUE(Contains(enumerated, "127.0.0.2"));
    EXPECT_FALSE(Contains(enumerated, "127.0.0.1"));

    ASSERT_TRUE(RefreshInterfaceTable());
    ASSERT_EQ(g_localAddresses.size(), 2u);
    ASSERT_EQ(g_broadcastTexts.size(), 2u);
    EXPECT_EQ(g_localAddresses[0], ParseIPv4("10.1.2.3"));
    EXPECT_EQ(g_netmasks[0], ParseIPv4("255.0.0.0"));
    EXPECT_EQ(g_broadcastTexts[0], "10.255.255.255");
    EXPECT_EQ(g_broadcastAddresses[0], ParseIPv4("10.255.255.255"));
    EXPECT_EQ(g_localAddresses[1], ParseIPv4("192.168.7.20"));
    EXPECT_EQ(g_broadcastTexts[1], "192.168.7.255");
    if (multicastAdded)
    {
        EXPECT_FALSE(Contains(g_localAddresses, "230.1.1.1"));
    }

    // This cleanup is reached only if no ASSERT above has failed.
    RunCommand("ip addr del 127.0.0.2/8 dev lo");
}

TEST(InterfaceTable, TakesAtMostTenAndSkipsInterfacesThatAreDown)
{
    PeerNamespace link("10.5.0.1/24", "10.5.0.200/24");
    ASSERT_TRUE(link.ok());
    for (int i = 2; i <= 11; ++i)
        ASSERT_TRUE(RunCommand("ip addr add 10.5." + std::to_string(i) + ".1/24 dev " +
                               link.localInterface()));
    // A maximum of 100 lifts the cap so that all eleven addresses are seen.
    const IPv4List all = EnumeratedAddresses(100);
    ASSERT_EQ(all.size(), 11u);
    // With the cap, only the first ten are kept, in enumeration order.
    EXPECT_EQ(EnumeratedAddresses(MAX_INTERFACES), IPv4List(all.begin(), all.begin() + 10));

    // With the interface down, nothing is enumerated, and the refresh empties the table instead of
    // keeping the old entries.
    ASSERT_TRUE(RunCommand("ip link set " + link.localInterface() + " down"));
    EXPECT_TRUE(EnumeratedAddresses(MAX_INTERFACES).empty());
    ASSERT_TRUE(RefreshInterfaceTable());
    EXPECT_TRUE(g_broadcastTexts.empty());
    EXPECT_TRUE(g_localAddresses.empty());
}
