#include "settings/RackCompare.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace
{
using Item = SettingDifference::Item;

std::string Dotted(uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF);
    return text;
}

std::string TextOf(const std::string& name)
{
    return name;
}

std::string TextOf(bool locked)
{
    return locked ? "Locked" : "Unlocked";
}

std::string TextOf(int32_t number)
{
    return std::to_string(number);
}

std::string TextOf(const NetSettings& net)
{
    return net.dhcp ? "DHCP" : Dotted(net.ip) + " / " + Dotted(net.mask);
}

std::string TextOf(const DmxPortSettings& port)
{
    static const char* const directions[] = {"Disabled", "Input", "Output"};
    static const char* const protocols[] = {"Art-Net", "sACN", "Shownet"};
    const bool knownDirection = port.direction >= 0 && port.direction <= 2;
    const bool knownProtocol = port.protocol >= 0 && port.protocol <= 2;
    return std::string(knownDirection ? directions[port.direction] : "?") + ", " +
           (knownProtocol ? protocols[port.protocol] : "none") + " " +
           std::to_string(port.universe) + ", options " + std::to_string(port.options);
}

std::string TextOf(const SwitchPortSettings& port)
{
    static const char* const roles[] = {"Disabled", "Normal", "Trunk/Loop", "Filter"};
    const bool knownRole = port.role >= 0 && port.role <= 3;
    return std::string(knownRole ? roles[port.role] : "?") + ", speed " +
           std::to_string(port.speed) + ", VLAN " + std::to_string(port.vlan) + ", partner " +
           std::to_string(port.loopPartner);
}

// A value the file lacks is no difference; one the device did not report shows "-".
template <typename Value>
void Compare(std::vector<SettingDifference>& out, Item item, int32_t slot, int32_t number,
             const std::string& setting, const Value* live, const Value* saved)
{
    if (!saved || (live && *live == *saved))
        return;
    out.push_back({item, slot, number, setting, live ? TextOf(*live) : "-", TextOf(*saved)});
}

template <typename Port> const Port* FindPort(const std::vector<Port>& ports, int32_t number)
{
    const auto it = std::find_if(ports.begin(), ports.end(),
                                 [number](const Port& port) { return port.number == number; });
    return it == ports.end() ? nullptr : &*it;
}

const SavedModule* FindModule(const std::vector<SavedModule>& modules, int32_t slot)
{
    const auto it = std::find_if(modules.begin(), modules.end(),
                                 [slot](const SavedModule& module) { return module.slot == slot; });
    return it == modules.end() ? nullptr : &*it;
}

template <typename Member>
const Member* Field(const std::optional<NodeSettings>& node, Member NodeSettings::*member)
{
    return node ? &((*node).*member) : nullptr;
}

std::vector<SettingDifference> DifferencesOf(const SavedDevice& live, const SavedDevice& saved)
{
    std::vector<SettingDifference> out;
    Compare(out, Item::NAME, -1, 0, "Name", Field(live.node, &NodeSettings::name),
            Field(saved.node, &NodeSettings::name));
    Compare(out, Item::LOCK, -1, 0, "Lock", Field(live.node, &NodeSettings::locked),
            Field(saved.node, &NodeSettings::locked));
    Compare(out, Item::DISPLAY, -1, 0, "Display", Field(live.node, &NodeSettings::displayMode),
            Field(saved.node, &NodeSettings::displayMode));
    for (const SavedDmxPort& port : saved.dmxPorts)
    {
        const SavedDmxPort* own = FindPort(live.dmxPorts, port.number);
        Compare(out, Item::DMX_PORT, -1, port.number, "Port " + std::to_string(port.number),
                own ? &own->settings : nullptr, &port.settings);
    }
    for (const SavedSwitchPort& port : saved.switchPorts)
    {
        const SavedSwitchPort* own = FindPort(live.switchPorts, port.number);
        Compare(out, Item::SWITCH_PORT, -1, port.number,
                "Port " + std::to_string(port.number) + " (switch)", own ? &own->settings : nullptr,
                &port.settings);
    }
    for (const SavedModule& module : saved.modules)
    {
        const SavedModule* ownModule = FindModule(live.modules, module.slot);
        for (const SavedDmxPort& port : module.dmxPorts)
        {
            const SavedDmxPort* own =
                ownModule ? FindPort(ownModule->dmxPorts, port.number) : nullptr;
            Compare(out, Item::MODULE_DMX_PORT, module.slot, port.number,
                    "Slot " + std::to_string(module.slot + 1) + " port " +
                        std::to_string(port.number % 16 + 1),
                    own ? &own->settings : nullptr, &port.settings);
        }
    }
    Compare(out, Item::NETWORK, -1, 0, "Network", live.net ? &*live.net : nullptr,
            saved.net ? &*saved.net : nullptr);
    return out;
}

