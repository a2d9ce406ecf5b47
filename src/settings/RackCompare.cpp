/*
 * Compares a live rack with a saved one and builds the device that is written when the user takes
 * saved values. CompareRacks first pairs devices through Match, using hand-picked pairs and then
 * hardware addresses, and runs DeviceDifferences on each pair. DeviceDifferences walks the saved
 * device's node fields, network, DMX ports, switch ports and module ports through Note, giving one
 * SettingDifference for each saved value the live device lacks or holds differently. Each
 * difference carries an item, slot and number, which Take, SameItem and KeyOf use to find the same
 * setting again.
 */
#include "settings/RackCompare.h"

#include "settings/ModelFacts.h"
#include "settings/SettingTexts.h"

#include <algorithm>
#include <map>

namespace
{
using Difference = SettingDifference;

// Shown as the device's value when the live device did not report the setting.
const char NOT_READ[] = "-";

std::string DmxPortSetting(int32_t model, int32_t number)
{
    // Numbers DMX ports from 1 for the user, whatever the wire base. For the model counting from
    // 1, wire number 1 shows as Port 1; for the others, wire number 0 does.
    return "Port " + std::to_string(number - FirstDmxPort(model) + 1) + " (DMX)";
}

// Module slots are lettered as the port dialog titles them: slot 0 is A.
std::string ModulePortSetting(int32_t slot, int32_t number)
{
    // For slot 2, wire number 16 x 3 + 5 = 53 reads as Port C-6 (DMX), because 53 % 16 recovers
    // index 5 within the slot.
    return "Port " + std::string(1, char('A' + slot)) + "-" +
           std::to_string(number % DMX_PORTS_PER_SLOT + 1) + " (DMX)";
}

// What a switch port sends: a looped port's value is its partner, any other's its VLAN.
bool SameSwitchPort(const SwitchPortSettings& a, const SwitchPortSettings& b)
{
    // Role and speed must always match. Only a looped port's partner, or only another role's VLAN,
    // is compared, so a VLAN left on a looped port is never a difference.
    const bool looped = a.role == SwitchPortSettings::ROLE_LOOP;
    return a.role == b.role && a.speed == b.speed &&
           (looped ? a.loopPartner == b.loopPartner : a.vlan == b.vlan);
}

bool SameNet(const NetSettings& a, const NetSettings& b)
{
    // With DHCP the network gives the address: the one held when saved is not a setting.
    return a.dhcp && b.dhcp ? true : a == b;
}

const SavedModule* FindModule(const std::vector<SavedModule>& modules, int32_t slot)
{
    for (const SavedModule& module : modules)
        if (module.slot == slot)
            return &module;
    return nullptr;
}

// Appends a difference when the file holds a value and the device holds another or none.
template <typename Value, typename Same, typename Text>
void Note(std::vector<Difference>& out, Difference where, const Value* onDevice,
          const Value* inFile, Same same, Text text)
{
    // A setting absent from the file yields nothing. One absent from the device always differs and
    // shows NOT_READ.
    if (!inFile || (onDevice && same(*onDevice, *inFile)))
        return;
    where.onDevice = onDevice ? text(*onDevice) : NOT_READ;
    where.inFile = text(*inFile);
    out.push_back(std::move(where));
}

template <typename Field>
const Field* NodeField(const std::optional<NodeSettings>& node, Field NodeSettings::*field)
{
    // Null when the node was not read, so Note treats every node field as unreported at once.
    return node ? &(*node.*field) : nullptr;
}

void NoteNode(std::vector<Difference>& out, const SavedDevice& live, const SavedDevice& saved)
{
    const auto equal = [](const auto& a, const auto& b) { return a == b; };
    Note(out, {Difference::NAME, -1, 0, "Name", "", ""}, NodeField(live.node, &NodeSettings::name),
         NodeField(saved.node, &NodeSettings::name), equal,
         [](const std::string& name) { return name; });
    Note(out, {Difference::LOCK, -1, 0, "Lock", "", ""},
         NodeField(live.node, &NodeSettings::locked), NodeField(saved.node, &NodeSettings::locked),
         equal, LockText);
    // Display mode 0: the model has no display setting.
    if (saved.node && saved.node->displayMode != 0)
        Note(out, {Difference::DISPLAY, -1, 0, "Display", "", ""},
             NodeField(live.node, &NodeSettings::displayMode),
             NodeField(saved.node, &NodeSettings::displayMode), equal, DisplayText);
    // The optional's contents are passed as a pointer that is null when absent, so Note's absence
    // rules cover the network too.
    Note(out, {Difference::NETWORK, -1, 0, "Network", "", ""}, live.net ? &*live.net : nullptr,
         saved.net ? &*saved.net : nullptr, SameNet, NetworkText);
}

void NoteDmxPorts(std::vector<Difference>& out, Difference where,
                  const std::vector<SavedDmxPort>& live, const std::vector<SavedDmxPort>& saved,
                  int32_t model)
{
    // Only ports the file holds are walked, so a live port with no saved counterpart never
    // appears. The same where is reused: number and setting are set for each port, while item and
    // slot carry through.
    for (const SavedDmxPort& port : saved)
    {
        where.number = port.number;
        where.setting = where.item == Difference::MODULE_DMX_PORT
                            ? ModulePortSetting(where.slot, port.number)
                            : DmxPortSetting(model, port.number);
        const SavedDmxPort* onDevice = FindPort(live, port.number);
        Note(out, where, onDevice ? &onDevice->settings : nullptr, &port.settings,
             [](const DmxPortSettings& a, const DmxPortSettings& b) { return a == b; },
             DmxPortText);
    }
}

template <typename Value, typename Same>
bool SameOrBothAbsent(const Value* a, const Value* b, Same same)
{
    // Two nulls compare equal through a == b; exactly one null differs.
    return a && b ? same(*a, *b) : a == b;
}

template <typename Field>
bool SameNodeField(const SavedDevice& a, const SavedDevice& b, Field NodeSettings::*field)
{
    return SameOrBothAbsent(NodeField(a.node, field), NodeField(b.node, field),
                            [](const Field& x, const Field& y) { return x == y; });
}

const SavedDmxPort* ModulePortOf(const SavedDevice& device, int32_t slot, int32_t number)
{
    const SavedModule* module = FindModule(device.modules, slot);
    return module ? FindPort(module->dmxPorts, number) : nullptr;
}

template <typename Port>
bool SamePort(const Port* a, const Port* b)
{
    return SameOrBothAbsent(a, b,
                            [](const Port& x, const Port& y) { return x.settings == y.settings; });
}

void AddPartnerOf(std::vector<int32_t>& partners, const SavedDevice& device, int32_t number)
{
    const SavedSwitchPort* port = FindPort(device.switchPorts, number);
    // A partner is added only for a looped port whose partner is above 0, is not the port itself
    // and is not yet listed. The two calls in LoopPartners therefore give at most two numbers, the
    // live one first.
    if (port && port->settings.role == SwitchPortSettings::ROLE_LOOP &&
        port->settings.loopPartner > 0 && port->settings.loopPartner != number &&
        std::find(partners.begin(), partners.end(), port->settings.loopPartner) == partners.end())
        partners.push_back(port->settings.loopPartner);
}
} // namespace

