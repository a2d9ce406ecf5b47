/*
 * Builds the saved form of the rack from the live nodes. LiveRack passes each node without a host
 * through LiveDevice. LiveDevice stacks the identity, the settings read from the status, the
 * chosen network settings, the ports the file can hold and, for an rkCondor, its modules. FindNode
 * compares the same identity and also skips hosted nodes, so a module is never listed or found on
 * its own.
 */
#include "app/LiveRack.h"

#include "devices/BaseNode.h"
#include "devices/Condor.h"
#include "net/NetChoice.h"
#include "ports/DMXPort.h"
#include "ports/SwitchPort.h"
#include "settings/ModelFacts.h"
#include "settings/RackFile.h"

#include <algorithm>

namespace
{
// Only ports already read back, and accepted by DmxPortFitsFile for their index within their slot;
// the file holds the index shifted by the node's m_portBase.
std::vector<SavedDmxPort> ReportedDmxPorts(const rkBaseNode& node, int32_t model)
{
    std::vector<SavedDmxPort> ports;
    for (const rkDMXPort* port : node.m_dmxPorts)
        // A module's port indices carry its slot above its own index.
        if (port->m_read &&
            DmxPortFitsFile(model, port->m_portIndex % DMX_PORTS_PER_SLOT, port->m_settings))
            ports.push_back({port->m_portIndex + node.m_portBase, port->m_settings});
    return ports;
}

// Switch ports are numbered from one in the file, so the port at index 0 is saved and checked as
// 1.
std::vector<SavedSwitchPort> ReportedSwitchPorts(const rkBaseNode& node)
{
    std::vector<SavedSwitchPort> ports;
    for (const rkSwitchPort* port : node.m_switchPorts)
        if (port->m_read && SwitchPortFitsFile(node.m_net.model, port->m_portIndex + 1,
                                               port->m_settings))
            ports.push_back({port->m_portIndex + 1, port->m_settings});
    return ports;
}

std::vector<SavedModule> ModulesOf(const rkBaseNode& node)
{
    std::vector<SavedModule> modules;
    const auto* host = dynamic_cast<const rkCondor*>(&node);
    if (!host)
        return modules;
    // A slot is saved only when it has a module node and a DMX count above zero, and always as
    // MODULE_MODEL, whatever the module reported.
    for (int slot = 0; slot < rkCondor::MODULE_SLOTS; ++slot)
        // A slot the switch reports empty may still hold the module once seen there.
        if (const rkBaseNode* module = host->m_modules[slot];
            module && host->m_moduleDmxCount[slot] > 0)
            modules.push_back({slot, MODULE_MODEL, ReportedDmxPorts(*module, MODULE_MODEL)});
    return modules;
}
}  // namespace

SavedDevice LiveIdentity(const rkBaseNode& node)
{
    SavedDevice device;
    device.model = node.m_net.model;
    device.deviceId = static_cast<uint32_t>(static_cast<int32_t>(node.m_net.deviceId));
    // Copies as many bytes of the hardware address as the saved form holds.
    std::copy_n(node.m_net.mac, device.mac.size(), device.mac.begin());
    return device;
}

SavedDevice LiveDevice(const rkBaseNode& node)
{
    SavedDevice device = LiveIdentity(node);
    // The name comes with the poll reply, lock and display only with the status.
    if (node.m_statusRead)
        device.node = node.m_settings;
    device.net = ChosenNetSettings(node.m_net);
    device.dmxPorts = ReportedDmxPorts(node, device.model);
    device.switchPorts = ReportedSwitchPorts(node);
    device.modules = ModulesOf(node);
    return device;
}

SavedRack LiveRack(const std::vector<rkBaseNode*>& nodes)
{
    SavedRack rack;
    for (const rkBaseNode* node : nodes)
        if (!node->m_host)
            rack.devices.push_back(LiveDevice(*node));
    return rack;
}

rkBaseNode* FindNode(const std::vector<rkBaseNode*>& nodes, const DeviceIdentity& identity)
{
    for (rkBaseNode* node : nodes)
        if (!node->m_host && IdentityOf(LiveIdentity(*node)) == identity)
            return node;
    return nullptr;
}

bool StillBeingRead(const rkBaseNode& node)
{
    // True while a query sequence is running, or before the first status arrived.
    return node.m_queryStep != QUERY_IDLE || !node.m_statusRead;
}
