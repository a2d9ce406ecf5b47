/*
 * Starts a simulator process inside another network namespace, after putting the rack's addresses
 * on the given interface there. The rack text goes to a temporary file the process reads, and the
 * process records each request it takes to a second file that Received parses. The destructor ends
 * and reaps the process and removes both files; ToggleSilence signals it with SIGUSR1.
 */
#include "support/DeviceSimulator.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace
{
// The value of every "ip=" field of the rack text.
std::vector<std::string> RackAddresses(const std::string& rack)
{
    std::vector<std::string> addresses;
    const std::string key = "ip=";
    for (size_t at = rack.find(key); at != std::string::npos; at = rack.find(key, at + 1))
    {
        const size_t start = at + key.size();
        addresses.push_back(rack.substr(start, rack.find_first_not_of("0123456789.", start) - start));
    }
    return addresses;
}
} // namespace

DeviceSimulator::DeviceSimulator(const PeerNamespace& peer, const std::string& rack)
    : DeviceSimulator(peer.ok() ? peer.name() : std::string(), peer.peerInterface(), rack)
{
}

DeviceSimulator::DeviceSimulator(const std::string& netns, const std::string& interface,
                                 const std::string& rack)
{
    // With no namespace nothing is started, m_pid stays -1 and ok() is false.
    if (netns.empty())
        return;
    // Replaced, not added: a simulator started again on the same addresses (a device
    // restarted with a changed rack) finds them in place.
    for (const std::string& address : RackAddresses(rack))
        if (!RunCommand("ip netns exec " + netns + " ip addr replace " + address +
                        "/24 brd + dev " + interface))
            return;
    // The process id and namespace name keep the files of concurrent runs and of simulators in
    // different namespaces apart.
    m_rackPath = "/tmp/pd-rack-" + std::to_string(getpid()) + "-" + netns;
    m_recordPath = m_rackPath + ".requests";
    std::ofstream(m_rackPath) << rack;

    const int peerNamespace = open(("/run/netns/" + netns).c_str(), O_RDONLY);
    if (peerNamespace < 0)
        return;
    // A failed fork leaves m_pid at -1, so ok() reports false.
    m_pid = fork();
    if (m_pid == 0)
    {
        // The simulator lives in the peer namespace: it must never share ours.
        if (setns(peerNamespace, CLONE_NEWNET) != 0)
            _exit(127);
        execl(PATCHDESK_DEVSIM, PATCHDESK_DEVSIM, "--manage-addresses", "--rack",
              m_rackPath.c_str(), "--record", m_recordPath.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(peerNamespace);
}

DeviceSimulator::~DeviceSimulator()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGTERM);
        // Waiting reaps the child, so it is gone before its files are unlinked.
        waitpid(m_pid, nullptr, 0);
    }
    if (!m_rackPath.empty())
    {
        unlink(m_rackPath.c_str());
        unlink(m_recordPath.c_str());
    }
}

std::vector<SimulatedRequest> DeviceSimulator::Received() const
{
    std::vector<SimulatedRequest> requests;
    std::ifstream file(m_recordPath);
    SimulatedRequest request;
    std::string hex;
    // Each record is three whitespace-separated words: device, request name, and the bytes as hex
    // pairs, so 0A1B becomes 0x0A 0x1B.
    while (file >> request.device >> request.request >> hex)
    {
        request.bytes.clear();
        for (size_t at = 0; at + 1 < hex.size(); at += 2)
            request.bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(at, 2), nullptr, 16)));
        requests.push_back(request);
    }
    return requests;
}

std::vector<SimulatedRequest> DeviceSimulator::Received(const std::string& name) const
{
    std::vector<SimulatedRequest> named;
    for (const SimulatedRequest& request : Received())
        if (request.request == name)
            named.push_back(request);
    return named;
}

void DeviceSimulator::ToggleSilence()
{
    if (m_pid > 0)
        kill(m_pid, SIGUSR1);
}
