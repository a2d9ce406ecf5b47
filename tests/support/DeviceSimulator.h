#pragma once
// patchdesk-devsim running in a peer namespace with the given rack, each device's
// address added to the peer's end of the link. Ended (SIGTERM) on destruction.

#include "support/Bytes.h"
#include "support/NetworkNamespace.h"

#include <string>
#include <sys/types.h>
#include <vector>

// One request a simulated device took, as it arrived.
struct SimulatedRequest
{
    std::string device;   // the device's address at the time, dotted
    std::string request;  // the simulator's name for it: SetDmxPort, SetIpConfig...
    Bytes bytes;
};

class DeviceSimulator
{
public:
    // rack: rack-file lines; every ip= address is put on the peer interface as /24.
    DeviceSimulator(const PeerNamespace& peer, const std::string& rack);
    // The same in any namespace, on the given interface there.
    DeviceSimulator(const std::string& netns, const std::string& interface, const std::string& rack);
    ~DeviceSimulator();
    DeviceSimulator(const DeviceSimulator&) = delete;
    DeviceSimulator& operator=(const DeviceSimulator&) = delete;

    bool ok() const { return m_pid > 0; }
    // All devices stop or start answering.
    void ToggleSilence();
    // Every request taken so far, in order of arrival.
    std::vector<SimulatedRequest> Received() const;
    // Those named request, e.g. "SetDmxPort".
    std::vector<SimulatedRequest> Received(const std::string& request) const;

private:
    pid_t m_pid = -1;
    std::string m_rackPath;
    std::string m_recordPath;
};
