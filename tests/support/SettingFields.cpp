/*
 * Flattens a simulated device's state and the program's node into maps of named string fields, so
 * tests compare them as maps and print differences by key. Port keys come from one numbering
 * scheme on both sides; the program side adds only what it has read, or, for a dialog's item, what
 * an OK would send.
 */
#include "support/SettingFields.h"

#include "Device.h"

#include "common/IPv4.h"
#include "devices/BaseNode.h"
#include "ports/DMXPort.h"
#include "ports/EthernetPort.h"
#include "ports/SwitchPort.h"

#include <cstdio>
#include <sstream>

namespace
{
// For example, port 2 of module slot 0 is number 18, and port 0 of slot 1 is number 32.
constexpr int MODULE_PORT_STRIDE = 16;  // port j of module slot i is number 16 x (i + 1) + j

std::string Number(long long value)
{
    return std::to_string(value);
}

std::string Quoted(const std::string& text)
{
    // Printable ASCII stays as it is; quotes, backslashes and every other byte become a
    // backslash-x and two hex digits, so a tab in a name shows as \x09 in a printed difference.
    std::string quoted = "\"";
    for (unsigned char c : text)
    {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
        {
            quoted += static_cast<char>(c);
            continue;
        }
        char escape[8];
        std::snprintf(escape, sizeof(escape), "\\x%02X", c);
        quoted += escape;
    }
    return quoted + "\"";
}

std::string DmxKey(int number, const char* field)
{
    return "dmx" + Number(number) + "." + field;
}

std::string SwitchKey(int number, const char* field)
{
    return "sw" + Number(number) + "." + field;
}

void AddDeviceDmxPort(SettingFields& fields, int number, const devsim::DmxPortConfig& port)
{
    fields[DmxKey(number, "dir")] = Number(port.direction);
    fields[DmxKey(number, "code")] = Number(port.universeCode);
    fields[DmxKey(number, "opts")] = Number(port.options);
}

void AddProgramDmxPort(SettingFields& fields, int number, const rkDMXPort& port)
{
    fields[DmxKey(number, "dir")] = Number(port.m_settings.direction);
    fields[DmxKey(number, "code")] = Number(port.ToUniverseCode());
    fields[DmxKey(number, "opts")] = Number(port.m_settings.options);
}

void AddProgramSwitchPort(SettingFields& fields, const rkSwitchPort& port)
{
    const int number = port.m_portIndex + 1;
    fields[SwitchKey(number, "role")] = Number(port.m_settings.role);
    fields[SwitchKey(number, "speed")] = Number(port.m_settings.speed);
    // Only the field the role uses is added, while DeviceFields always gives both.
    if (port.m_settings.role == SwitchPortSettings::ROLE_LOOP)
        fields[SwitchKey(number, "partner")] = Number(port.m_settings.loopPartner);
    else
        fields[SwitchKey(number, "vlan")] = Number(port.m_settings.vlan);
}

void AddProgramSettings(SettingFields& fields, const rkBaseNode& node)
{
    fields["name"] = Quoted(node.m_settings.name);
    // Locked maps to 2 and unlocked to 1, the numbers the device side takes straight from its lock
    // code.
    fields["lock"] = Number(node.m_settings.locked ? 2 : 1);
    fields["display"] = Number(node.m_settings.displayMode);
}

void AddProgramAddress(SettingFields& fields, const NodeNetConfig& net, bool chosen)
{
    const bool dhcp = chosen ? net.newDhcp : net.dhcp;
    fields["dhcp"] = Number(dhcp);
    // With DHCP on, the address and mask the program holds are not sent.
    if (chosen && dhcp)
        return;
    // Unchosen, the address and mask are added even with DHCP on, as the values the program read.
    fields["ip"] = FormatIPv4(chosen ? net.newIp : uint32_t(net.ip)).ToStdString();
    fields["mask"] = FormatIPv4(chosen ? net.newMask : net.mask).ToStdString();
}
} // namespace

