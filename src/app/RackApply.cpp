/*
 * Writes chosen differences between a saved device and a live node into the node, and gives one
 * ItemApply outcome per item. ApplyItems first builds the wanted device from the node's live state
 * plus the chosen saved items. It then runs separate passes for the node's fields (name, lock,
 * display), its DMX ports, its switch ports and its network settings. A pass returns ABSENT when
 * the part is missing or unread, and WAITS_FOR_DIALOG when an open dialog holds it. HoldsWritten
 * and PresentDmxPort let callers tell whether written values are still pending and whether a port
 * is there now.
 */
#include "app/RackApply.h"

#include "app/LiveRack.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "net/NetChoice.h"
#include "ports/DMXPort.h"
#include "ports/EthernetPort.h"
#include "ports/SwitchPort.h"
#include "settings/RackCompare.h"
#include "settings/SavedRack.h"

#include <algorithm>

namespace
{
using Item = SettingDifference::Item;

// Maps an item to the summary control's field bit. Every item other than name, lock and display
// gives 0, and ApplyNodeItems uses that 0 to tell the node-level items apart.
unsigned FieldOf(const SettingDifference& item)
{
    switch (item.item)
    {
    case Item::NAME:
        return rkCanvasUIControl::FIELD_NAME;
    case Item::LOCK:
        return rkCanvasUIControl::FIELD_LOCK;
    case Item::DISPLAY:
        return rkCanvasUIControl::FIELD_DISPLAY;
    default:
        return 0;
    }
}

// fields: the ticked ones, which become the user's beside any the user still holds from
// the node's dialog; the others go out as the fresh read before the send finds them.
ItemApply ApplyNodeSettings(rkBaseNode& node, const SavedDevice& wanted, unsigned fields)
{
    // ABSENT unless the saved device carries node settings and the node's status has been read
    // back.
    if (!wanted.node || !node.m_statusRead)
        return ItemApply::ABSENT;
    // A switch carries its name, lock and display in its switch settings, with every port.
    if (node.SettingsMessageBeingEdited())
        return ItemApply::WAITS_FOR_DIALOG;
    // The whole settings block is replaced by the one in wanted, which already holds the live
    // values for the unchosen fields. Only the chosen fields are added to the touched mask.
    node.m_settings = *wanted.node;
    node.m_summary->BeginEdit();
    node.m_summary->m_touched |= fields;
    node.m_summary->MarkChanged();
    return ItemApply::WRITTEN;
}

// A module's port is there only while its slot holds the module.
ItemApply ApplyDmxPort(rkBaseNode& node, const SavedDevice& wanted, const SettingDifference& item)
{
    // A plain DMX item reads the device's own port list. A module item reads the list of the saved
    // module in the same slot; with no such module the pointer stays null, so the item is ABSENT.
    const std::vector<SavedDmxPort>* ports = &wanted.dmxPorts;
    if (item.item == Item::MODULE_DMX_PORT)
    {
        const auto module = std::find_if(wanted.modules.begin(), wanted.modules.end(),
                                         [&](const SavedModule& m) { return m.slot == item.slot; });
        ports = module == wanted.modules.end() ? nullptr : &module->dmxPorts;
    }
    const SavedDmxPort* saved = ports ? FindPort(*ports, item.number) : nullptr;
    rkDMXPort* port = PresentDmxPort(node, item.number);
    if (!saved || !port || !port->m_read)
        return ItemApply::ABSENT;
    if (port->IsBeingEdited())
        return ItemApply::WAITS_FOR_DIALOG;
    port->m_settings = saved->settings;
    port->MarkChanged();
    return ItemApply::WRITTEN;
}

rkSwitchPort* SwitchPortOf(rkBaseNode& node, int32_t number)
{
    // Port numbers start at 1, so number 1 is index 0. The bound is the smaller of the reported
    // count and the vector size: with 8 ports reported and 4 objects present, only numbers 1 to 4
    // are found.
    const int index = number - 1;
    if (index < 0 || index >= std::min<int>(node.m_switchPortCount, int(node.m_switchPorts.size())))
        return nullptr;
    return node.m_switchPorts[index];
}

// As the port's dialog does: a former partner still looped here is released.
ItemApply WriteSwitchPort(rkBaseNode& node, const SavedDevice& wanted, int32_t number)
{
    const SavedSwitchPort* saved = FindPort(wanted.switchPorts, number);
    rkSwitchPort* port = SwitchPortOf(node, number);
    if (!saved || !port || !port->m_read)
        return ItemApply::ABSENT;
    // The old partner is kept only when the port was looped, so SetLoopPartner can release it if
    // the new settings name a different partner.
    const bool looped = port->m_settings.role == SwitchPortSettings::ROLE_LOOP;
    const int oldPartner = looped ? port->m_settings.loopPartner : 0;
    port->m_settings = saved->settings;
    SetLoopPartner(number - 1, port->m_settings.loopPartner - 1, oldPartner, node.m_switchPorts,
                   node.m_switchPortCount);
    // Only the flag is set here. ApplySwitchPorts calls MarkChanged once, on the last port
    // written, so a single message carries all the ports.
    port->m_changed = true;
    port->m_speedFollowsDevice = false;
    return ItemApply::WRITTEN;
}

ItemApply ApplyNetSettings(rkBaseNode& node, const SavedDevice& wanted)
{
    // A module, which has a host, never takes network settings of its own.
    if (!wanted.net || node.m_host)
        return ItemApply::ABSENT;
    if (node.NetworkBeingEdited())
        return ItemApply::WAITS_FOR_DIALOG;
    ChooseNetSettings(node.m_net, *wanted.net);
    node.m_ethernetPort->MarkChanged();
    return ItemApply::WRITTEN;
}

// One message carries a switch's every port, so it goes once, after all of them.
void ApplySwitchPorts(rkBaseNode& node, const SavedDevice& wanted,
                      const std::vector<SettingDifference>& items, std::vector<ItemApply>& out)
{
    // Checked once for all items: while the switch dialog is open, every switch port item waits
    // and none of them is written.
    const bool open = node.SwitchSettingsBeingEdited();
    rkSwitchPort* lastChanged = nullptr;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].item != Item::SWITCH_PORT)
            continue;
        out[i] = open ? ItemApply::WAITS_FOR_DIALOG
                      : WriteSwitchPort(node, wanted, items[i].number);
        if (out[i] == ItemApply::WRITTEN)
            lastChanged = SwitchPortOf(node, items[i].number);
    }
    if (lastChanged)
    {
        lastChanged->MarkChanged();
        node.Refresh();  // released partners
    }
}

