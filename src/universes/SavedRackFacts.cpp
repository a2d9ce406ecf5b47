/*
 * Turns a saved rack into the RackFacts the live rack would show, so the report of a file matches
 * the rack's own report. FactsOfSavedRack looks up each device's model, skips unknown models, and
 * appends the device followed by its modules; each module records the index of its host. The model
 * decides which ports are laid out, not the file. Each drawn port is looked up in the saved lists
 * with FindPort, and one the file lacks becomes an unread port with default settings.
 */
#include "universes/SavedRackFacts.h"

#include "settings/ModelFacts.h"
#include "settings/SettingTexts.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace
{
DmxDirection DirectionOf(int32_t direction)
{
    switch (direction)
    {
    case DmxPortSettings::DIRECTION_INPUT:
        return DmxDirection::Input;
    case DmxPortSettings::DIRECTION_OUTPUT:
        return DmxDirection::Output;
    default:
        return DmxDirection::Disabled;
    }
}

DmxProtocol ProtocolOf(int32_t protocol)
{
    switch (protocol)
    {
    case DmxPortSettings::PROTOCOL_ARTNET:
        return DmxProtocol::ArtNet;
    case DmxPortSettings::PROTOCOL_SACN:
        return DmxProtocol::Sacn;
    case DmxPortSettings::PROTOCOL_SHOWNET:
        return DmxProtocol::ShowNet;
    default:
        return DmxProtocol::None;
    }
}

DmxPortFacts DmxFacts(int32_t index, const SavedDmxPort* saved)
{
    // A port missing from the file becomes unread with default DmxPortSettings, so it still gets
    // its row in the reports.
    return DmxPortFactsOf(index, saved != nullptr, saved ? saved->settings : DmxPortSettings{});
}

// count ports from wire number first; a module's indices carry its slot as its wire
// numbers do.
std::vector<DmxPortFacts> DmxPortsFacts(const std::vector<SavedDmxPort>& saved, int32_t first,
                                        int32_t indexOfFirst, int32_t count)
{
    std::vector<DmxPortFacts> ports;
    ports.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        ports.push_back(DmxFacts(indexOfFirst + i, FindPort(saved, first + i)));
    return ports;
}

SwitchPortFacts SwitchFacts(std::string number, const SavedSwitchPort* saved)
{
    const SwitchPortSettings settings = saved ? saved->settings : SwitchPortSettings{};
    // A looped port shows no VLAN but shows its partner. Any other role shows its VLAN and partner
    // 0, which PortRows leaves blank.
    const bool looped = settings.role == SwitchPortSettings::ROLE_LOOP;
    return {std::move(number),
            saved != nullptr,
            RoleText(settings),
            SpeedText(settings.speed),
            looped ? 0 : settings.vlan,
            looped ? settings.loopPartner : 0};
}

// The modular switch draws as many ports as it reported, its last two the SFP cages X1
// and X2; the file holds the count only through the ports it holds.
int32_t ModularPortCount(const std::vector<SavedSwitchPort>& saved)
{
    int32_t highest = 0;
    for (const SavedSwitchPort& port : saved)
        highest = std::max(highest, port.number);
    // Any saved port numbered past the small count means the large variant, and any port at all
    // means the small one. A file with no switch ports gives the modular switch no ports.
    if (highest > MODULAR_SMALL_PORT_COUNT)
        return MODULAR_LARGE_PORT_COUNT;
    return highest > 0 ? MODULAR_SMALL_PORT_COUNT : 0;
}

std::string SwitchPortText(int32_t number, const ModelFacts& model, int32_t count)
{
    // The last MODULAR_SFP_CAGES numbers are cages. For example, with a count of 10 and two cages,
    // the first cage is 9, so ports 9 and 10 show as X1 and X2. Only a model with a large name
    // renames its ports this way.
    const int32_t firstCage = count - MODULAR_SFP_CAGES + 1;
    if (model.largeName && number >= firstCage)
        return "X" + std::to_string(number - firstCage + 1);
    return std::to_string(number);
}

std::vector<SwitchPortFacts> SwitchPortsFacts(const std::vector<SavedSwitchPort>& saved,
                                              const ModelFacts& model, int32_t count)
{
    std::vector<SwitchPortFacts> ports;
    ports.reserve(size_t(count));
    for (int32_t number = 1; number <= count; ++number)
        ports.push_back(
            SwitchFacts(SwitchPortText(number, model, count), FindPort(saved, number)));
    return ports;
}

std::string IdentityText(int32_t model, uint32_t deviceId)
{
    char identity[16];
    // Both parts are masked to 16 bits, so the text is always four hex digits, a dash and four
    // more, which fits the buffer with its terminator. Model 0x12 with id 0x1ABCD gives
    // "0012-ABCD".
    std::snprintf(identity, sizeof identity, "%04X-%04X", unsigned(model) & 0xFFFF,
                  unsigned(deviceId) & 0xFFFF);
    return identity;
}

DeviceFacts DeviceFactsOf(const SavedDevice& device, const ModelFacts& model)
{
    const int32_t switchPorts =
        model.largeName ? ModularPortCount(device.switchPorts) : model.switchPorts;
    DeviceFacts facts;
    facts.name = device.node ? device.node->name : "";
    facts.model = switchPorts == MODULAR_LARGE_PORT_COUNT ? model.largeName : model.name;
    facts.identity = IdentityText(device.model, device.deviceId);
    // A device saved without node data gets an empty name. Without network data it gets the
    // address DottedText writes for 0.
    facts.address = DottedText(device.net ? device.net->ip : 0);
    facts.dmxPorts = DmxPortsFacts(device.dmxPorts, model.firstDmxPort, 0, model.dmxPorts);
    facts.switchPorts = SwitchPortsFacts(device.switchPorts, model, switchPorts);
    return facts;
}

// A module is drawn as a node of its own with nothing but its DMX ports: no name, identity
// or address of its own; its host names it.
DeviceFacts ModuleFactsOf(const SavedModule& module, int host)
{
    const ModelFacts& model = *FindModelFacts(MODULE_MODEL);
    // Slot 0 starts at DMX_PORTS_PER_SLOT and slot 1 at twice that. The index starts at the same
    // number, so the port numbers shown carry the slot as well.
    const int32_t first = DMX_PORTS_PER_SLOT * (module.slot + 1);
    DeviceFacts facts;
    facts.model = model.name;
    facts.identity = IdentityText(0, 0);
    facts.address = DottedText(0);
    facts.dmxPorts = DmxPortsFacts(module.dmxPorts, first, first, model.dmxPorts);
    facts.host = host;
    // Slot 0 becomes "A" and slot 1 "B"; PortText names a module's ports by its host and this
    // letter.
    facts.slot = std::string(1, char('A' + module.slot));
    return facts;
}
} // namespace

DmxPortFacts DmxPortFactsOf(int32_t index, bool read, const DmxPortSettings& settings)
{
    // Only the low four bits of index + 1 are shown: index 0 shows "1", index 15 shows "0" and
    // index 16 shows "1" again. The saved universe is copied unchanged.
    return {std::to_string((index + 1) & 0xF), read, DirectionOf(settings.direction),
            ProtocolOf(settings.protocol), settings.universe};
}

RackFacts FactsOfSavedRack(const SavedRack& rack)
{
    RackFacts facts;
    facts.reserve(rack.devices.size());
    for (const SavedDevice& device : rack.devices)
    {
        const ModelFacts* model = FindModelFacts(device.model);
        if (!model)
            continue;
        facts.push_back(DeviceFactsOf(device, *model));
        // Taken after the push, so it is the device's own index, and the modules pushed next point
        // back to it. The modules of a skipped device are skipped with it.
        const int host = int(facts.size() - 1);
        for (const SavedModule& module : device.modules)
            facts.push_back(ModuleFactsOf(module, host));
    }
    return facts;
}
