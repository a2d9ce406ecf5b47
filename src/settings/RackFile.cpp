#include "settings/RackFile.h"

#include "settings/AtomicFile.h"
#include "settings/FileText.h"
#include "settings/ModelFacts.h"
#include "settings/NameText.h"
#include "settings/SettingTexts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <tuple>
#include <map>
#include <set>
#include <utility>

namespace
{
using Json = nlohmann::ordered_json;

const char FORMAT_NAME[] = "patchdesk-rack";
constexpr int64_t FORMAT_VERSION = 1;
// Additions within a version raise "minor" (absent: 0): keys a reader of an older minor
// does not know, whose absence means what that reader assumes. It skips them; in a file of
// its own minor or older an unknown key is a mistake and refused.
constexpr int64_t FORMAT_MINOR = 0;
constexpr int64_t MAX_MINOR = 0x7FFFFFFF;

// What a device can hold. The unit tests tie each to the constant the program itself uses,
// but sACN, whose universes the standard bounds.
constexpr int64_t MAX_CODE = 0xFFFF;               // model code and device ID: 16 bits each
constexpr int64_t MAX_ARTNET_UNIVERSE = 0xFF;      // above, the code lands in another range
constexpr int64_t MIN_SACN_UNIVERSE = 1;           // the universes sACN defines
constexpr int64_t MAX_SACN_UNIVERSE = 63999;
constexpr int64_t MAX_SHOWNET_UNIVERSE = 0x01FF - 255;  // Shownet 0 would read back as none
constexpr int64_t MODULE_SLOTS = 15;
constexpr int64_t MIN_VLAN = 1;
constexpr int64_t MAX_VLAN = 4094;
// The deepest a saved rack nests: rack, devices, device, modules, module, DMX ports, port.
constexpr int MAX_DEPTH = 7;
// A value quoted in a message is cut to this many bytes.
constexpr size_t MAX_QUOTED_BYTES = 40;

// Enumerations are written as words, so that a diff of two saves reads.
struct Words
{
    std::initializer_list<const char*> words;
    int32_t first;  // the code of the first word
};
const Words DIRECTION_WORDS{{"disabled", "input", "output"}, DmxPortSettings::DIRECTION_DISABLED};
const Words PROTOCOL_WORDS{{"none", "artnet", "sacn", "shownet"}, DmxPortSettings::PROTOCOL_NONE};
const Words ROLE_WORDS{{"disabled", "normal", "loop", "filter"}, SwitchPortSettings::ROLE_DISABLED};
const Words SPEED_WORDS{{"auto", "10", "100", "sfp"}, SwitchPortSettings::SPEED_AUTO};

// An address a device can be given: none of the network's own (0.0.0.0, broadcast,
// loopback, multicast and the reserved block above it).
bool IsDeviceAddress(uint32_t address)
{
    const uint32_t first = address >> 24;
    return address != 0 && first != 127 && first < 224;
}

bool IsMask(uint32_t mask)
{
    return mask != 0 && (~mask & (~mask + 1)) == 0;
}

// Under DHCP a device may not have been given an address yet.
bool IsUnsetUnderDhcp(const NetSettings& net)
{
    return net.dhcp && net.ip == 0 && net.mask == 0;
}

// ---- writing

// A device may report a name no file holds (a control character, more bytes than it
// keeps); the file gets it visibly escaped and cut at a character, so that it reads back.
std::string NameForFile(const std::string& name)
{
    std::string text = VisibleText(name);
    size_t cut = std::min(text.size(), size_t(MAX_NAME_BYTES));
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

Json WordOf(const Words& words, int32_t code)
{
    const int64_t index = int64_t(code) - words.first;
    if (index < 0 || index >= int64_t(words.words.size()))
        return code;  // a code nothing here knows; the reader will refuse it
    return words.words.begin()[index];
}

Json DmxPortsJson(const std::vector<SavedDmxPort>& ports)
{
    Json list = Json::array();
    for (const SavedDmxPort& port : ports)
        list.push_back({{"number", port.number},
                        {"direction", WordOf(DIRECTION_WORDS, port.settings.direction)},
                        {"protocol", WordOf(PROTOCOL_WORDS, port.settings.protocol)},
                        {"universe", port.settings.universe},
                        {"options", port.settings.options}});
    return list;
}

Json SwitchPortsJson(const std::vector<SavedSwitchPort>& ports)
{
    Json list = Json::array();
    for (const SavedSwitchPort& port : ports)
        list.push_back({{"number", port.number},
                        {"role", WordOf(ROLE_WORDS, port.settings.role)},
                        {"speed", WordOf(SPEED_WORDS, port.settings.speed)},
                        {"vlan", port.settings.vlan},
                        {"loopPartner", port.settings.loopPartner}});
    return list;
}

Json DeviceJson(const SavedDevice& device)
{
    Json json{{"model", device.model},
              {"deviceId", device.deviceId},
              {"hardwareAddress", HardwareAddressText(device.mac)}};
    if (device.node)
        json["node"] = {{"name", NameForFile(device.node->name)},
                        {"locked", device.node->locked},
                        {"displayMode", device.node->displayMode}};
    // A device misconfigured to an address or mask no device can have is saved without
    // its network settings, as if not read, rather than in a file that is then refused.
    const bool netFits = device.net && (IsUnsetUnderDhcp(*device.net) ||
                                        (IsDeviceAddress(device.net->ip) && IsMask(device.net->mask)));
    if (netFits)
        json["network"] = {{"address", DottedText(device.net->ip)},
                           {"mask", DottedText(device.net->mask)},
                           {"dhcp", device.net->dhcp}};
    json["dmxPorts"] = DmxPortsJson(device.dmxPorts);
    json["switchPorts"] = SwitchPortsJson(device.switchPorts);
    Json modules = Json::array();
    for (const SavedModule& module : device.modules)
        modules.push_back({{"slot", module.slot},
                           {"model", module.model},
                           {"dmxPorts", DmxPortsJson(module.dmxPorts)}});
    json["modules"] = std::move(modules);
    return json;
}

// ---- reading: every check throws a Refusal that says where and why

// Set while a file of a newer minor version is read (see FORMAT_MINOR).
thread_local bool t_skipUnknownKeys = false;

struct SkippingUnknownKeys
{
    explicit SkippingUnknownKeys(bool skip) { t_skipUnknownKeys = skip; }
    ~SkippingUnknownKeys() { t_skipUnknownKeys = false; }
    SkippingUnknownKeys(const SkippingUnknownKeys&) = delete;
    SkippingUnknownKeys& operator=(const SkippingUnknownKeys&) = delete;
};

struct Refusal
{
    std::string message;
};

[[noreturn]] void Refuse(const std::string& where, const std::string& why)
{
    throw Refusal{where.empty() ? why : where + ": " + why};
}

std::string Quoted(const std::string& key)
{
    return "\"" + key + "\"";
}

// A value of the file as a message quotes it: as JSON, cut short at a character boundary.
std::string Shown(const Json& value)
{
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() <= MAX_QUOTED_BYTES)
        return text;
    size_t cut = MAX_QUOTED_BYTES;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "...";
}

void ExpectObject(const Json& json, std::initializer_list<const char*> keys,
                  const std::string& where, const std::string& what)
{
    if (!json.is_object())
        Refuse(where, what + " must be an object");
    for (const auto& item : json.items())
    {
        bool known = false;
        for (const char* key : keys)
            known = known || item.key() == key;
        if (!known && !t_skipUnknownKeys)
            Refuse(where, "unknown setting " + Shown(Json(item.key())));
    }
}

const Json& Member(const Json& object, const char* key, const std::string& where)
{
    const auto found = object.find(key);
    if (found == object.end())
        Refuse(where, Quoted(key) + " is missing");
    return *found;
}

int64_t Number(const Json& object, const char* key, int64_t min, int64_t max,
               const std::string& where)
{
    const Json& value = Member(object, key, where);
    if (!value.is_number_integer())
        Refuse(where, Quoted(key) + " must be a whole number");
    // A large unsigned number must not wrap into range on the way to int64_t.
    const bool tooLarge = value.is_number_unsigned()
                              ? max < 0 || value.get<uint64_t>() > uint64_t(max)
                              : value.get<int64_t>() > max;
    if (tooLarge || value.get<int64_t>() < min)
    {
        const std::string range = min == max ? "only " + std::to_string(min)
                                             : std::to_string(min) + "-" + std::to_string(max);
        Refuse(where, Quoted(key) + " " + Shown(value) + " is out of range (" + range + ")");
    }
    return value.get<int64_t>();
}

bool Flag(const Json& object, const char* key, const std::string& where)
{
    const Json& value = Member(object, key, where);
    if (!value.is_boolean())
        Refuse(where, Quoted(key) + " must be true or false");
    return value.get<bool>();
}

std::string Text(const Json& object, const char* key, const std::string& where)
{
    const Json& value = Member(object, key, where);
    if (!value.is_string())
        Refuse(where, Quoted(key) + " must be a text");
    return value.get<std::string>();
}

int32_t Word(const Json& object, const char* key, const Words& words, const std::string& where)
{
    const Json& value = Member(object, key, where);
    std::string choices;
    int32_t code = words.first;
    for (const char* word : words.words)
    {
        if (value.is_string() && value.get<std::string>() == word)
            return code;
        choices += (choices.empty() ? "" : ", ") + std::string(word);
        ++code;
    }
    Refuse(where, Quoted(key) + " " + Shown(value) + " is not one of " + choices);
}

const Json& List(const Json& object, const char* key, const std::string& where)
{
    const Json& value = Member(object, key, where);
    if (!value.is_array())
        Refuse(where, Quoted(key) + " must be a list");
    return value;
}

uint32_t Dotted(const Json& object, const char* key, const std::string& where)
{
    const std::optional<uint32_t> address = ParseDotted(Text(object, key, where));
    if (!address)
        Refuse(where, Quoted(key) + " " + Shown(object[key]) + " is not an address like 10.0.0.1");
    return *address;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

HardwareAddress HardwareAddressOf(const Json& object, const std::string& where)
{
    const std::string text = Text(object, "hardwareAddress", where);
    HardwareAddress mac{};
    bool good = text.size() == 3 * mac.size() - 1;
    for (size_t i = 0; good && i < mac.size(); ++i)
    {
        const int high = HexValue(text[3 * i]);
        const int low = HexValue(text[3 * i + 1]);
        good = high >= 0 && low >= 0 && (i + 1 == mac.size() || text[3 * i + 2] == ':');
        mac[i] = good ? uint8_t(high << 4 | low) : 0;
    }
    if (!good)
        Refuse(where, "\"hardwareAddress\" " + Shown(Json(text)) +
                          " is not like 02:4c:52:00:00:0b");
    return mac;
}

NodeSettings NodeOf(const Json& json, const ModelFacts& model, const std::string& where)
{
    ExpectObject(json, {"name", "locked", "displayMode"}, where, "\"node\"");
    NodeSettings node;
    node.name = Text(json, "name", where);
    if (node.name.size() > size_t(MAX_NAME_BYTES))
        Refuse(where, "\"name\" is longer than the " + std::to_string(MAX_NAME_BYTES) +
                          " bytes a device keeps");
    if (!IsPlainText(node.name))
        Refuse(where, "\"name\" " + Quoted(VisibleText(node.name)) +
                          " holds a control character or a noncharacter");
    node.locked = Flag(json, "locked", where);
    node.displayMode = int32_t(Number(json, "displayMode", 0, MaxDisplayMode(model), where));
    return node;
}

NetSettings NetOf(const Json& json, const std::string& where)
{
    ExpectObject(json, {"address", "mask", "dhcp"}, where, "\"network\"");
    NetSettings net;
    net.ip = Dotted(json, "address", where);
    net.mask = Dotted(json, "mask", where);
    net.dhcp = Flag(json, "dhcp", where);
    // Under DHCP a device may not have been given an address yet.
    if (!IsUnsetUnderDhcp(net) && !IsDeviceAddress(net.ip))
        Refuse(where, "\"address\" " + DottedText(net.ip) + " is not one a device can have");
    if (!IsUnsetUnderDhcp(net) && !IsMask(net.mask))
        Refuse(where, "\"mask\" " + DottedText(net.mask) + " is not a subnet mask");
    return net;
}

int64_t MaxUniverse(int32_t protocol)
{
    switch (protocol)
    {
    case DmxPortSettings::PROTOCOL_ARTNET:
        return MAX_ARTNET_UNIVERSE;
    case DmxPortSettings::PROTOCOL_SACN:
        return MAX_SACN_UNIVERSE;
    case DmxPortSettings::PROTOCOL_SHOWNET:
        return MAX_SHOWNET_UNIVERSE;
    default:
        return -1;
    }
}

int64_t MinUniverse(int32_t protocol)
{
    switch (protocol)
    {
    case DmxPortSettings::PROTOCOL_NONE:
        return -1;
    case DmxPortSettings::PROTOCOL_SHOWNET:
        return 1;
    case DmxPortSettings::PROTOCOL_SACN:
        return MIN_SACN_UNIVERSE;
    default:
        return 0;
    }
}

// The ports a model has, by their numbers as on the wire: a node's own from 0 (the Finch's
// from 1), a module's in its slot's block, a switch's from 1.
struct PortsOfModel
{
    const char* model;  // named when it has no ports of the kind
    int64_t min;
    int64_t max;        // below min: none
};

// Each port of a list once, named in messages by its number where it has one.
template <typename Port, typename ReadSettings>
std::vector<Port> PortsOf(const Json& object, const char* key, const std::string& kind,
                          std::initializer_list<const char*> keys, PortsOfModel numbers,
                          const std::string& where, ReadSettings readSettings)
{
    std::vector<Port> ports;
    std::set<int64_t> seen;
    const Json& list = List(object, key, where);
    if (!list.empty() && numbers.max < numbers.min)
        Refuse(where, "a " + std::string(numbers.model) + " has no " + kind + "s");
    for (const Json& json : list)
    {
        const std::string portWhere = where + ", " + kind + " " +
                                      (json.is_object() && json.contains("number")
                                           ? Shown(json["number"])
                                           : std::to_string(ports.size() + 1) + " in the list");
        ExpectObject(json, keys, portWhere, "a " + kind);
        Port port;
        port.number = int32_t(Number(json, "number", numbers.min, numbers.max, portWhere));
        if (!seen.insert(port.number).second)
            Refuse(portWhere, "the port is listed twice");
        port.settings = readSettings(json, port.number, portWhere);
        ports.push_back(port);
    }
    return ports;
}

DmxPortSettings DmxSettingsOf(const Json& json, const std::string& where)
{
    DmxPortSettings settings;
    settings.direction = Word(json, "direction", DIRECTION_WORDS, where);
    settings.protocol = Word(json, "protocol", PROTOCOL_WORDS, where);
    settings.universe = int32_t(Number(json, "universe", MinUniverse(settings.protocol),
                                       MaxUniverse(settings.protocol), where));
    settings.options = uint32_t(Number(json, "options", 0, UINT32_MAX, where));
    return settings;
}

bool InWords(const Words& words, int32_t code)
{
    return code >= words.first && code < words.first + int32_t(words.words.size());
}

// A module's ports: its model's, in its slot's block.
PortsOfModel ModulePorts(int32_t slot)
{
    const ModelFacts& module = *FindModelFacts(MODULE_MODEL);
    const int64_t first = DMX_PORTS_PER_SLOT * (slot + 1);
    return {module.name, first, first + module.dmxPorts - 1};
}

PortsOfModel NodePorts(const ModelFacts& model)
{
    return {model.name, model.firstDmxPort, model.firstDmxPort + model.dmxPorts - 1};
}

int64_t MaxLoopPartner(const ModelFacts& model, const SwitchPortSettings& settings)
{
    return settings.role == SwitchPortSettings::ROLE_LOOP ? MaxSwitchPort(model) : 0;
}
} // namespace

bool DmxPortFitsFile(int32_t model, int32_t index, const DmxPortSettings& settings)
{
    const ModelFacts* facts = FindModelFacts(model);
    return facts && index >= 0 && index < facts->dmxPorts &&
           InWords(DIRECTION_WORDS, settings.direction) &&
           InWords(PROTOCOL_WORDS, settings.protocol) &&
           settings.universe >= MinUniverse(settings.protocol) &&
           settings.universe <= MaxUniverse(settings.protocol) &&
           !(settings.direction == DmxPortSettings::DIRECTION_OUTPUT &&
             IsInputOnlyPort(*facts, index));
}

bool SwitchPortFitsFile(int32_t model, int32_t number, const SwitchPortSettings& settings)
{
    const ModelFacts* facts = FindModelFacts(model);
    return facts && number >= 1 && number <= MaxSwitchPort(*facts) &&
           InWords(ROLE_WORDS, settings.role) && InWords(SPEED_WORDS, settings.speed) &&
           settings.vlan >= MIN_VLAN && settings.vlan <= MAX_VLAN && settings.loopPartner >= 0 &&
           settings.loopPartner <= MaxLoopPartner(*facts, settings) &&
           settings.loopPartner != number;
}

namespace
{
std::vector<SavedDmxPort> DmxPortsOf(const Json& object, const ModelFacts& model,
                                     PortsOfModel numbers, const std::string& where)
{
    return PortsOf<SavedDmxPort>(
        object, "dmxPorts", "DMX port", {"number", "direction", "protocol", "universe", "options"},
        numbers, where,
        [&model, numbers](const Json& json, int32_t number, const std::string& portWhere) {
            const DmxPortSettings settings = DmxSettingsOf(json, portWhere);
            if (settings.direction == DmxPortSettings::DIRECTION_OUTPUT &&
                IsInputOnlyPort(model, int32_t(number - numbers.min)))
                Refuse(portWhere, "\"direction\" \"output\": the port takes DMX in only");
            return settings;
        });
}

std::vector<SavedSwitchPort> SwitchPortsOf(const Json& object, const ModelFacts& model,
                                           const std::string& where)
{
    return PortsOf<SavedSwitchPort>(
        object, "switchPorts", "switch port", {"number", "role", "speed", "vlan", "loopPartner"},
        {model.name, 1, MaxSwitchPort(model)}, where,
        [&model](const Json& json, int32_t number, const std::string& portWhere) {
            SwitchPortSettings settings;
            settings.role = Word(json, "role", ROLE_WORDS, portWhere);
            settings.speed = Word(json, "speed", SPEED_WORDS, portWhere);
            settings.vlan = int32_t(Number(json, "vlan", MIN_VLAN, MAX_VLAN, portWhere));
            // Only a looped port has a partner, on the same switch, and never itself.
            settings.loopPartner = int32_t(
                Number(json, "loopPartner", 0, MaxLoopPartner(model, settings), portWhere));
            if (settings.loopPartner == number)
                Refuse(portWhere, "\"loopPartner\" is the port itself");
            return settings;
        });
}

std::vector<SavedModule> ModulesOf(const Json& object, const ModelFacts& model,
                                   const std::string& where)
{
    std::vector<SavedModule> modules;
    const Json& list = List(object, "modules", where);
    if (!list.empty() && !model.largeName)
        Refuse(where, "a " + std::string(model.name) + " has no module slots");
    for (const Json& json : list)
    {
        const std::string moduleWhere = where + ", module " + std::to_string(modules.size() + 1);
        ExpectObject(json, {"slot", "model", "dmxPorts"}, moduleWhere, "a module");
        SavedModule module;
        module.slot = int32_t(Number(json, "slot", 0, MODULE_SLOTS - 1, moduleWhere));
        if (!modules.empty() && module.slot <= modules.back().slot)
            Refuse(moduleWhere, "\"slot\" " + std::to_string(module.slot) +
                                    " does not follow the slot before it");
        module.model = int32_t(Number(json, "model", MODULE_MODEL, MODULE_MODEL, moduleWhere));
        module.dmxPorts = DmxPortsOf(json, *FindModelFacts(MODULE_MODEL), ModulePorts(module.slot),
                                     moduleWhere);
        modules.push_back(std::move(module));
    }
    return modules;
}

const ModelFacts& ModelOf(const Json& json, const std::string& where)
{
    const int64_t code = Number(json, "model", 0, MAX_CODE, where);
    const ModelFacts* model = FindModelFacts(int32_t(code));
    if (!model)
        Refuse(where, "\"model\" " + std::to_string(code) + " is not a model PatchDesk knows");
    return *model;
}

SavedDevice DeviceOf(const Json& json, const std::string& position)
{
    if (!json.is_object())
        Refuse(position, "a device must be an object");
    SavedDevice device;
    device.mac = HardwareAddressOf(json, position);
    const std::string where = position + " (" + HardwareAddressText(device.mac) + ")";
    ExpectObject(json, {"model", "deviceId", "hardwareAddress", "node", "network", "dmxPorts",
                        "switchPorts", "modules"},
                 where, "a device");
    const ModelFacts& model = ModelOf(json, where);
    device.model = model.model;
    device.deviceId = uint32_t(Number(json, "deviceId", 0, MAX_CODE, where));
    if (json.contains("node"))
        device.node = NodeOf(json["node"], model, where);
    if (json.contains("network"))
        device.net = NetOf(json["network"], where);
    device.dmxPorts = DmxPortsOf(json, model, NodePorts(model), where);
    device.switchPorts = SwitchPortsOf(json, model, where);
    device.modules = ModulesOf(json, model, where);
    return device;
}

SavedRack RackOf(const Json& json)
{
    if (!json.is_object() || !json.contains("format") || json["format"] != FORMAT_NAME)
        Refuse("", "not a saved rack (its format is not \"" + std::string(FORMAT_NAME) + "\")");
    const Json& version = Member(json, "version", "");
    if (version.is_number_unsigned() && version.get<uint64_t>() > uint64_t(FORMAT_VERSION))
        Refuse("", "saved by a newer PatchDesk (format version " + Shown(version) +
                       "; this one reads version " + std::to_string(FORMAT_VERSION) + ")");
    Number(json, "version", FORMAT_VERSION, FORMAT_VERSION, "");
    const int64_t minor = json.contains("minor") ? Number(json, "minor", 0, MAX_MINOR, "") : 0;
    const SkippingUnknownKeys skipping(minor > FORMAT_MINOR);
    ExpectObject(json, {"format", "version", "minor", "devices"}, "", "the rack");
    SavedRack rack;
    std::map<HardwareAddress, size_t> positions;
    for (const Json& device : List(json, "devices", ""))
    {
        const size_t position = rack.devices.size() + 1;
        const std::string where = "device " + std::to_string(position);
        rack.devices.push_back(DeviceOf(device, where));
        const HardwareAddress& mac = rack.devices.back().mac;
        // An all-zero address is one the device did not tell, not an address two can share.
        const auto earlier = positions.emplace(mac, position);
        if (mac != HardwareAddress{} && !earlier.second)
            Refuse(where, "hardware address " + HardwareAddressText(mac) + " is device " +
                              std::to_string(earlier.first->second) + "'s too");
    }
    return rack;
}

// nlohmann keeps the last of two equal keys; a saved rack must not say one thing twice.
// Nesting is limited as it is read: a file of deeply nested lists would otherwise take the
// reader's stack.
Json ParseWithoutDuplicateKeys(const std::string& text)
{
    std::vector<std::set<std::string>> objects;
    const Json::parser_callback_t callback = [&objects](int depth, Json::parse_event_t event,
                                                        Json& parsed) {
        // Refused before the value grows any deeper: everything after parsing recurses.
        const bool opens = event == Json::parse_event_t::object_start ||
                           event == Json::parse_event_t::array_start;
        if (opens && depth >= MAX_DEPTH)
            Refuse("", "not a saved rack: values are nested deeper than in any saved rack");
        if (event == Json::parse_event_t::object_start)
            objects.emplace_back();
        else if (event == Json::parse_event_t::object_end)
            objects.pop_back();
        else if (event == Json::parse_event_t::key &&
                 !objects.back().insert(parsed.get<std::string>()).second)
            Refuse("", "the setting " + Shown(parsed) + " appears twice in one place");
        return true;
    };
    return Json::parse(text, callback);
}
} // namespace

std::string WriteRackJson(const SavedRack& rack)
{
    Json json{{"format", FORMAT_NAME}, {"version", FORMAT_VERSION}};
    // By model, then hardware address: the order the devices answered in changes from one
    // show day to the next, and two saves of one rack must not differ by it.
    std::vector<const SavedDevice*> ordered;
    for (const SavedDevice& device : rack.devices)
        ordered.push_back(&device);
    std::stable_sort(ordered.begin(), ordered.end(), [](const SavedDevice* a, const SavedDevice* b) {
        return std::tie(a->model, a->mac) < std::tie(b->model, b->mac);
    });
    Json devices = Json::array();
    for (const SavedDevice* device : ordered)
        devices.push_back(DeviceJson(*device));
    json["devices"] = std::move(devices);
    // A name that is not valid UTF-8 cannot come from the program; replaced rather than thrown.
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

RackFileResult ReadRackJson(const std::string& text)
{
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return {std::nullopt, "the file is empty"};
    try
    {
        return {RackOf(ParseWithoutDuplicateKeys(text)), ""};
    }
    catch (const Refusal& refusal)
    {
        return {std::nullopt, refusal.message};
    }
    catch (const Json::parse_error& error)
    {
        if (error.byte >= text.size())
            return {std::nullopt, "the file ends early: it is cut off"};
        return {std::nullopt, "not a saved rack: not JSON (at byte " +
                                  std::to_string(error.byte) + ")"};
    }
    catch (const Json::out_of_range&)
    {
        // The parser's one other refusal: a number no double holds, such as 1e999.
        return {std::nullopt, "not a saved rack: a number in it is too large"};
    }
    catch (const Json::exception& error)
    {
        return {std::nullopt, std::string("not a saved rack: ") + error.what()};
    }
}

std::string SaveRackFile(const std::string& path, const SavedRack& rack)
{
    return WriteFileAtomically(path, WriteRackJson(rack));
}

RackFileResult ReadRackFile(const std::string& path)
{
    const FileText file = ReadFileText(path);
    if (!file.text)
        return {std::nullopt, file.error};
    RackFileResult result = ReadRackJson(*file.text);
    if (!result.rack)
        result.error = path + ": " + result.error;
    return result;
}
