#pragma once
// A device node's IP configuration and identity. One per node, shared by pointer with
// its Ethernet ports and the network settings dialog; the node owns it.

#include <wx/string.h>

#include <cstdint>

struct NodeNetConfig
{
    uint32_t ip = 0;        // current address; also the key for Tarnet and Art-Net replies
    uint32_t newIp = 0;     // chosen by the user, sent by SetIpConfig
    uint32_t mask = 0;
    uint32_t newMask = 0;
    uint32_t reserved = 0;
    bool dhcp = false;
    bool newDhcp = false;
    wxString ipText;
    wxString maskText;
    uint8_t mac[8] = {};    // bytes 0..5 in the order received
    int32_t model = 0;
    int32_t deviceId = 0;   // (model, deviceId) names a device across address changes
    bool netChanged = false;
};
