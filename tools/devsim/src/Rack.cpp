/*
 * Loads a rack of simulated devices from a file, either as saved JSON or as plain text with one
 * device per line made of key=value fields. On the text path, LoadRackFile drops '#' comments and
 * blank lines and passes each line to ParseDeviceLine. ParseDeviceLine tokenizes the line, needs
 * model and ip to build a default DeviceState, then sets the modular switch's port and module
 * counts, then applies every field in line order through ApplyField and the small parsers below
 * it. Port keys such as dmxN or swN are looked up in the state being built, so the port counts
 * must be settled before these keys are applied. CheckRack then compares the loaded devices with
 * each other.
 */
#include "Rack.h"

#include "Ipv4.h"
#include "SavedRackDevices.h"

#include "settings/FileText.h"
#include "settings/RackFile.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>

namespace devsim {

namespace {

using Field = std::pair<std::string, std::string>;

// Every name a device can be told to ignore through ignore=A+B. ParseIgnore accepts a name only if
// it matches one of these exactly.
const char* const kRequestNames[] = {"UpdatePoll",    "SetIpConfig",      "ArtPoll",         "GetNodeStatus",
                                     "SetNodeSettings", "GetDmxPortStatus", "SetDmxPort",      "TarnetPoll",
                                     "GetSwitchStatus", "SetSwitchSettings"};

// Always returns at least one part. Empty text gives one empty string, and "a::b" gives "a", "",
// "b", so callers can treat an empty part as an error.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Quotes only toggle whether separators count; the quote marks are dropped and may sit mid-token,
// so name="My Node" becomes the token name=My Node, and "" alone makes an empty token. The line is
// cut into tokens first and checked afterwards, so an unclosed quote fails before any key=value
// check.
bool Tokenize(const std::string& text, std::vector<Field>& fields, std::string& error)
{
    std::vector<std::string> tokens;
    std::string current;
    bool quoted = false, inToken = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inToken = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == ',' || c == '\r')) {
            if (inToken)
                tokens.push_back(current);
            current.clear();
            inToken = false;
        } else {
            current += c;
            inToken = true;
        }
    }
    if (inToken)
        tokens.push_back(current);
    if (quoted) {
        error = "unclosed quote";
        return false;
    }
    for (const std::string& token : tokens) {
        const size_t equals = token.find('=');
        // A token needs a non-empty key but may have an empty value, as in status=.
        if (equals == std::string::npos || equals == 0) {
            error = "field '" + token + "' is not key=value";
            return false;
        }
        fields.emplace_back(token.substr(0, equals), token.substr(equals + 1));
    }
    return true;
}

// Base 0 lets strtoul read "0x12" as 18 and "012" as octal 10, so "08" fails at the '8'. Trailing
// characters are rejected through end, and a leading '-' is refused before strtoul could wrap it
// into a large value.
bool ParseNumber(const std::string& text, unsigned long max, unsigned long& out)
{
    char* end = nullptr;
    if (text.empty() || text[0] == '-')
        return false;
    out = std::strtoul(text.c_str(), &end, 0);
    return *end == '\0' && out <= max;
}

template <typename T>
bool ParseInto(const std::string& text, unsigned long max, T& out)
{
    unsigned long value = 0;
    if (!ParseNumber(text, max, value))
        return false;
    // The range check has already run, so the cast cannot cut off bits as long as max fits in T;
    // bool fields pass max 1.
    out = static_cast<T>(value);
    return true;
}

// A name from the table wins over a number and is not checked against max, so lock=locked gives 2
// while lock=7 goes through the numeric parse.
bool ParseNamed(const std::string& text, const std::map<std::string, unsigned long>& names, unsigned long max,
                uint8_t& out)
{
    const auto found = names.find(text);
    if (found != names.end()) {
        out = static_cast<uint8_t>(found->second);
        return true;
    }
    return ParseInto(text, max, out);
}

bool ParseMac(const std::string& text, std::array<uint8_t, 6>& out)
{
    const std::vector<std::string> parts = Split(text, ':');
    if (parts.size() != out.size())
        return false;
    for (size_t i = 0; i < out.size(); ++i)
        if (!ParseInto(parts[i].empty() ? "x" : "0x" + parts[i], 0xFF, out[i]))
            return false;
    return true;
}