SettingFields DeviceFields(const devsim::DeviceState& state)
{
    SettingFields fields;
    fields["name"] = Quoted(state.name);
    fields["lock"] = Number(state.lockCode);
    fields["display"] = Number(state.displayCode);
    fields["ip"] = FormatIPv4(state.ip).ToStdString();
    fields["mask"] = FormatIPv4(state.mask).ToStdString();
    fields["dhcp"] = Number(state.dhcp);
    for (size_t i = 0; i < state.dmxPorts.size(); ++i)
        AddDeviceDmxPort(fields, state.model->portBase + static_cast<int>(i), state.dmxPorts[i]);
    for (size_t slot = 0; slot < state.modules.size(); ++slot)
        for (size_t i = 0; i < state.modules[slot].size(); ++i)
            AddDeviceDmxPort(fields, MODULE_PORT_STRIDE * static_cast<int>(slot + 1) + static_cast<int>(i),
                             state.modules[slot][i]);
    for (size_t i = 0; i < state.switchPorts.size(); ++i)
    {
        const devsim::SwitchPortConfig& port = state.switchPorts[i];
        const int number = static_cast<int>(i) + 1;
        fields[SwitchKey(number, "role")] = Number(port.role);
        fields[SwitchKey(number, "speed")] = Number(port.speed);
        fields[SwitchKey(number, "vlan")] = Number(port.vlan);
        fields[SwitchKey(number, "partner")] = Number(port.loopPartner);
    }
    // Only a device with switch ports has a switch mode and options.
    if (!state.switchPorts.empty())
    {
        fields["mode"] = Number(state.switchMode);
        fields["optionA"] = Number(state.optionA);
        fields["optionB"] = Number(state.optionB);
    }
    return fields;
}

SettingFields ProgramFields(const rkBaseNode& node)
{
    SettingFields fields;
    for (const rkDMXPort* port : node.m_dmxPorts)
        if (port->m_read)
            AddProgramDmxPort(fields, port->m_portIndex + node.m_portBase, *port);
    // A module, having a host, shows its DMX ports alone; the address and switch ports belong to
    // its host.
    if (node.m_host)
        return fields;
    if (node.m_statusRead)
        AddProgramSettings(fields, node);
    // The address goes in whether or not the status has been read, from the values the program
    // holds.
    AddProgramAddress(fields, node.m_net, false);
    for (const rkSwitchPort* port : node.m_switchPorts)
        if (port->m_read)
            AddProgramSwitchPort(fields, *port);
    return fields;
}

rkBaseNode* NodeOfItem(const rkCanvasControl* edited)
{
    if (auto* node = dynamic_cast<const rkBaseNode*>(edited))
        return const_cast<rkBaseNode*>(node);
    // An item that is itself a node, a module too, answers for itself; any other control answers
    // with its parent, or null when that is no node.
    return edited ? dynamic_cast<rkBaseNode*>(edited->m_parent) : nullptr;
}

SettingFields EditedItemFields(const rkCanvasControl* edited)
{
    SettingFields fields;
    const rkBaseNode* node = NodeOfItem(edited);
    if (!node)
        return fields;
    // Tried in this order; a control of none of these kinds, or one with no node, yields an empty
    // table.
    if (auto* port = dynamic_cast<const rkDMXPort*>(edited))
        AddProgramDmxPort(fields, port->m_portIndex + node->m_portBase, *port);
    else if (auto* port = dynamic_cast<const rkSwitchPort*>(edited))
        AddProgramSwitchPort(fields, *port);
    else if (dynamic_cast<const rkEthernetPort*>(edited))
        AddProgramAddress(fields, node->m_net, true);
    else if (edited == node)
        AddProgramSettings(fields, *node);
    return fields;
}

std::string FieldChanges(const SettingFields& before, const SettingFields& after)
{
    std::ostringstream out;
    for (const auto& [key, value] : after)
    {
        const auto old = before.find(key);
        const std::string was = old == before.end() ? "(none)" : old->second;
        if (was != value)
            out << "  " << key << ": " << was << " -> " << value << "\n";
    }
    return out.str();
}