void ApplyNodeItems(rkBaseNode& node, const SavedDevice& wanted,
                    const std::vector<SettingDifference>& items, std::vector<ItemApply>& out)
{
    // The fields of all node-level items are gathered so that one ApplyNodeSettings call writes
    // them together. Its single outcome is then copied to each of those items.
    unsigned fields = 0;
    for (const SettingDifference& item : items)
        fields |= FieldOf(item);
    if (fields == 0)
        return;
    const ItemApply outcome = ApplyNodeSettings(node, wanted, fields);
    for (size_t i = 0; i < items.size(); ++i)
        if (FieldOf(items[i]) != 0)
            out[i] = outcome;
}
}  // namespace

bool TakesSettings(const rkBaseNode& node)
{
    // A module gives false here. Its DMX ports are reached from its host as MODULE_DMX_PORT items.
    return !node.m_host && node.m_linkState == LINK_ALIVE && node.IsReachable() &&
           !StillBeingRead(node);
}

std::vector<ItemApply> ApplyItems(rkBaseNode& node, const SavedDevice& saved,
                                  const std::vector<SettingDifference>& items)
{
    // Every item starts as ABSENT, so an item that no pass handles stays ABSENT.
    std::vector<ItemApply> out(items.size(), ItemApply::ABSENT);
    if (!TakesSettings(node))
        return out;
    // What the node holds now, with only the items taken from the file.
    const SavedDevice wanted = WithChosen(LiveDevice(node), saved, items);
    // Each pass fills only the outcome slots of its own item kinds, so the passes never overwrite
    // one another's results.
    ApplyNodeItems(node, wanted, items, out);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].item == Item::DMX_PORT || items[i].item == Item::MODULE_DMX_PORT)
            out[i] = ApplyDmxPort(node, wanted, items[i]);
    ApplySwitchPorts(node, wanted, items, out);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].item == Item::NETWORK)
            out[i] = ApplyNetSettings(node, wanted);
    return out;
}

bool ApplySavedDevice(rkBaseNode& node, const SavedDevice& wanted)
{
    if (!TakesSettings(node))
        return false;
    // Every difference between the live device and wanted becomes an item. The outcomes are
    // dropped, so true only means that the node takes settings.
    ApplyItems(node, wanted, DeviceDifferences(LiveDevice(node), wanted));
    return true;
}

ItemApply ApplyAddressOnly(rkBaseNode& node, const SavedDevice& saved)
{
    // Unlike TakesSettings, this does not require the device to be reachable or read back. A
    // module, or a device whose link is not alive, is still refused.
    if (node.m_host || node.m_linkState != LINK_ALIVE)
        return ItemApply::ABSENT;
    return ApplyNetSettings(node, saved);
}

bool HoldsWritten(const rkBaseNode& node, const std::vector<rkBaseNode*>& rack)
{
    // A part holds something when its summary is held, its network settings were changed or are
    // still settling, or any of its DMX or switch ports is held.
    const auto holds = [](const rkBaseNode& part) {
        return part.m_summary->IsHeld() || part.m_net.netChanged || part.m_netSettling.Settling() ||
               std::any_of(part.m_dmxPorts.begin(), part.m_dmxPorts.end(),
                           [](const rkDMXPort* port) { return port->IsHeld(); }) ||
               std::any_of(part.m_switchPorts.begin(), part.m_switchPorts.end(),
                           [](const rkSwitchPort* port) { return port->IsHeld(); });
    };
    return std::any_of(rack.begin(), rack.end(), [&](const rkBaseNode* part) {
        // Both the node itself and every module whose host is the node are checked.
        return (part == &node || part->m_host == &node) && holds(*part);
    });
}

rkDMXPort* PresentDmxPort(rkBaseNode& node, int32_t number)
{
    rkDMXPort* port = node.GetDmxPort(number);
    // The port counts only while its parent node is not lost. A port of an emptied slot's module
    // has a lost owner, so the result is null.
    const auto* owner = port ? static_cast<const rkBaseNode*>(port->m_parent) : nullptr;
    return owner && owner->m_linkState != LINK_LOST ? port : nullptr;
}