std::vector<Difference> DeviceDifferences(const SavedDevice& live, const SavedDevice& saved)
{
    std::vector<Difference> out;
    NoteNode(out, live, saved);
    // The order of these calls fixes the list's order: node items, then the device's own DMX
    // ports, then switch ports, then module ports by saved module.
    NoteDmxPorts(out, {Difference::DMX_PORT, -1, 0, "", "", ""}, live.dmxPorts, saved.dmxPorts,
                 saved.model);
    for (const SavedSwitchPort& port : saved.switchPorts)
    {
        const SavedSwitchPort* onDevice = FindPort(live.switchPorts, port.number);
        Note(out,
             {Difference::SWITCH_PORT, -1, port.number,
              "Port " + std::to_string(port.number) + " (switch)", "", ""},
             onDevice ? &onDevice->settings : nullptr, &port.settings, SameSwitchPort,
             SwitchPortText);
    }
    for (const SavedModule& module : saved.modules)
    {
        // When the live device has no module in the slot, its ports are compared with an empty
        // list, so every saved port of that module differs and shows NOT_READ.
        static const std::vector<SavedDmxPort> none;
        const SavedModule* onDevice = FindModule(live.modules, module.slot);
        NoteDmxPorts(out, {Difference::MODULE_DMX_PORT, module.slot, 0, "", "", ""},
                     onDevice ? onDevice->dmxPorts : none, module.dmxPorts, module.model);
    }
    return out;
}

