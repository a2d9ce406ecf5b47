#pragma once
// A device node's IP configuration and identity. One per node, shared by pointer with
// its Ethernet ports and the network settings dialog; the node owns it.

#include <wx/string.h>

#include <cstdint>

// Changes of any node's address, model or device identifier so far: after one, the
// rack's tables of nodes by address and identity are checked again.
inline uint64_t g_nodeKeyChanges = 0;

// A field the registry finds nodes by. Reads like the plain value; a write that changes
// it is counted in g_nodeKeyChanges.
template <typename T>
class NodeKey
{
public:
    constexpr explicit NodeKey(T value) : m_value(value) {}
    NodeKey(const NodeKey& other) = default;
    NodeKey& operator=(const NodeKey& other) { return *this = other.m_value; }
    NodeKey& operator=(T value)
    {
        if (value != m_value)
            ++g_nodeKeyChanges;
        m_value = value;
        return *this;
    }
    operator T() const { return m_value; }

private:
    T m_value;
};

struct NodeNetConfig
{
    NodeKey<uint32_t> ip{0};  // current address; also the key for Tarnet and Art-Net replies
    uint32_t newIp = 0;       // chosen by the user, sent by SetIpConfig
    uint32_t mask = 0;
    uint32_t newMask = 0;
    uint32_t reserved = 0;
    bool dhcp = false;
    bool newDhcp = false;
    wxString ipText;
    wxString maskText;
    uint8_t mac[8] = {};      // bytes 0..5 in the order received
    NodeKey<int32_t> model{0};
    NodeKey<int32_t> deviceId{0};  // (model, deviceId) names a device across address changes
    bool netChanged = false;
};
