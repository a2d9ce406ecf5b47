#pragma once
// What a device is set to, as plain values with no window behind them: the node and its
// ports hold these, the dialogs and the send operations read and write them, and a saved
// rack stores, compares and restores them.

#include <cstdint>
#include <string>

struct NodeSettings
{
    std::string name;         // UTF-8, as the user sees it
    bool locked = false;      // the front-panel lock
    int32_t displayMode = 0;  // 0: the device has no display setting
    bool operator==(const NodeSettings& other) const
    {
        return name == other.name && locked == other.locked && displayMode == other.displayMode;
    }
    bool operator!=(const NodeSettings& other) const { return !(*this == other); }
};

struct NetSettings
{
    uint32_t ip = 0;  // host order
    uint32_t mask = 0;
    bool dhcp = false;  // with DHCP the device takes its address and mask from the network
    bool operator==(const NetSettings& other) const
    {
        return ip == other.ip && mask == other.mask && dhcp == other.dhcp;
    }
    bool operator!=(const NetSettings& other) const { return !(*this == other); }
};

struct DmxPortSettings
{
    enum PortDirection
    {
        DIRECTION_DISABLED = 0,
        DIRECTION_INPUT = 1,   // DMX into the network
        DIRECTION_OUTPUT = 2,  // network to DMX
    };
    enum UniverseProtocol
    {
        PROTOCOL_NONE = -1,
        PROTOCOL_ARTNET = 0,
        PROTOCOL_SACN = 1,
        PROTOCOL_SHOWNET = 2,
    };
    int32_t direction = DIRECTION_DISABLED;
    int32_t protocol = PROTOCOL_ARTNET;
    int32_t universe = 1;   // the protocol's own numbering; -1 with PROTOCOL_NONE
    uint32_t options = 0;   // echoed to the device, never interpreted
    bool operator==(const DmxPortSettings& other) const
    {
        return direction == other.direction && protocol == other.protocol &&
               universe == other.universe && options == other.options;
    }
    bool operator!=(const DmxPortSettings& other) const { return !(*this == other); }
};

struct SwitchPortSettings
{
    enum SwitchPortRole
    {
        ROLE_DISABLED = 0,
        ROLE_NORMAL = 1,
        ROLE_LOOP = 2,    // trunk, or looped to loopPartner
        ROLE_FILTER = 3,  // reported by the device only
    };
    enum Speed
    {
        SPEED_AUTO = 0,
        SPEED_10 = 1,
        SPEED_100 = 2,
        SPEED_SFP = 3,
    };
    int32_t role = ROLE_NORMAL;
    int32_t speed = SPEED_AUTO;
    int32_t vlan = 1;
    int32_t loopPartner = 0;  // 1-based partner number, 0 none; meaningful in ROLE_LOOP
    bool operator==(const SwitchPortSettings& other) const
    {
        return role == other.role && speed == other.speed && vlan == other.vlan &&
               loopPartner == other.loopPartner;
    }
    bool operator!=(const SwitchPortSettings& other) const { return !(*this == other); }
};