namespace
{
// live index -> saved index, -1 for none; hand assignments first, then hardware addresses.
std::vector<int> Match(const SavedRack& live, const SavedRack& saved,
                       const std::vector<std::pair<int, int>>& assigned)
{
    const int liveCount = int(live.devices.size());
    const int savedCount = int(saved.devices.size());
    std::vector<int> savedOf(live.devices.size(), -1);
    std::vector<bool> taken(saved.devices.size(), false);
    for (const auto& [l, s] : assigned)
    {
        // A hand pair is skipped if an index is out of range, either side is already used, or the
        // models differ. The first valid pair for a device wins.
        if (l < 0 || l >= liveCount || s < 0 || s >= savedCount || savedOf[l] >= 0 || taken[s] ||
            live.devices[l].model != saved.devices[s].model)
            continue;
        savedOf[l] = s;
        taken[s] = true;
    }
    std::map<HardwareAddress, int> byAddress;
    // Saved devices with an all-zero address never enter the map, so a live device with an
    // all-zero address matches nothing here. Walking backwards lets lower indexes overwrite higher
    // ones.
    for (int s = savedCount - 1; s >= 0; --s)
        if (!taken[s] && saved.devices[s].mac != HardwareAddress{})
            byAddress[saved.devices[s].mac] = s;  // the first of equal addresses wins
    for (int l = 0; l < liveCount; ++l)
    {
        const auto found = byAddress.find(live.devices[l].mac);
        if (savedOf[l] >= 0 || found == byAddress.end())
            continue;
        savedOf[l] = found->second;
        taken[found->second] = true;
        // Erasing the entry keeps a second live device with the same address from taking the same
        // saved device; that device stays unmatched.
        byAddress.erase(found);
    }
    return savedOf;
}

template <typename Port, typename Settings>
void SetPort(std::vector<Port>& ports, int32_t number, const Settings& settings)
{
    // Relies on ports being sorted by number. The first port numbered at or above the target is
    // either the one to overwrite or the place to insert before: with ports 1 and 4, number 3 goes
    // between them.
    const auto at = std::find_if(ports.begin(), ports.end(),
                                 [number](const Port& port) { return port.number >= number; });
    if (at != ports.end() && at->number == number)
        at->settings = settings;
    else
        ports.insert(at, Port{number, settings});
}

void TakeModulePort(SavedDevice& device, const SavedDevice& saved, const Difference& difference)
{
    const SavedModule* savedModule = FindModule(saved.modules, difference.slot);
    const SavedDmxPort* port =
        savedModule ? FindPort(savedModule->dmxPorts, difference.number) : nullptr;
    // Nothing changes when the saved device lacks the module or the port.
    if (!port)
        return;
    auto module = std::find_if(device.modules.begin(), device.modules.end(),
                               [&](const SavedModule& m) { return m.slot >= difference.slot; });
    // Modules are kept sorted by slot in the same way. A slot missing on the live device gets the
    // saved slot and model with no ports, then receives only the chosen port.
    if (module == device.modules.end() || module->slot != difference.slot)
        module = device.modules.insert(module, {savedModule->slot, savedModule->model, {}});
    SetPort(module->dmxPorts, port->number, port->settings);
}

NodeSettings& NodeToChange(SavedDevice& device, const NodeSettings& saved)
{
    // Copying the whole saved node means that taking only the name also brings the saved lock and
    // display mode.
    if (!device.node)
        device.node = saved;  // nothing read of the node to keep
    return *device.node;
}

void Take(SavedDevice& device, const SavedDevice& saved, const Difference& difference)
{
    // Each case reads the value from saved by item and number, not from the difference's texts, so
    // a difference the saved device does not hold changes nothing.
    switch (difference.item)
    {
    case Difference::NAME:
        if (saved.node)
            NodeToChange(device, *saved.node).name = saved.node->name;
        return;
    case Difference::LOCK:
        if (saved.node)
            NodeToChange(device, *saved.node).locked = saved.node->locked;
        return;
    case Difference::DISPLAY:
        if (saved.node)
            NodeToChange(device, *saved.node).displayMode = saved.node->displayMode;
        return;
    case Difference::NETWORK:
        // Address, mask and DHCP flag are taken together.
        if (saved.net)
            device.net = saved.net;
        return;
    case Difference::DMX_PORT:
        if (const SavedDmxPort* port = FindPort(saved.dmxPorts, difference.number))
            SetPort(device.dmxPorts, port->number, port->settings);
        return;
    case Difference::SWITCH_PORT:
        if (const SavedSwitchPort* port = FindPort(saved.switchPorts, difference.number))
            SetPort(device.switchPorts, port->number, port->settings);
        return;
    case Difference::MODULE_DMX_PORT:
        TakeModulePort(device, saved, difference);
        return;
    }
}
} // namespace

