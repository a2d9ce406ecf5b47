#pragma once
// Devices behind a router: our namespace (10.78.0.1/24) is joined to a router namespace
// (10.78.0.254/24 and 10.20.0.254/24, forwarding on) that leads to a device namespace
// on 10.20.0.0/24. The router passes unicast both ways and no broadcast, as routers do.
// Everything is removed on destruction.

#include "support/NetworkNamespace.h"

#include <string>

class RoutedLab
{
public:
    static constexpr const char* LOCAL = "10.78.0.1";
    static constexpr const char* DEVICE_SUBNET = "10.20.0.0/24";

    RoutedLab();
    ~RoutedLab();
    RoutedLab(const RoutedLab&) = delete;
    RoutedLab& operator=(const RoutedLab&) = delete;

    bool ok() const { return m_ok; }
    // Where the simulator runs and puts the devices' addresses.
    const std::string& DeviceNamespace() const { return m_deviceNamespace; }
    const std::string& DeviceInterface() const { return m_deviceInterface; }
    // A host at the address (put on the device link) that takes datagrams to the port
    // and answers none: a socket bound there, non-blocking; -1 on failure. The caller
    // closes it.
    int OpenSilentHost(const std::string& address, int port) const;

private:
    PeerNamespace m_router;
    std::string m_deviceNamespace;
    std::string m_deviceInterface;
    bool m_ok = false;
};
