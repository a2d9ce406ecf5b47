/*
 * Copies each visible rack node into plain DeviceFacts, in node order, and keeps beside them the
 * DMX port controls they came from, so that dmxPorts[d][p] and facts[d].dmxPorts[p] always
 * describe the same port. Hidden nodes are skipped entirely. A node with a host is a module: its
 * host is looked up among the devices already taken, so a host must come before its modules in the
 * node list, or the module's host stays -1.
 */
#include "app/RackSnapshot.h"

#include "devices/BaseNode.h"
#include "ports/DMXPort.h"
#include "ports/SwitchPort.h"
#include "settings/ModelFacts.h"
#include "universes/SavedRackFacts.h"

#include <cstdio>

namespace
{
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

const char* SpeedText(int speed)
{
    static const char* const names[] = {"Auto", "10", "100", "SFP"};
    // Indices outside 0..3 give an empty text rather than reading past the table.
    return speed >= 0 && speed < 4 ? names[speed] : "";
}

DmxPortFacts FactsOf(const rkDMXPort& port)
{
    return DmxPortFactsOf(port.m_portIndex, port.m_read, port.m_settings);
}

SwitchPortFacts FactsOf(const rkSwitchPort& port)
{
    // A loop port reports VLAN 0 and its loop partner; any other role reports its VLAN and partner
    // 0.
    const bool looped = port.m_settings.role == SwitchPortSettings::ROLE_LOOP;
    return {Utf8(port.m_portText),
            port.m_read,
            port.m_settings.role == SwitchPortSettings::ROLE_DISABLED ? "Disabled"
                                                                      : Utf8(port.GetRoleText()),
            SpeedText(port.m_settings.speed),
            looped ? 0 : port.m_settings.vlan,
            looped ? port.m_settings.loopPartner : 0};
}

DeviceFacts FactsOf(const rkBaseNode& node)
{
    DeviceFacts device;
    device.name = node.ShownName().utf8_string();
    device.model = Utf8(node.m_productName);
    // Plain formatting: the map is rebuilt after every change of a thousand devices.
    char identity[16];
    // Both values are masked to 16 bits so each prints as exactly four hex digits: model 0x1A with
    // id 0x203 gives "001A-0203", nine characters plus the terminator.
    std::snprintf(identity, sizeof identity, "%04X-%04X", unsigned(node.m_net.model) & 0xFFFF,
                  unsigned(node.m_net.deviceId) & 0xFFFF);
    device.identity = identity;
    const uint32_t ip = node.m_net.ip;
    char address[16];
    std::snprintf(address, sizeof address, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFF,
                  (ip >> 8) & 0xFF, ip & 0xFF);
    device.address = address;
    // Only switch ports are filled here; TakeSnapshot appends the DMX port facts so that they stay
    // paired with their controls.
    device.dmxPorts.reserve(node.m_dmxPorts.size());
    device.switchPorts.reserve(node.m_switchPorts.size());
    for (const rkSwitchPort* port : node.m_switchPorts)
        device.switchPorts.push_back(FactsOf(*port));
    // A module also counts as lost when its host's link is lost.
    device.lost = node.m_linkState == LINK_LOST ||
                  (node.m_host && node.m_host->m_linkState == LINK_LOST);
    return device;
}

// A module's host sits above it in the rack, close by.
int PlaceOf(const rkBaseNode* host, const std::vector<const rkBaseNode*>& taken)
{
    // Searches from the end, where a recent host is likely to be. Because taken grows in step with
    // facts, the index found is also the host's index in facts.
    for (size_t i = taken.size(); i > 0; --i)
        if (taken[i - 1] == host)
            return int(i - 1);
    return -1;
}

void NameModule(DeviceFacts& module, const rkBaseNode& node,
                const std::vector<const rkBaseNode*>& taken)
{
    module.host = PlaceOf(node.m_host, taken);
    // Its ports' indices carry its slot, as its wire numbers do: 16 and up are slot A.
    const int firstIndex = node.m_dmxPorts.empty() ? 0 : node.m_dmxPorts.front()->m_portIndex;
    // With N ports per slot, first indices N to 2N-1 give 'A' and 2N to 3N-1 give 'B'.
    module.slot = std::string(1, char('A' + firstIndex / DMX_PORTS_PER_SLOT - 1));
}
} // namespace

RackSnapshot TakeSnapshot(const std::vector<rkBaseNode*>& nodes)
{
    RackSnapshot snapshot;
    snapshot.facts.reserve(nodes.size());
    snapshot.dmxPorts.reserve(nodes.size());
    std::vector<const rkBaseNode*> taken;
    taken.reserve(nodes.size());
    for (const rkBaseNode* node : nodes)
    {
        if (node->m_hidden)
            continue;
        snapshot.facts.push_back(FactsOf(*node));
        // NameModule runs before this node joins taken, so a node is never found as its own host.
        if (node->m_host)
            NameModule(snapshot.facts.back(), *node, taken);
        taken.push_back(node);
        // Each visible device gets a control list, even one without DMX ports, so the outer index
        // matches the device's index in facts.
        snapshot.dmxPorts.emplace_back();
        snapshot.dmxPorts.back().reserve(node->m_dmxPorts.size());
        for (rkDMXPort* port : node->m_dmxPorts)
        {
            snapshot.facts.back().dmxPorts.push_back(FactsOf(*port));
            snapshot.dmxPorts.back().push_back(port);
        }
    }
    return snapshot;
}
