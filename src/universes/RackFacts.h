#pragma once
// What the universe map and the report read from a rack: plain copies of each device's
// identity and ports in rack order, with no window or node behind them. The rack panel
// copies them from its nodes; tests and benchmarks write them by hand.

#include <string>
#include <vector>

enum class DmxDirection
{
    Disabled,
    Input,   // DMX into the network: the port feeds its universe
    Output,  // the port takes its universe out of the network
};

enum class DmxProtocol
{
    None,
    ArtNet,
    Sacn,
    ShowNet,
};

struct DmxPortFacts
{
    std::string number;  // as the connector shows it
    bool read = false;   // the device has reported the port; an unread one is defaults
    DmxDirection direction = DmxDirection::Disabled;
    DmxProtocol protocol = DmxProtocol::None;
    // The port's own value: Art-Net's sub-net/universe byte, Shownet one below the number
    // shown.
    int universe = -1;
    bool operator==(const DmxPortFacts& other) const
    {
        return number == other.number && read == other.read && direction == other.direction &&
               protocol == other.protocol && universe == other.universe;
    }
};

struct SwitchPortFacts
{
    std::string number;
    bool read = false;
    std::string role;   // as the port shows it: Normal, Trunk, Loop 3...
    std::string speed;  // Auto, 10, 100, SFP
    int vlan = 0;
    int partner = 0;  // 1-based loop partner, 0 for none
    bool operator==(const SwitchPortFacts& other) const
    {
        return number == other.number && read == other.read && role == other.role &&
               speed == other.speed && vlan == other.vlan && partner == other.partner;
    }
};

struct DeviceFacts
{
    std::string name;
    std::string model;
    std::string identity;  // model code and device identifier
    std::string address;
    std::vector<DmxPortFacts> dmxPorts;
    std::vector<SwitchPortFacts> switchPorts;
    // It stopped answering; a module also when its host did or its slot emptied.
    bool lost = false;
    // A module: its host's place in the rack and its slot's letter (A, B...); a module
    // has no name or address of its own.
    int host = -1;
    std::string slot{};  // braced, so brace lists of the fields before it stay complete
    bool operator==(const DeviceFacts& other) const
    {
        return name == other.name && model == other.model && identity == other.identity &&
               address == other.address && dmxPorts == other.dmxPorts &&
               switchPorts == other.switchPorts && lost == other.lost && host == other.host &&
               slot == other.slot;
    }
};

using RackFacts = std::vector<DeviceFacts>;
