#pragma once
// A node's IP configuration as plain settings: the user's choice (what OK or "Update"
// sends), read and written. Choosing leaves the device's reported values alone: they
// change only when it reports new ones.

#include "net/NodeNetConfig.h"
#include "settings/DeviceSettings.h"

inline NetSettings ChosenNetSettings(const NodeNetConfig& net)
{
    return {net.newIp, net.newMask, net.newDhcp};
}

inline void ChooseNetSettings(NodeNetConfig& net, const NetSettings& chosen)
{
    net.newIp = chosen.ip;
    net.newMask = chosen.mask;
    net.newDhcp = chosen.dhcp;
}

// The device's reported values as the choice: nothing of the user's is held.
inline void ChooseReportedNetSettings(NodeNetConfig& net)
{
    net.newIp = net.ip;
    net.newMask = net.mask;
    net.newDhcp = net.dhcp;
}