template <typename Port>
void TakePort(std::vector<Port>& ports, const std::vector<Port>& from, int32_t number)
{
    const Port* wanted = FindPort(from, number);
    if (!wanted)
        return;
    const auto it = std::find_if(ports.begin(), ports.end(),
                                 [number](const Port& port) { return port.number == number; });
    if (it == ports.end())
        ports.push_back(*wanted);
    else
        *it = *wanted;
}

void TakeModulePort(SavedDevice& device, const SavedDevice& saved, int32_t slot, int32_t number)
{
    const SavedModule* wanted = FindModule(saved.modules, slot);
    if (!wanted)
        return;
    auto it = std::find_if(device.modules.begin(), device.modules.end(),
                           [slot](const SavedModule& module) { return module.slot == slot; });
    if (it == device.modules.end())
        it = device.modules.insert(device.modules.end(), {slot, wanted->model, {}});
    TakePort(it->dmxPorts, wanted->dmxPorts, number);
}
}  // namespace

RackComparison CompareRacks(const SavedRack& live, const SavedRack& saved,
                            const std::vector<std::pair<int, int>>& assigned)
{
    const int liveCount = static_cast<int>(live.devices.size());
    const int savedCount = static_cast<int>(saved.devices.size());
    std::vector<int> savedOfLive(live.devices.size(), -1);
    std::vector<bool> savedTaken(saved.devices.size(), false);
    for (const auto& [l, s] : assigned)
        if (l >= 0 && l < liveCount && s >= 0 && s < savedCount && savedOfLive[l] < 0 &&
            !savedTaken[s] && live.devices[l].model == saved.devices[s].model)
        {
            savedOfLive[l] = s;
            savedTaken[s] = true;
        }
    for (int l = 0; l < liveCount; ++l)
        for (int s = 0; s < savedCount && savedOfLive[l] < 0; ++s)
            if (!savedTaken[s] && live.devices[l].mac == saved.devices[s].mac)
            {
                savedOfLive[l] = s;
                savedTaken[s] = true;
            }
    RackComparison comparison;
    for (int l = 0; l < liveCount; ++l)
        if (savedOfLive[l] >= 0)
            comparison.devices.push_back(
                {l, savedOfLive[l], DifferencesOf(live.devices[l], saved.devices[savedOfLive[l]])});
    for (int s = 0; s < savedCount; ++s)
        if (!savedTaken[s])
            comparison.devices.push_back({-1, s, {}});
    for (int l = 0; l < liveCount; ++l)
        if (savedOfLive[l] < 0)
            comparison.devices.push_back({l, -1, {}});
    return comparison;
}

SavedDevice WithChosen(const SavedDevice& live, const SavedDevice& saved,
                       const std::vector<SettingDifference>& chosen)
{
    SavedDevice device = live;
    for (const SettingDifference& difference : chosen)
    {
        const bool nodeItem = difference.item == Item::NAME || difference.item == Item::LOCK ||
                              difference.item == Item::DISPLAY;
        if (nodeItem && saved.node && !device.node)
            device.node = saved.node;
        switch (difference.item)
        {
        case Item::NAME:
            if (saved.node)
                device.node->name = saved.node->name;
            break;
        case Item::LOCK:
            if (saved.node)
                device.node->locked = saved.node->locked;
            break;
        case Item::DISPLAY:
            if (saved.node)
                device.node->displayMode = saved.node->displayMode;
            break;
        case Item::NETWORK:
            if (saved.net)
                device.net = saved.net;
            break;
        case Item::DMX_PORT:
            TakePort(device.dmxPorts, saved.dmxPorts, difference.number);
            break;
        case Item::SWITCH_PORT:
            TakePort(device.switchPorts, saved.switchPorts, difference.number);
            break;
        case Item::MODULE_DMX_PORT:
            TakeModulePort(device, saved, difference.slot, difference.number);
            break;
        }
    }
    return device;
}
