#pragma once
// Test hosts in network namespaces. The whole test run already sits in a private
// namespace (scripts/test); a PeerNamespace adds a second one joined to it by a veth
// pair, so datagrams cross a real link and carry a foreign sender address.

#include <functional>
#include <string>

// True only when this process can show it sits in a private network namespace: at its
// first call the namespace held no interface but loopback (and links of this suite).
// Anything else, the machine's real network included, is refused.
bool InPrivateNetworkNamespace();

// True when the namespace now holds loopback and links isOwnLink accepts, nothing else.
bool HoldsOnlyLoopbackAnd(const std::function<bool(const std::string&)>& isOwnLink);

// Runs a shell command; true on exit status 0.
bool RunCommand(const std::string& command);

// A UDP socket created inside the named namespace (it keeps that namespace for its whole
// life), unbound; -1 on failure. The caller closes it.
int OpenUdpSocketIn(const std::string& netns);

class PeerNamespace
{
public:
    // Our end gets localCidr (e.g. "10.77.0.1/24"), the peer's end peerCidr.
    PeerNamespace(const std::string& localCidr, const std::string& peerCidr);
    ~PeerNamespace();
    PeerNamespace(const PeerNamespace&) = delete;
    PeerNamespace& operator=(const PeerNamespace&) = delete;

    bool ok() const { return m_ok; }
    const std::string& name() const { return m_name; }
    const std::string& localInterface() const { return m_localIf; }
    const std::string& peerInterface() const { return m_peerIf; }

    // A UDP socket created inside the peer namespace (it keeps that namespace for its
    // whole life), bound to port on any address with SO_BROADCAST and a receive
    // time-out; -1 on failure. The caller closes it.
    int OpenPeerUdpSocket(int port) const;

    // Shell prefix that runs a command inside the peer namespace.
    std::string Exec() const { return "ip netns exec " + m_name + " "; }

private:
    std::string m_name;
    std::string m_localIf;
    std::string m_peerIf;
    bool m_ok = false;
};