RackComparison CompareRacks(const SavedRack& live, const SavedRack& saved,
                            const std::vector<std::pair<int, int>>& assigned)
{
    const std::vector<int> savedOf = Match(live, saved, assigned);
    std::vector<bool> matched(saved.devices.size(), false);
    RackComparison comparison;
    // Matched pairs come out in live order. matched records which saved devices are used, so the
    // next loop can list the rest.
    for (size_t l = 0; l < savedOf.size(); ++l)
    {
        if (savedOf[l] < 0)
            continue;
        matched[savedOf[l]] = true;
        comparison.devices.push_back(
            {int(l), savedOf[l], DeviceDifferences(live.devices[l], saved.devices[savedOf[l]])});
    }
    for (size_t s = 0; s < matched.size(); ++s)
        if (!matched[s])
            comparison.devices.push_back({-1, int(s), {}});
    for (size_t l = 0; l < savedOf.size(); ++l)
        if (savedOf[l] < 0)
            comparison.devices.push_back({int(l), -1, {}});
    return comparison;
}

SavedDevice WithChosen(const SavedDevice& live, const SavedDevice& saved,
                       const std::vector<SettingDifference>& chosen)
{
    SavedDevice device = live;
    // Differences are applied in order to a copy of the live device; a later one for the same item
    // overwrites an earlier one.
    for (const SettingDifference& difference : chosen)
        Take(device, saved, difference);
    return device;
}

bool SameItem(const SavedDevice& a, const SavedDevice& b, const SettingDifference& item)
{
    switch (item.item)
    {
    case Difference::NAME:
        return SameNodeField(a, b, &NodeSettings::name);
    case Difference::LOCK:
        return SameNodeField(a, b, &NodeSettings::locked);
    case Difference::DISPLAY:
        return SameNodeField(a, b, &NodeSettings::displayMode);
    case Difference::NETWORK:
        // Compares the whole optionals. Unlike SameNet, two DHCP settings with different addresses
        // differ here.
        return a.net == b.net;
    case Difference::DMX_PORT:
        return SamePort(FindPort(a.dmxPorts, item.number), FindPort(b.dmxPorts, item.number));
    case Difference::SWITCH_PORT:
        return SamePort(FindPort(a.switchPorts, item.number), FindPort(b.switchPorts, item.number));
    case Difference::MODULE_DMX_PORT:
        return SamePort(ModulePortOf(a, item.slot, item.number),
                        ModulePortOf(b, item.slot, item.number));
    }
    // Reached only for an item value outside the enumeration.
    return false;
}

bool MovesAddress(const SavedDevice& live, const SavedDevice& saved)
{
    // When either side is missing, the device moves only if the file has network settings, that
    // is, when the live ones were not read.
    if (!live.net || !saved.net)
        return saved.net.has_value();
    if (live.net->dhcp != saved.net->dhcp)
        return true;
    // Both static: only a change of address moves the device, and the mask is ignored. Both under
    // DHCP: it never moves.
    return !saved.net->dhcp && live.net->ip != saved.net->ip;
}

std::vector<int32_t> LoopPartners(const SavedDevice& live, const SavedDevice& saved,
                                  int32_t number)
{
    std::vector<int32_t> partners;
    AddPartnerOf(partners, live, number);
    AddPartnerOf(partners, saved, number);
    return partners;
}

DeviceIdentity IdentityOf(const SavedDevice& device)
{
    // With a nonzero address, the model and ID are zeroed so the address alone identifies the
    // device. With an all-zero address, the model and device ID tell devices apart.
    if (device.mac != HardwareAddress{})
        return {device.mac, 0, 0};
    return {device.mac, device.model, device.deviceId};
}

ItemKey KeyOf(const SettingDifference& difference)
{
    // The setting and value texts are left out, so a key still finds its item after the values
    // change.
    return {difference.item, difference.slot, difference.number};
}
