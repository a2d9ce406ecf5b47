/*
 * Turns a received datagram into a Response for one simulated device. Handle reads the opcode for
 * the protocol and looks for a handler that matches the protocol, the opcode and the model's kind.
 * It then applies any scripted faults and calls the member handler, which reads the request, may
 * change m_state and appends the replies it builds. Byte layouts live in the Messages functions;
 * this code only maps state to and from their field structs.
 */
#include "Device.h"

#include "Ipv4.h"

namespace devsim {

namespace {

// Each kind becomes one bit so that a handler can accept several kinds: Node is 1, EightPortSwitch
// 2 and ModularSwitch 4.
constexpr unsigned Bit(ModelKind kind) { return 1u << static_cast<unsigned>(kind); }
constexpr unsigned kNodes = Bit(ModelKind::Node);
constexpr unsigned kSwitches = Bit(ModelKind::EightPortSwitch) | Bit(ModelKind::ModularSwitch);
constexpr unsigned kDmxCarriers = kNodes | Bit(ModelKind::ModularSwitch);
constexpr unsigned kAll = kNodes | kSwitches;

constexpr uint16_t kArtNetUniverseBase = 0x0200;
constexpr int kModulePortStride = 16;  // port number = 16 x (slot + 1) + port on the module

constexpr uint16_t ReplyCode(uint16_t request) { return request | opcode::kTarnetReplyFlag; }

}  // namespace

// One row of the dispatch table. It holds the protocol and opcode it answers, the name used in
// logs and fault lists, the kinds that accept it, and the member to call.
struct Device::Handler {
    Protocol protocol;
    uint16_t code;
    const char* name;
    unsigned kinds;
    void (Device::*apply)(const ByteReader&, Response&);
};

const Device::Handler* Device::FindHandler(Protocol protocol, uint16_t code, ModelKind kind)
{
    static const Handler kHandlers[] = {
        {Protocol::Update, opcode::kUpdatePoll, "UpdatePoll", kAll, &Device::OnUpdatePoll},
        {Protocol::Update, opcode::kSetIpConfig, "SetIpConfig", kAll, &Device::OnSetIpConfig},
        {Protocol::ArtNet, opcode::kArtPoll, "ArtPoll", kNodes, &Device::OnArtPoll},
        {Protocol::Tarnet, opcode::kGetNodeStatus, "GetNodeStatus", kNodes, &Device::OnGetNodeStatus},
        {Protocol::Tarnet, opcode::kSetNodeSettings, "SetNodeSettings", kNodes, &Device::OnSetNodeSettings},
        {Protocol::Tarnet, opcode::kGetDmxPortStatus, "GetDmxPortStatus", kDmxCarriers, &Device::OnGetDmxPortStatus},
        {Protocol::Tarnet, opcode::kSetDmxPort, "SetDmxPort", kDmxCarriers, &Device::OnSetDmxPort},
        {Protocol::Tarnet, opcode::kTarnetPoll, "TarnetPoll", kSwitches, &Device::OnTarnetPoll},
        {Protocol::Tarnet, opcode::kGetSwitchStatus, "GetSwitchStatus", kSwitches, &Device::OnGetSwitchStatus},
        {Protocol::Tarnet, opcode::kSetSwitchSettings, "SetSwitchSettings", kSwitches, &Device::OnSetSwitchSettings},
    };
    // The first matching row wins. A request meant only for other kinds finds no row, so, for
    // example, a switch stays silent on ArtPoll.
    for (const Handler& handler : kHandlers)
        if (handler.protocol == protocol && handler.code == code && (handler.kinds & Bit(kind)))
            return &handler;
    return nullptr;
}

DeviceState MakeDefaultState(const ModelInfo& model, uint32_t ip)
{
    DeviceState state;
    state.model = &model;
    state.modelCode = model.code;
    state.ip = ip;
    state.mask = 0xFFFFFF00;
    state.deviceId = static_cast<uint16_t>(ip & 0xFFFF);
    state.idNumber = static_cast<int>(ip & 0xFF);
    state.name = std::string(model.title) + "-" + std::to_string(ip & 0xFF);
    state.mac = {0x02, 0x00, static_cast<uint8_t>(ip >> 24), static_cast<uint8_t>(ip >> 16),
                 static_cast<uint8_t>(ip >> 8), static_cast<uint8_t>(ip)};
    // DMX port i gets universe code 0x0200 + i. Ports from firstInputOnlyPort onwards start as
    // inputs and the rest as outputs.
    for (int i = 0; i < model.dmxPorts; ++i) {
        const bool inputOnly = model.firstInputOnlyPort >= 0 && i >= model.firstInputOnlyPort;
        state.dmxPorts.push_back({inputOnly ? kInput : kOutput, static_cast<uint16_t>(kArtNetUniverseBase + i), 0});
    }
    // Switch ports are default-constructed, and the module slots stay empty.
    state.switchPorts.resize(model.switchPorts);
    return state;
}

std::string Device::Label() const
{
    return std::string(m_state.model->title) + "@" + FormatIpv4(m_state.ip);
}

Response Device::Handle(Protocol protocol, const ByteReader& in)
{
    // An unreadable header or an unknown opcode returns an empty Response. Its empty request tells
    // the caller the datagram was not for this device.
    const std::optional<uint16_t> code = ReadOpcode(protocol, in);
    if (!code)
        return {};
    const Handler* handler = FindHandler(protocol, *code, m_state.model->kind);
    if (!handler)
        return {};
    Response out;
    out.request = handler->name;
    // Faults are checked only after a handler has matched, so an ignored request still carries its
    // name for logging. Nothing is applied and no reply is built.
    if (m_state.faults.silent || m_state.faults.ignore.count(handler->name)) {
        out.ignored = true;
        return out;
    }
    (this->*handler->apply)(in, out);
    return out;
}

void Device::OnUpdatePoll(const ByteReader&, Response& out)
{
    Identity identity;
    identity.name = m_state.name;
    identity.mac = m_state.mac;
    identity.deviceId = m_state.deviceId;
    // While DHCP mode is on, the reply reports address 0 even though the device keeps answering on
    // its old address.
    identity.ip = m_state.dhcp ? 0 : m_state.ip;
    identity.mask = m_state.mask;
    identity.model = m_state.modelCode;
    out.replies.push_back({"UpdatePollReply", BuildUpdatePollReply(identity)});
}

void Device::OnSetIpConfig(const ByteReader& in, Response& out)
{
    const std::optional<IpConfig> config = ParseSetIpConfig(in);
    // A readable message whose model or device ID differs is meant for another unit that received
    // the same datagram.
    if (!config || config->model != m_state.modelCode || config->deviceId != m_state.deviceId) {
        out.request.clear();  // addressed to another device (or unreadable): not ours to log
        return;
    }
    if (config->ip == 0) {
        // No DHCP server here: the device keeps its address and reports 0 from now on.
        m_state.dhcp = true;
        return;
    }
    m_state.dhcp = false;
    m_state.mask = config->mask;
    // moved is true only when the address itself changed; a change to the mask alone leaves it
    // false.
    out.moved = config->ip != m_state.ip;
    m_state.ip = config->ip;
}

void Device::OnArtPoll(const ByteReader&, Response& out)
{
    ArtPollReplyFields fields;
    fields.ip = m_state.ip;
    fields.shortName = m_state.name;
    // Example of the default long name: LinkRay Robin ID: 23.
    fields.longName = m_state.artLongName.empty()
                          ? "LinkRay " + std::string(m_state.model->title) + " ID: " + std::to_string(m_state.idNumber)
                          : m_state.artLongName;
    // The report keeps a fixed prefix, and only statusText varies.
    fields.report = "#0001 [0000] " + m_state.statusText;
    fields.mac = m_state.mac;
    fields.dhcp = m_state.dhcp;
    fields.ports = m_state.dmxPorts;
    out.replies.push_back({"ArtPollReply", BuildArtPollReply(fields)});
}

NodeSettings Device::CurrentNodeSettings() const
{
    return {m_state.name, m_state.lockCode, m_state.displayCode, m_state.extra1, m_state.extra2};
}

void Device::OnGetNodeStatus(const ByteReader&, Response& out)
{
    out.replies.push_back({"NodeStatus", BuildNodeStatus(CurrentNodeSettings(), m_state.statusText)});
}

void Device::OnSetNodeSettings(const ByteReader& in, Response& out)
{
    const std::optional<NodeSettings> settings = ParseSetNodeSettings(in);
    if (!settings) {
        out.request += " (too short)";
        return;
    }
    // The name is always taken, even when it is empty; extra1 and extra2 are always taken too.
    m_state.name = settings->name;
    // Code 0 means "not given": keep what the device has.
    if (settings->lockCode != 0)
        m_state.lockCode = settings->lockCode;
    if (settings->displayCode != 0)
        m_state.displayCode = settings->displayCode;
    m_state.extra1 = settings->extra1;
    m_state.extra2 = settings->extra2;
}

DmxPortConfig* Device::FindDmxPort(uint8_t number)
{
    if (m_state.model->kind == ModelKind::ModularSwitch) {
        // On the modular switch, the number encodes slot and port. For example, 35 gives slot
        // 35/16 - 1 = 1 and port 3, while numbers below 16 give slot -1 and so return null. Other
        // models count from portBase, so with base 1, number 1 is dmxPorts[0].
        const int slot = number / kModulePortStride - 1;
        const size_t port = number % kModulePortStride;
        if (slot < 0 || slot >= kModuleSlots || port >= m_state.modules[slot].size())
            return nullptr;
        return &m_state.modules[slot][port];
    }
    const int index = number - m_state.model->portBase;
    if (index < 0 || index >= static_cast<int>(m_state.dmxPorts.size()))
        return nullptr;
    return &m_state.dmxPorts[index];
}

void Device::OnGetDmxPortStatus(const ByteReader& in, Response& out)
{
    const std::optional<uint8_t> number = ParseGetDmxPortStatus(in);
    const DmxPortConfig* port = number ? FindDmxPort(*number) : nullptr;
    // Adds the port number to the log name, as in GetDmxPortStatus 3, or adds the reason nothing
    // was answered.
    out.request += number ? " " + std::to_string(*number) : " (too short)";
    if (!port) {
        out.request += number ? " (no such port)" : "";
        return;
    }
    // The port's direction picks the input or output form of the reply.
    out.replies.push_back({"DmxPortStatus", BuildDmxPortMessage(ReplyCode(opcode::kGetDmxPortStatus), *number, *port)});
}

void Device::OnSetDmxPort(const ByteReader& in, Response& out)
{
    // message pairs the port number with the requested configuration, and that configuration
    // replaces the port's settings entirely.
    const auto message = ParseDmxPortMessage(in);
    DmxPortConfig* port = message ? FindDmxPort(message->first) : nullptr;
    out.request += message ? " " + std::to_string(message->first) : " (unreadable)";
    if (!port) {
        out.request += message ? " (no such port)" : "";
        return;
    }
    *port = message->second;
}

void Device::OnTarnetPoll(const ByteReader&, Response& out)
{
    // A negative idNumber is reported as 0, and the port count is cut to one byte.
    const unsigned id = m_state.idNumber < 0 ? 0 : static_cast<unsigned>(m_state.idNumber);
    const auto count = static_cast<uint8_t>(m_state.switchPorts.size());
    out.replies.push_back({"TarnetPollReply", BuildTarnetPollReply(m_state.name, id, count)});
}

SwitchLayout Device::Layout() const
{
    return m_state.model->kind == ModelKind::ModularSwitch ? SwitchLayout::Modular : SwitchLayout::EightPort;
}

SwitchSettings Device::CurrentSwitchSettings() const
{
    SwitchSettings settings;
    settings.name = m_state.name;
    settings.lockCode = m_state.lockCode;
    settings.displayCode = m_state.displayCode;
    settings.mode = m_state.switchMode;
    settings.statusText = m_state.statusText;
    settings.optionA = m_state.optionA;
    settings.optionB = m_state.optionB;
    settings.ports = m_state.switchPorts;
    // Reports every slot's module port count, with zero for an empty slot.
    for (int slot = 0; slot < kModuleSlots; ++slot)
        settings.moduleDmxCounts[slot] = static_cast<uint8_t>(m_state.modules[slot].size());
    return settings;
}

void Device::OnGetSwitchStatus(const ByteReader&, Response& out)
{
    out.replies.push_back(
        {"SwitchStatus", BuildSwitchMessage(Layout(), ReplyCode(opcode::kGetSwitchStatus), CurrentSwitchSettings())});
}

void Device::OnSetSwitchSettings(const ByteReader& in, Response& out)
{
    const std::optional<SwitchSettings> settings = ParseSwitchMessage(Layout(), in);
    if (!settings) {
        out.request += " (too short)";
        return;
    }
    // A lock or display code of zero means "not given", as it does for nodes; the display code is
    // cut to one byte.
    m_state.name = settings->name;
    if (settings->lockCode != 0)
        m_state.lockCode = settings->lockCode;
    if (settings->displayCode != 0)
        m_state.displayCode = static_cast<uint8_t>(settings->displayCode);
    m_state.switchMode = settings->mode;
    // Only the modular layout carries the two option bytes.
    if (Layout() == SwitchLayout::Modular) {
        m_state.optionA = settings->optionA;
        m_state.optionB = settings->optionB;
    }
    // Entries beyond the switch's own ports have nowhere to go.
    for (size_t i = 0; i < settings->ports.size() && i < m_state.switchPorts.size(); ++i) {
        const SwitchPortConfig& requested = settings->ports[i];
        SwitchPortConfig& port = m_state.switchPorts[i];
        port.role = requested.role;
        port.speed = requested.speed;
        // A loop port takes the new partner and keeps its old VLAN; any other role takes the new
        // VLAN and keeps its old partner.
        if (requested.role == kRoleLoop)
            port.loopPartner = requested.loopPartner;
        else
            port.vlan = requested.vlan;
    }
}

}  // namespace devsim
