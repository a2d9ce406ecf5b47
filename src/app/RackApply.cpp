#include "app/RackApply.h"

#include "app/LiveRack.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "net/NetChoice.h"
#include "ports/DMXPort.h"
#include "ports/EthernetPort.h"
#include "ports/SwitchPort.h"
#include "settings/SavedRack.h"

namespace
{
void ApplyNodeSettings(rkBaseNode& node, const std::optional<NodeSettings>& wanted)
{
    if (!wanted || !node.m_statusRead || node.IsBeingEdited() || node.m_settings == *wanted)
        return;
    node.m_settings = *wanted;
    node.m_summary->MarkChanged();
}

// A modular switch finds its modules' ports by their numbers too.
void ApplyDmxPorts(rkBaseNode& node, const std::vector<SavedDmxPort>& wanted)
{
    for (const SavedDmxPort& saved : wanted)
    {
        rkDMXPort* port = node.GetDmxPort(saved.number);
        if (!port || !port->m_read || port->IsBeingEdited() || port->m_settings == saved.settings)
            continue;
        port->m_settings = saved.settings;
        port->MarkChanged();
    }
}

// One settings message carries every port of the switch, so it goes once, after all.
void ApplySwitchPorts(rkBaseNode& node, const std::vector<SavedSwitchPort>& wanted)
{
    if (node.SwitchSettingsBeingEdited())
        return;
    rkSwitchPort* lastChanged = nullptr;
    for (const SavedSwitchPort& saved : wanted)
    {
        const int index = saved.number - 1;
        if (index < 0 || index >= static_cast<int>(node.m_switchPorts.size()))
            continue;
        rkSwitchPort* port = node.m_switchPorts[index];
        if (!port->m_read || port->m_settings == saved.settings)
            continue;
        const bool looped = port->m_settings.role == SwitchPortSettings::ROLE_LOOP;
        const int oldPartner = looped ? port->m_settings.loopPartner : 0;
        port->m_settings = saved.settings;
        // As the port's dialog does: a former partner still looped here is released.
        SetLoopPartner(index, port->m_settings.loopPartner - 1, oldPartner, node.m_switchPorts,
                       node.m_switchPortCount);
        port->m_changed = true;
        lastChanged = port;
    }
    if (lastChanged)
    {
        lastChanged->MarkChanged();
        node.Refresh();  // released partners
    }
}

void ApplyNetSettings(rkBaseNode& node, const std::optional<NetSettings>& wanted)
{
    if (!wanted || node.m_host || node.NetworkBeingEdited() ||
        ChosenNetSettings(node.m_net) == *wanted)
        return;
    ChooseNetSettings(node.m_net, *wanted);
    node.m_ethernetPort->MarkChanged();
}

bool TakesSettings(const rkBaseNode& node)
{
    return node.m_linkState == LINK_ALIVE && node.IsReachable() && !StillBeingRead(node);
}
}  // namespace

bool ApplySavedDevice(rkBaseNode& node, const SavedDevice& wanted)
{
    if (node.m_host || !TakesSettings(node))
        return false;
    ApplyNodeSettings(node, wanted.node);
    ApplyDmxPorts(node, wanted.dmxPorts);
    for (const SavedModule& module : wanted.modules)
        ApplyDmxPorts(node, module.dmxPorts);
    ApplySwitchPorts(node, wanted.switchPorts);
    ApplyNetSettings(node, wanted.net);
    return true;
}
