#pragma once
// patchdesk-devsim running in a peer namespace with the given rack, each device's
// address added to the peer's end of the link. Ended (SIGTERM) on destruction.

#include "support/NetworkNamespace.h"

#include <string>
#include <sys/types.h>

class DeviceSimulator
{
public:
    // rack: rack-file lines; every ip= address is put on the peer interface as /24.
    DeviceSimulator(const PeerNamespace& peer, const std::string& rack);
    ~DeviceSimulator();
    DeviceSimulator(const DeviceSimulator&) = delete;
    DeviceSimulator& operator=(const DeviceSimulator&) = delete;

    bool ok() const { return m_pid > 0; }
    // All devices stop or start answering.
    void ToggleSilence();

private:
    pid_t m_pid = -1;
    std::string m_rackPath;
};