// Adds the scheme's base to a range-checked universe. artnet 0x12 gives 0x0212, sacn 7 gives
// 0x0307, and code takes the raw 16-bit value. An unknown protocol or a missing universe returns
// false.
bool ParseUniverseCode(const std::string& protocol, const std::string& universe, uint16_t& out)
{
    struct Scheme {
        const char* name;
        unsigned long base, min, max;
    };
    // ShowNet's code is universe + 255, so that ShowNet universe 1 is 0x0100.
    static const Scheme kSchemes[] = {
        {"artnet", 0x0200, 0, 0xFF}, {"sacn", 0x0300, 0, 0xFCFF}, {"shownet", 0x00FF, 1, 0x100}, {"code", 0, 0, 0xFFFF}};
    // "none" clears the code and is accepted only without a universe, so out:none is valid and
    // out:none:3 is not.
    if (protocol == "none") {
        out = 0;
        return universe.empty();
    }
    for (const Scheme& scheme : kSchemes) {
        unsigned long value = 0;
        if (protocol == scheme.name && ParseNumber(universe, scheme.max, value) && value >= scheme.min) {
            out = static_cast<uint16_t>(scheme.base + value);
            return true;
        }
    }
    return false;
}

// DIR[:PROTOCOL[:UNIVERSE[:OPTIONS]]], e.g. out:artnet:0x12 or in:sacn:7:0x10
bool ParseDmxPort(const std::string& text, DmxPortConfig& port)
{
    static const std::map<std::string, unsigned long> kDirections = {{"off", kDisabled}, {"in", kInput}, {"out", kOutput}};
    const std::vector<std::string> parts = Split(text, ':');
    // Fields the text leaves out keep their current values, so "out" changes only the direction
    // and keeps the default universe code.
    if (parts.size() > 4 || !ParseNamed(parts[0], kDirections, kOutput, port.direction))
        return false;
    if (parts.size() >= 2 && !ParseUniverseCode(parts[1], parts.size() >= 3 ? parts[2] : "", port.universeCode))
        return false;
    return parts.size() < 4 || ParseInto(parts[3], 0xFFFFFFFF, port.options);
}

// ROLE[:NUMBER[:SPEED]]: normal:VLAN, filter:VLAN, loop:PARTNER, trunk, off
bool ParseSwitchPort(const std::string& text, SwitchPortConfig& port)
{
    // "trunk" and "loop" both map to kRoleLoop. Only the word trunk also clears the partner before
    // a NUMBER part is read.
    static const std::map<std::string, unsigned long> kRoles = {
        {"off", kRoleDisabled}, {"normal", kRoleNormal}, {"trunk", kRoleLoop}, {"loop", kRoleLoop}, {"filter", kRoleFilter}};
    static const std::map<std::string, unsigned long> kSpeeds = {{"auto", 0}, {"10", 1}, {"100", 2}, {"sfp", 3}};
    const std::vector<std::string> parts = Split(text, ':');
    if (parts.size() > 3 || !ParseNamed(parts[0], kRoles, kRoleFilter, port.role))
        return false;
    if (parts[0] == "trunk")
        port.loopPartner = 0;
    // The NUMBER part goes to loopPartner for loop roles and to vlan otherwise. For example loop:3
    // sets partner 3, normal:10:100 sets vlan 10 and speed 2, and an empty part as in filter::sfp
    // keeps the vlan unchanged.
    if (parts.size() >= 2 && !parts[1].empty() &&
        !ParseInto(parts[1], 0xFFFF, port.role == kRoleLoop ? port.loopPartner : port.vlan))
        return false;
    if (parts.size() == 3 && kSpeeds.count(parts[2]))
        port.speed = static_cast<uint8_t>(kSpeeds.at(parts[2]));
    else if (parts.size() == 3 && !ParseInto(parts[2], 3, port.speed))
        return false;
    return true;
}

bool ParseModules(const std::string& text, DeviceState& state)
{
    // Counts fill slots from the first one on. Slots after the last count keep their ports, and an
    // empty count such as in "4//2" fails.
    const std::vector<std::string> counts = Split(text, '/');
    if (counts.size() > state.modules.size())
        return false;
    for (size_t slot = 0; slot < counts.size(); ++slot) {
        unsigned long count = 0;
        if (!ParseNumber(counts[slot], 15, count))
            return false;
        // Replaces the slot's ports instead of resizing them, so any dmxS.P value set earlier is
        // lost. That is why ParseDeviceLine runs this before the field loop.
        state.modules[slot] = DefaultModulePorts(slot, count);
    }
    return true;
}

bool ParseIgnore(const std::string& text, std::set<std::string>& out)
{
    for (const std::string& name : Split(text, '+')) {
        bool known = false;
        for (const char* request : kRequestNames)
            known = known || name == request;
        if (!known)
            return false;
        out.insert(name);
    }
    return true;
}

