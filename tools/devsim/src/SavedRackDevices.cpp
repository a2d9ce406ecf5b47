/*
 * Turns each device of a rack saved by PatchDesk into a DeviceState the simulator can play.
 * AddSavedRackDevices walks the saved devices in order and hands each one to MakeState. MakeState
 * looks up the model and starts from MakeDefaultState on the saved IP address. It then lays the
 * saved node, DMX port, switch port and module settings over those defaults through the Take
 * helpers, in that order. Every helper writes into the same state and sets the shared error
 * string, and the first failure ends the chain. Whatever the file leaves out keeps the defaults.
 */
#include "SavedRackDevices.h"

#include "Rack.h"

#include "settings/SettingTexts.h"

#include <algorithm>

namespace devsim {

namespace {

// A module's port numbers carry its slot above the low four bits.
constexpr int kPortsPerSlot = 16;
constexpr uint16_t kSwitchPortsLarge = 18;

// Adds the universe to a base for each protocol to give the 16-bit code a DmxPortConfig holds:
// Art-Net 16 gives 0x0210 and sACN 1 gives 0x0301. Any protocol not listed here gives code 0.
uint16_t UniverseCode(const DmxPortSettings& port)
{
    switch (port.protocol) {
    case DmxPortSettings::PROTOCOL_ARTNET:
        return static_cast<uint16_t>(0x0200 + port.universe);
    case DmxPortSettings::PROTOCOL_SACN:
        return static_cast<uint16_t>(0x0300 + port.universe);
    case DmxPortSettings::PROTOCOL_SHOWNET:
        return static_cast<uint16_t>(port.universe + 255);  // Shownet 1 is 0x0100
    default:
        return 0;
    }
}

DmxPortConfig PortConfig(const DmxPortSettings& port)
{
    return {static_cast<uint8_t>(port.direction), UniverseCode(port), port.options};
}

// A device saved without node settings keeps its defaults. The display mode must fit the one-byte
// code. The lock flag becomes code 2 when locked and 1 when not, so it is never the code 0 that
// leaves the lock unreported.
bool TakeNode(const SavedDevice& device, DeviceState& state, std::string& error)
{
    if (!device.node)
        return true;
    if (device.node->displayMode > 0xFF) {
        error = "display mode " + std::to_string(device.node->displayMode) + " is more than a byte";
        return false;
    }
    state.name = device.node->name;
    state.lockCode = device.node->locked ? 2 : 1;
    state.displayCode = static_cast<uint8_t>(device.node->displayMode);
    return true;
}

bool TakeDmxPorts(const SavedDevice& device, DeviceState& state, std::string& error)
{
    for (const SavedDmxPort& port : device.dmxPorts) {
        // Saved port numbers are offset by the model's portBase: with portBase 1, saved port 3
        // lands in element 2. A number outside the default list is refused rather than growing the
        // list.
        const int index = port.number - state.model->portBase;
        if (index < 0 || index >= static_cast<int>(state.dmxPorts.size())) {
            error = "DMX port number " + std::to_string(port.number) + " is not on a " + state.model->key;
            return false;
        }
        state.dmxPorts[index] = PortConfig(port.settings);
    }
    return true;
}

bool TakeSwitchPorts(const SavedDevice& device, DeviceState& state, std::string& error)
{
    // The highest saved port is found first so that the list can grow before any port is written.
    // A modular switch saved with port 14 grows from 10 to 18 ports, while a port 20 still fails
    // the check below.
    int highest = 0;
    for (const SavedSwitchPort& port : device.switchPorts)
        highest = std::max(highest, static_cast<int>(port.number));
    // The modular switch comes with 10 or 18 ports; a port above 10 tells which.
    if (state.model->kind == ModelKind::ModularSwitch && highest > static_cast<int>(state.switchPorts.size()))
        state.switchPorts.resize(kSwitchPortsLarge);
    for (const SavedSwitchPort& port : device.switchPorts) {
        if (port.number > static_cast<int>(state.switchPorts.size())) {
            error = "switch port " + std::to_string(port.number) + " is not on a " + state.model->key;
            return false;
        }
        const SwitchPortSettings& settings = port.settings;
        // Switch ports count from 1, so port 1 fills element 0.
        state.switchPorts[port.number - 1] = {static_cast<uint8_t>(settings.role), static_cast<uint8_t>(settings.speed),
                                              static_cast<uint16_t>(settings.vlan),
                                              static_cast<uint16_t>(settings.loopPartner)};
    }
    return true;
}

bool TakeModules(const SavedDevice& device, DeviceState& state, std::string& error)
{
    if (!device.modules.empty() && state.model->kind != ModelKind::ModularSwitch) {
        error = "modules belong to the modular switch only";
        return false;
    }
    for (const SavedModule& module : device.modules) {
        // As many ports as the last one the file lists, or its model's count; the ports the
        // file leaves out keep the simulator's defaults.
        const ModelInfo* model = FindModel(static_cast<uint16_t>(module.model));
        // Counts from the low four bits of each listed port. A module listing ports 0x23 and 0x25
        // gets the indexes 3 and 5, so count is 6. A module listing no ports takes its model's
        // dmxPorts, or 0 if the model code is unknown.
        int count = module.dmxPorts.empty() && model ? model->dmxPorts : 0;
        for (const SavedDmxPort& port : module.dmxPorts)
            count = std::max(count, port.number % kPortsPerSlot + 1);
        // The listed ports then overwrite their defaults at the same low-bit index.
        state.modules[module.slot] = DefaultModulePorts(module.slot, count);
        for (const SavedDmxPort& port : module.dmxPorts)
            state.modules[module.slot][port.number % kPortsPerSlot] = PortConfig(port.settings);
    }
    return true;
}

bool MakeState(const SavedDevice& device, DeviceState& state, std::string& error)
{
    const ModelInfo* model = FindModel(static_cast<uint16_t>(device.model));
    if (!model) {
        error = "model code " + std::to_string(device.model) + " is not one the simulator plays";
        return false;
    }
    // The device is played on its saved address, so a missing net block or the address 0 is
    // refused.
    if (!device.net || device.net->ip == 0) {
        error = "no saved IP address to play it on";
        return false;
    }
    // MakeDefaultState also sets state.model, which the Take helpers dereference, so it must run
    // before them.
    state = MakeDefaultState(*model, device.net->ip);
    state.mask = device.net->mask;
    state.dhcp = device.net->dhcp;
    state.deviceId = static_cast<uint16_t>(device.deviceId);
    // A saved MAC equal to a default-constructed HardwareAddress counts as not saved and keeps the
    // address MakeDefaultState chose.
    if (device.mac != HardwareAddress{})
        state.mac = device.mac;
    // The && chain stops at the first helper that fails and leaves that helper's message in error.
    return TakeNode(device, state, error) && TakeDmxPorts(device, state, error) &&
           TakeSwitchPorts(device, state, error) && TakeModules(device, state, error);
}

}  // namespace

bool AddSavedRackDevices(const SavedRack& rack, std::vector<DeviceState>& out, std::string& error)
{
    for (size_t i = 0; i < rack.devices.size(); ++i) {
        DeviceState state;
        // On failure, the devices already appended stay in out. The error gains the device's
        // 1-based position and its saved hardware address.
        if (!MakeState(rack.devices[i], state, error)) {
            error = "device " + std::to_string(i + 1) + " (" + HardwareAddressText(rack.devices[i].mac) + "): " + error;
            return false;
        }
        out.push_back(std::move(state));
    }
    return true;
}

}  // namespace devsim
