/*
 * Adds simulated device addresses to local interfaces by running the ip tool, and deletes them
 * again when the manager is destroyed. Add picks an interface through PickInterface, runs ip addr
 * add, and records each address that was added. The destructor walks that record backwards with ip
 * addr del.
 */
#include "Addresses.h"

#include "Ipv4.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace devsim {

namespace {

// Finds the command through PATH and runs it with the current environment, then waits for it. Only
// a normal exit with status zero counts as success; a spawn failure or a death by signal returns
// false.
bool RunIp(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string AddressManager::PickInterface(uint32_t address, uint32_t near)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return "";
    std::string holder, subnet, firstUp;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_netmask)
            continue;
        const uint32_t local = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        const uint32_t mask = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr);
        // Loopback and down interfaces can still match near, but they never win by subnet or as
        // the fallback.
        const bool up = (entry->ifa_flags & IFF_UP) && !(entry->ifa_flags & IFF_LOOPBACK);
        if (local == near && holder.empty())
            holder = entry->ifa_name;
        if (up && (local & mask) == (address & mask) && subnet.empty())
            subnet = entry->ifa_name;
        if (up && firstUp.empty())
            firstUp = entry->ifa_name;
    }
    freeifaddrs(list);
    // The order of preference is: first, the interface already holding near; next, the first up
    // interface whose own mask puts address in its subnet; last, the first up interface. The
    // result is empty when none qualifies or when the list can't be read.
    return !holder.empty() ? holder : !subnet.empty() ? subnet : firstUp;
}

bool AddressManager::Add(uint32_t address, uint32_t mask, uint32_t near)
{
    const std::string interface = PickInterface(address, near);
    if (!m_enabled || interface.empty())
        return false;
    const std::string cidr = FormatIpv4(address) + "/" + std::to_string(PrefixLength(mask));
    if (!RunIp({"ip", "addr", "add", cidr, "brd", "+", "dev", interface}))
        return false;
    // Only an add that succeeded is recorded, so the destructor deletes nothing this manager
    // failed to add.
    m_added.push_back({cidr, interface});
    return true;
}

AddressManager::~AddressManager()
{
    // Addresses are removed newest first, and a failing delete is not reported.
    for (auto added = m_added.rbegin(); added != m_added.rend(); ++added)
        RunIp({"ip", "addr", "del", added->cidr, "dev", added->interface});
}

}  // namespace devsim