// dmxN on a node, dmxS.P (module slot S, port P, both from 1) on the modular switch.
DmxPortConfig* FindDmxPortKey(const std::string& suffix, DeviceState& state)
{
    const size_t dot = suffix.find('.');
    unsigned long first = 0, second = 0;
    // On the modular switch "dmx3.2" means modules[2][1]. The port number must exist in that slot,
    // so a slot with 0 ports has no dmx keys. On other models a dotted suffix fails ParseNumber.
    if (state.model->kind == ModelKind::ModularSwitch) {
        if (dot == std::string::npos || !ParseNumber(suffix.substr(0, dot), kModuleSlots, first) ||
            !ParseNumber(suffix.substr(dot + 1), 15, second) || first == 0 || second == 0 ||
            second > state.modules[first - 1].size())
            return nullptr;
        return &state.modules[first - 1][second - 1];
    }
    if (!ParseNumber(suffix, state.dmxPorts.size(), first) || first == 0)
        return nullptr;
    return &state.dmxPorts[first - 1];
}

SwitchPortConfig* FindSwitchPortKey(const std::string& suffix, DeviceState& state)
{
    unsigned long number = 0;
    // Only 1 to the current switch port count is accepted. After switchports=18, keys sw11 to sw18
    // exist wherever they appear on the line.
    if (!ParseNumber(suffix, state.switchPorts.size(), number) || number == 0)
        return nullptr;
    return &state.switchPorts[number - 1];
}

bool ApplyPortField(const Field& field, DeviceState& state)
{
    const std::string& key = field.first;
    if (key.rfind("dmx", 0) == 0) {
        DmxPortConfig* port = FindDmxPortKey(key.substr(3), state);
        return port && ParseDmxPort(field.second, *port);
    }
    if (key.rfind("sw", 0) == 0) {
        SwitchPortConfig* port = FindSwitchPortKey(key.substr(2), state);
        return port && ParseSwitchPort(field.second, *port);
    }
    return false;
}

bool ApplyField(const Field& field, DeviceState& state)
{
    static const std::map<std::string, unsigned long> kLocks = {{"unlocked", 1}, {"locked", 2}};
    static const std::map<std::string, unsigned long> kDisplays = {{"on", 1}, {"5s", 2}, {"1min", 5}};
    const std::string& key = field.first;
    const std::string& value = field.second;
    if (key == "model" || key == "ip" || key == "modules" || key == "switchports")
        return true;  // taken in the first pass
    if (key == "mask") {
        const auto mask = ParseIpv4(value);
        // A bad mask is stored as 0, but the false return makes ParseDeviceLine throw the whole
        // state away.
        state.mask = mask.value_or(0);
        return mask.has_value();
    }
    if (key == "name" || key == "status" || key == "artname") {
        (key == "name" ? state.name : key == "status" ? state.statusText : state.artLongName) = value;
        return true;
    }
    if (key == "mac")
        return ParseMac(value, state.mac);
    if (key == "devid")
        return ParseInto(value, 0xFFFF, state.deviceId);
    // Must be in 0 to 12799.
    if (key == "id")
        return ParseInto(value, 12799, state.idNumber);
    if (key == "dhcp" || key == "silent") {
        bool& flag = key == "dhcp" ? state.dhcp : state.faults.silent;
        return ParseInto(value, 1, flag);
    }
    if (key == "lock")
        return ParseNamed(value, kLocks, 0xFF, state.lockCode);
    if (key == "display")
        return ParseNamed(value, kDisplays, 0xFF, state.displayCode);
    if (key == "extra1" || key == "extra2")
        return ParseInto(value, 0xFF, key == "extra1" ? state.extra1 : state.extra2);
    if (key == "mode")
        return ParseInto(value, 0xFFFF, state.switchMode);
    if (key == "opta" || key == "optb")
        return ParseInto(value, 0xFF, key == "opta" ? state.optionA : state.optionB);
    if (key == "ignore")
        return ParseIgnore(value, state.faults.ignore);
    if (key == "delay")
        return ParseInto(value, 60000, state.faults.delayMs);
    return ApplyPortField(field, state);
}

// Returns the first match, so for a repeated model, ip, modules or switchports key only its first
// value is used.
const std::string* FindValue(const std::vector<Field>& fields, const std::string& key)
{
    for (const Field& field : fields)
        if (field.first == key)
            return &field.second;
    return nullptr;
}

bool ApplyModularFields(const std::vector<Field>& fields, DeviceState& state, std::string& error)
{
    const std::string* ports = FindValue(fields, "switchports");
    const std::string* modules = FindValue(fields, "modules");
    const bool modular = state.model->kind == ModelKind::ModularSwitch;
    if (!modular && (ports || modules)) {
        error = "switchports and modules belong to the modular switch only";
        return false;
    }
    // The text is compared exactly, so "0x12" is rejected even though it equals 18. This also
    // makes the stoul below unable to fail.
    if (ports && *ports != "10" && *ports != "18") {
        error = "switchports must be 10 or 18";
        return false;
    }
    // Ports added by the resize take SwitchPortConfig's defaults: normal role, vlan 1, speed 0 and
    // partner 0.
    if (ports)
        state.switchPorts.resize(std::stoul(*ports));
    if (modules && !ParseModules(*modules, state)) {
        error = "modules must be up to 15 port counts 0-15 separated by '/'";
        return false;
    }
    return true;
}

bool LoadSavedRack(const std::string& path, const std::string& text, std::vector<DeviceState>& out,
                   std::string& error)
{
    const RackFileResult read = ReadRackJson(text);
    if (!read.rack || !AddSavedRackDevices(*read.rack, out, error)) {
        // The message comes from the JSON reader if parsing failed, otherwise from
        // AddSavedRackDevices, with the file path in front of it.
        error = path + ": " + (read.rack ? error : read.error);
        return false;
    }
    return true;
}

}  // namespace

bool ParseDeviceLine(const std::string& text, DeviceState& out, std::string& error)
{
    std::vector<Field> fields;
    if (!Tokenize(text, fields, error))
        return false;
    const std::string* modelText = FindValue(fields, "model");
    const std::string* ipText = FindValue(fields, "ip");
    const ModelInfo* model = modelText ? FindModel(*modelText) : nullptr;
    const std::optional<uint32_t> ip = ipText ? ParseIpv4(*ipText) : std::nullopt;
    // An ip of 0 is refused because elsewhere 0 stands for DHCP; use dhcp=1 to set that instead.
    if (!model || !ip || *ip == 0) {
        error = !model ? "missing or unknown model" : "missing or invalid ip";
        return false;
    }
    DeviceState state = MakeDefaultState(*model, *ip);
    if (!ApplyModularFields(fields, state, error))
        return false;
    for (const Field& field : fields) {
        if (!ApplyField(field, state)) {
            error = "bad value or unknown key in " + field.first + "=" + field.second;
            return false;
        }
    }
    // out is assigned only on success, so a failed line leaves the caller's state untouched.
    out = std::move(state);
    return true;
}

// Slot is counted from 0, so slot 0 with three ports gives 0x0210, 0x0211 and 0x0212. The highest
// case, slot 14 port 15, gives 0x02FF, which is still in the artnet range.
std::vector<DmxPortConfig> DefaultModulePorts(size_t slot, size_t count)
{
    std::vector<DmxPortConfig> ports;
    for (size_t j = 0; j < count; ++j)
        ports.push_back({kOutput, static_cast<uint16_t>(0x0200 + 16 * (slot + 1) + j), 0});
    return ports;
}

bool LoadRackFile(const std::string& path, std::vector<DeviceState>& out, std::string& error)
{
    const FileText file = ReadFileText(path);
    if (!file.text) {
        error = file.error;
        return false;
    }
    const std::string& text = *file.text;
    const size_t first = text.find_first_not_of(" \t\r\n");
    // A file whose first non-blank character is '{' is read as a saved JSON rack instead of as
    // text lines.
    if (first != std::string::npos && text[first] == '{')
        return LoadSavedRack(path, text, out, error);
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // '#' ends the line wherever it appears, even inside quotes, because the cut happens
        // before tokenizing.
        const std::string content = line.substr(0, line.find('#'));
        if (content.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        DeviceState state;
        // Devices from earlier lines stay in out when a later line fails. The error message names
        // the path and the line number, counted from 1.
        if (!ParseDeviceLine(content, state, error)) {
            error = path + ":" + std::to_string(number) + ": " + error;
            return false;
        }
        out.push_back(std::move(state));
    }
    return true;
}

// Checks each pair once, since j runs only below i. A shared ip is reported before a clash of
// model code and device id, and the first clash found ends the check.
bool CheckRack(const std::vector<DeviceState>& devices, std::string& error)
{
    for (size_t i = 0; i < devices.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            const DeviceState& a = devices[i];
            const DeviceState& b = devices[j];
            if (a.ip == b.ip)
                error = "two devices on " + FormatIpv4(a.ip);
            else if (a.modelCode == b.modelCode && a.deviceId == b.deviceId)
                error = "two devices of model " + std::to_string(a.modelCode) + " with device id " +
                        std::to_string(a.deviceId);
            if (!error.empty())
                return false;
        }
    }
    return true;
}

}  // namespace devsim
