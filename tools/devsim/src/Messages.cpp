/*
 * Builds and parses the fixed-layout datagrams of three protocols. For each protocol, a frame
 * builder starts a zero-filled ByteWriter of the message's full size with the header already
 * written. A matching header checker lets ReadOpcode reject foreign datagrams. The Build functions
 * write fields at the offsets in the layout namespaces, and the Parse functions read them back
 * into the structs Device uses. Multi-byte fields are big-endian unless a layout comment or the
 * call says low byte first.
 */
#include "Messages.h"

#include <algorithm>

namespace devsim {

namespace {

namespace tarnet {
// Tarnet header: four magic bytes, then a big-endian version that must equal kVersion, then a
// big-endian opcode.
constexpr uint8_t kMagic[] = {0x00, 0x36, 0x93, 0x16};
constexpr size_t kMagicAt = 0;
constexpr size_t kVersionAt = 4;
constexpr uint16_t kVersion = 0x0001;
constexpr size_t kOpcodeAt = 6;
constexpr size_t kHeaderSize = 8;
}  // namespace tarnet

namespace update {
// Update header: four magic bytes, a big-endian opcode at offset 4, and a word at offset 6 that
// must be zero.
constexpr uint8_t kMagic[] = {'B', '-', 'N', 0};
constexpr size_t kMagicAt = 0;
constexpr size_t kOpcodeAt = 4;
constexpr size_t kZeroAt = 6;
constexpr size_t kHeaderSize = 8;
}  // namespace update

namespace artnet {
// Art-Net header: the zero-terminated ID, followed by a little-endian opcode at offset 8.
constexpr uint8_t kId[] = {'A', 'r', 't', '-', 'N', 'e', 't', 0};
constexpr size_t kIdAt = 0;
constexpr size_t kOpcodeAt = 8;
constexpr size_t kMinSize = 10;
}  // namespace artnet

namespace poll_reply {  // UpdatePollReply
// UpdatePollReply layout: an 18-byte name, a 6-byte MAC at 26, then big-endian device ID, address,
// mask and model. Bytes not named here stay zero.
constexpr size_t kNameAt = 8, kNameSize = 18;
constexpr size_t kMacAt = 26;
constexpr size_t kDeviceIdAt = 32;
constexpr size_t kIpAt = 40;
constexpr size_t kMaskAt = 44;
constexpr size_t kModelAt = 48;
constexpr size_t kSize = 50;
}  // namespace poll_reply

namespace ip_config {  // SetIpConfig
constexpr size_t kDeviceIdAt = 8;
constexpr size_t kModelAt = 10;
constexpr size_t kIpAt = 14;    // low byte first, unlike the poll reply
constexpr size_t kMaskAt = 18;  // low byte first
// All four fields lie within 22 bytes, so a single size check covers every read.
constexpr size_t kMinSize = 22;
}  // namespace ip_config

namespace node {  // NodeStatus and SetNodeSettings
constexpr size_t kNameAt = 8;
constexpr size_t kStatusNameSize = 18;
// The status message has an 18-byte name field, but the settings request reads only 17 bytes of
// name.
constexpr size_t kSettingsNameSize = 17;
constexpr size_t kLockAt = 34;
constexpr size_t kDisplayAt = 35;
constexpr size_t kStatusTextAt = 36, kStatusTextSize = 58;
constexpr size_t kExtra1At = 94;
constexpr size_t kExtra2At = 95;
constexpr size_t kStatusSize = 96;
constexpr size_t kSettingsMinSize = 96;
}  // namespace node

namespace dmx {  // GetDmxPortStatus, SetDmxPort and DmxPortStatus
// The port number is at 8, the direction at 9 and the universe at 12. Options follow at 18 in the
// 22-byte input form and at 160 in the 164-byte output form.
constexpr size_t kPortAt = 8;
constexpr size_t kRequestSize = 10;
constexpr size_t kDirectionAt = 9;
constexpr size_t kEnabledAt = 10;
constexpr size_t kFormAt = 11;
constexpr uint8_t kInputForm = 1, kOutputForm = 2;
constexpr size_t kUniverseAt = 12;
constexpr size_t kInputMarkAt = 14;
constexpr uint8_t kInputMark = 100;
constexpr size_t kInputOptionsAt = 18;
constexpr size_t kInputSize = 22;
constexpr size_t kOutputOptionsAt = 160;
constexpr size_t kOutputSize = 164;
}  // namespace dmx

namespace sw {  // SwitchStatus and SetSwitchSettings
constexpr size_t kNameAt = 8, kNameSize = 18;
constexpr size_t kLockAt = 26;
constexpr size_t kCountAt = 27;
constexpr size_t kDisplayAt = 28;  // low byte first
constexpr size_t kModeAt = 30;     // byte order differs by layout
constexpr size_t kStatusTextAt = 32, kStatusTextSize = 32;
constexpr size_t kOptionAAt = 64;
constexpr size_t kOptionBAt = 65;
constexpr size_t kEntriesAt = 66;
// Used only by the modular layout: each slot's module DMX port count takes one nibble, two slots
// to a byte.
constexpr size_t kModuleTableAt = 1346;
constexpr size_t kEntryRoleAt = 0;
constexpr size_t kEntrySpeedAt = 1;
constexpr size_t kEntryValueAt = 2;  // low byte first: loop partner in role 2, VLAN otherwise

// Entries are 8 bytes long in the 1354-byte modular message and 16 bytes long in the 450-byte
// eight-port one.
size_t EntrySize(SwitchLayout layout) { return layout == SwitchLayout::Modular ? 8 : 16; }
size_t MessageSize(SwitchLayout layout) { return layout == SwitchLayout::Modular ? 1354 : 450; }
}  // namespace sw

namespace poll_answer {  // TarnetPollReply
constexpr size_t kNameAt = 8, kNameSize = 33;
constexpr size_t kIdTensUnitsAt = 41;  // two BCD digits
constexpr size_t kIdHundredsAt = 42;
constexpr size_t kPortCountAt = 43;
constexpr size_t kSize = 44;
// The largest ID the fields can carry: a hundreds byte of 127 plus two decimal digits, which gives
// 12799.
constexpr unsigned kMaxId = 127 * 100 + 99;
}  // namespace poll_answer

namespace art_reply {  // ArtPollReply, as Art-Net 4 lays it out
constexpr size_t kIpAt = 10;
constexpr size_t kPortAt = 14;  // low byte first
constexpr uint16_t kArtNetPort = 0x1936;
constexpr size_t kVersionAt = 16;
constexpr uint16_t kFirmwareVersion = 1;
constexpr size_t kSubSwitchAt = 19;
constexpr size_t kOemAt = 20;
constexpr uint16_t kOemUnknown = 0x00FF;
constexpr size_t kStatus1At = 23;
constexpr uint8_t kStatus1 = 0xE0;  // indicators normal, addresses set over the network
constexpr size_t kEstaAt = 24;      // low byte first
constexpr uint16_t kEstaPrototype = 0x7FF0;
constexpr size_t kShortNameAt = 26, kShortNameSize = 18;
constexpr size_t kLongNameAt = 44, kLongNameSize = 64;
constexpr size_t kReportAt = 108, kReportSize = 64;
constexpr size_t kNumPortsAt = 172;
constexpr size_t kPortTypesAt = 174;
constexpr size_t kGoodInputAt = 178;
constexpr size_t kGoodOutputAt = 182;
constexpr size_t kSwInAt = 186;
constexpr size_t kSwOutAt = 190;
constexpr size_t kMacAt = 201;
constexpr size_t kBindIpAt = 207;
constexpr size_t kBindIndexAt = 211;
constexpr size_t kStatus2At = 212;
// Status2 always sets DHCP capable and 15-bit port addresses, and sets DHCP on only when the
// device is in DHCP mode.
constexpr uint8_t kStatus2DhcpCapable = 0x04, kStatus2DhcpOn = 0x02, kStatus2PortAddress15 = 0x08;
constexpr size_t kSize = 239;
constexpr size_t kMaxPorts = 4;
constexpr uint8_t kTypeOutput = 0x80, kTypeInput = 0x40;
constexpr uint8_t kGoodData = 0x80;
}  // namespace art_reply

// Returns a writer of the full message size with its header already written; the caller fills in
// the rest.
ByteWriter TarnetFrame(size_t size, uint16_t code)
{
    ByteWriter out(size);
    out.WriteBytes(tarnet::kMagicAt, tarnet::kMagic, sizeof tarnet::kMagic);
    out.WriteU16Be(tarnet::kVersionAt, tarnet::kVersion);
    out.WriteU16Be(tarnet::kOpcodeAt, code);
    return out;
}

ByteWriter UpdateFrame(size_t size, uint16_t code)
{
    ByteWriter out(size);
    out.WriteBytes(update::kMagicAt, update::kMagic, sizeof update::kMagic);
    out.WriteU16Be(update::kOpcodeAt, code);
    return out;
}

ByteWriter ArtNetFrame(size_t size, uint16_t code)
{
    ByteWriter out(size);
    out.WriteBytes(artnet::kIdAt, artnet::kId, sizeof artnet::kId);
    out.WriteU16Le(artnet::kOpcodeAt, code);
    return out;
}

// Rejects a datagram that is shorter than the header, carries other magic, has another version, or
// has opcode 0.
std::optional<uint16_t> TarnetOpcode(const ByteReader& in)
{
    uint16_t version = 0, code = 0;
    if (in.Size() < tarnet::kHeaderSize || !in.Matches(tarnet::kMagicAt, tarnet::kMagic, sizeof tarnet::kMagic))
        return std::nullopt;
    if (!in.ReadU16Be(tarnet::kVersionAt, version) || version != tarnet::kVersion)
        return std::nullopt;
    if (!in.ReadU16Be(tarnet::kOpcodeAt, code) || code == 0)
        return std::nullopt;
    return code;
}

// Requires the word at offset 6 to be zero; any opcode value passes, including 0.
std::optional<uint16_t> UpdateOpcode(const ByteReader& in)
{
    uint16_t zero = 1, code = 0;
    if (in.Size() < update::kHeaderSize || !in.Matches(update::kMagicAt, update::kMagic, sizeof update::kMagic))
        return std::nullopt;
    if (!in.ReadU16Be(update::kZeroAt, zero) || zero != 0 || !in.ReadU16Be(update::kOpcodeAt, code))
        return std::nullopt;
    return code;
}

// Needs at least 10 bytes and the exact ID; any opcode value is returned.
std::optional<uint16_t> ArtNetOpcode(const ByteReader& in)
{
    uint16_t code = 0;
    if (in.Size() < artnet::kMinSize || !in.Matches(artnet::kIdAt, artnet::kId, sizeof artnet::kId))
        return std::nullopt;
    if (!in.ReadU16Le(artnet::kOpcodeAt, code))
        return std::nullopt;
    return code;
}

}  // namespace

uint16_t UdpPort(Protocol protocol)
{
    switch (protocol) {
    case Protocol::Update: return 6464;
    case Protocol::Tarnet: return 6517;
    // 6454 is the standard Art-Net UDP port.
    case Protocol::ArtNet: return 6454;
    }
    return 0;
}

const char* ProtocolName(Protocol protocol)
{
    switch (protocol) {
    case Protocol::Update: return "update";
    case Protocol::Tarnet: return "tarnet";
    case Protocol::ArtNet: return "art-net";
    }
    return "?";
}

std::optional<uint16_t> ReadOpcode(Protocol protocol, const ByteReader& in)
{
    switch (protocol) {
    case Protocol::Update: return UpdateOpcode(in);
    case Protocol::Tarnet: return TarnetOpcode(in);
    case Protocol::ArtNet: return ArtNetOpcode(in);
    }
    return std::nullopt;
}

// Writes every field big-endian, unlike SetIpConfig, which carries its address and mask low byte
// first.
Bytes BuildUpdatePollReply(const Identity& identity)
{
    ByteWriter out = UpdateFrame(poll_reply::kSize, opcode::kUpdatePollReply);
    out.WriteText(poll_reply::kNameAt, poll_reply::kNameSize, identity.name);
    out.WriteBytes(poll_reply::kMacAt, identity.mac.data(), identity.mac.size());
    out.WriteU16Be(poll_reply::kDeviceIdAt, identity.deviceId);
    out.WriteU32Be(poll_reply::kIpAt, identity.ip);
    out.WriteU32Be(poll_reply::kMaskAt, identity.mask);
    out.WriteU16Be(poll_reply::kModelAt, identity.model);
    return out.Take();
}

// With at least 22 bytes present, every read succeeds, so their results go unchecked. For example,
// bytes 32 01 A8 C0 at offset 14 read as 0xC0A80132, which is 192.168.1.50.
std::optional<IpConfig> ParseSetIpConfig(const ByteReader& in)
{
    IpConfig config;
    if (in.Size() < ip_config::kMinSize)
        return std::nullopt;
    in.ReadU16Be(ip_config::kDeviceIdAt, config.deviceId);
    in.ReadU16Be(ip_config::kModelAt, config.model);
    in.ReadU32Le(ip_config::kIpAt, config.ip);
    in.ReadU32Le(ip_config::kMaskAt, config.mask);
    return config;
}

Bytes BuildNodeStatus(const NodeSettings& settings, const std::string& statusText)
{
    // The reply opcode is the request opcode with the reply flag set. The name is cut to 18 bytes
    // and the status text to 58.
    ByteWriter out = TarnetFrame(node::kStatusSize, opcode::kGetNodeStatus | opcode::kTarnetReplyFlag);
    out.WriteText(node::kNameAt, node::kStatusNameSize, settings.name);
    out.WriteU8(node::kLockAt, settings.lockCode);
    out.WriteU8(node::kDisplayAt, settings.displayCode);
    out.WriteText(node::kStatusTextAt, node::kStatusTextSize, statusText);
    out.WriteU8(node::kExtra1At, settings.extra1);
    out.WriteU8(node::kExtra2At, settings.extra2);
    return out.Take();
}

std::optional<NodeSettings> ParseSetNodeSettings(const ByteReader& in)
{
    NodeSettings settings;
    // A 96-byte minimum puts every field inside the datagram. The name is read from at most 17
    // bytes and stops at its first zero.
    if (in.Size() < node::kSettingsMinSize)
        return std::nullopt;
    in.ReadText(node::kNameAt, node::kSettingsNameSize, settings.name);
    in.ReadU8(node::kLockAt, settings.lockCode);
    in.ReadU8(node::kDisplayAt, settings.displayCode);
    in.ReadU8(node::kExtra1At, settings.extra1);
    in.ReadU8(node::kExtra2At, settings.extra2);
    return settings;
}

std::optional<uint8_t> ParseGetDmxPortStatus(const ByteReader& in)
{
    uint8_t port = 0;
    // Requires the whole 10-byte request, although only the byte at offset 8 is used.
    if (in.Size() < dmx::kRequestSize || !in.ReadU8(dmx::kPortAt, port))
        return std::nullopt;
    return port;
}

Bytes BuildDmxPortMessage(uint16_t code, uint8_t portNumber, const DmxPortConfig& port)
{
    // Only an input port uses the short form; output and disabled ports share the 164-byte form.
    const bool input = port.direction == kInput;
    ByteWriter out = TarnetFrame(input ? dmx::kInputSize : dmx::kOutputSize, code);
    out.WriteU8(dmx::kPortAt, portNumber);
    out.WriteU8(dmx::kDirectionAt, port.direction);
    // The enabled byte is 0 only for a disabled port.
    out.WriteU8(dmx::kEnabledAt, port.direction == kDisabled ? 0 : 1);
    out.WriteU8(dmx::kFormAt, input ? dmx::kInputForm : dmx::kOutputForm);
    out.WriteU16Be(dmx::kUniverseAt, port.universeCode);
    if (input) {
        out.WriteU8(dmx::kInputMarkAt, dmx::kInputMark);
        out.WriteU32Be(dmx::kInputOptionsAt, port.options);
    } else {
        out.WriteU32Be(dmx::kOutputOptionsAt, port.options);
    }
    return out.Take();
}

std::optional<std::pair<uint8_t, DmxPortConfig>> ParseDmxPortMessage(const ByteReader& in)
{
    uint8_t number = 0;
    DmxPortConfig port;
    // There is no overall size check, because each read checks its own range. A datagram too short
    // for the chosen form therefore fails at the options read.
    if (!in.ReadU8(dmx::kPortAt, number) || !in.ReadU8(dmx::kDirectionAt, port.direction))
        return std::nullopt;
    // The direction decides the form, as the program itself reads port status.
    size_t optionsAt = 0;
    // Any direction other than input, output or disabled makes the message unreadable.
    if (port.direction == kInput)
        optionsAt = dmx::kInputOptionsAt;
    else if (port.direction == kOutput || port.direction == kDisabled)
        optionsAt = dmx::kOutputOptionsAt;
    else
        return std::nullopt;
    if (!in.ReadU16Be(dmx::kUniverseAt, port.universeCode) || !in.ReadU32Be(optionsAt, port.options))
        return std::nullopt;
    return std::make_pair(number, port);
}

Bytes BuildSwitchMessage(SwitchLayout layout, uint16_t code, const SwitchSettings& settings)
{
    const size_t entrySize = sw::EntrySize(layout);
    // Entries that do not fit are dropped, and the count byte reports only those written; the
    // eight-port form holds (450 - 66) / 16 = 24.
    const size_t maxEntries = (sw::MessageSize(layout) - sw::kEntriesAt) / entrySize;
    const size_t count = std::min(settings.ports.size(), maxEntries);
    ByteWriter out = TarnetFrame(sw::MessageSize(layout), code);
    out.WriteText(sw::kNameAt, sw::kNameSize, settings.name);
    out.WriteU8(sw::kLockAt, settings.lockCode);
    out.WriteU8(sw::kCountAt, static_cast<uint8_t>(count));
    out.WriteU16Le(sw::kDisplayAt, settings.displayCode);
    out.WriteText(sw::kStatusTextAt, sw::kStatusTextSize, settings.statusText);
    for (size_t i = 0; i < count; ++i) {
        const SwitchPortConfig& port = settings.ports[i];
        const size_t at = sw::kEntriesAt + i * entrySize;
        out.WriteU8(at + sw::kEntryRoleAt, port.role);
        out.WriteU8(at + sw::kEntrySpeedAt, port.speed);
        // A loop port carries its partner in the value field, and every other role carries its
        // VLAN there.
        out.WriteU16Le(at + sw::kEntryValueAt, port.role == kRoleLoop ? port.loopPartner : port.vlan);
    }
    // The mode's byte order differs: low byte first in the eight-port layout, high byte first in
    // the modular one. Only the modular layout adds the options and the module table.
    if (layout == SwitchLayout::EightPort) {
        out.WriteU16Le(sw::kModeAt, settings.mode);
        return out.Take();
    }
    out.WriteU16Be(sw::kModeAt, settings.mode);
    out.WriteU8(sw::kOptionAAt, settings.optionA);
    out.WriteU8(sw::kOptionBAt, settings.optionB);
    for (int slot = 0; slot < kModuleSlots; ++slot) {
        const size_t at = sw::kModuleTableAt + slot / 2;
        const int shift = (slot % 2) * 4;  // even slots in the low nibble
        // OR-ing with the byte already there keeps the other slot's nibble, and a count above 15
        // loses its high bits. For example, slot 3 with 2 ports puts 2 in the high nibble of byte
        // 1347.
        out.WriteU8(at, static_cast<uint8_t>(out.View()[at] | ((settings.moduleDmxCounts[slot] & 0x0F) << shift)));
    }
    return out.Take();
}

std::optional<SwitchSettings> ParseSwitchMessage(SwitchLayout layout, const ByteReader& in)
{
    SwitchSettings settings;
    uint8_t count = 0;
    // 66 bytes cover every header field, including both option bytes, so those reads cannot fail.
    if (in.Size() < sw::kEntriesAt)
        return std::nullopt;
    in.ReadText(sw::kNameAt, sw::kNameSize, settings.name);
    in.ReadU8(sw::kLockAt, settings.lockCode);
    in.ReadU8(sw::kCountAt, count);
    in.ReadU16Le(sw::kDisplayAt, settings.displayCode);
    in.ReadText(sw::kStatusTextAt, sw::kStatusTextSize, settings.statusText);
    if (layout == SwitchLayout::EightPort) {
        in.ReadU16Le(sw::kModeAt, settings.mode);
    } else {
        in.ReadU16Be(sw::kModeAt, settings.mode);
        in.ReadU8(sw::kOptionAAt, settings.optionA);
        in.ReadU8(sw::kOptionBAt, settings.optionB);
    }
    const size_t entrySize = sw::EntrySize(layout);
    // Never trust the count: take no more entries than the datagram holds.
    const size_t entries = std::min<size_t>(count, (in.Size() - sw::kEntriesAt) / entrySize);
    // Example: a count of 24 in a 200-byte eight-port message yields (200 - 66) / 16 = 8 entries.
    for (size_t i = 0; i < entries; ++i) {
        const size_t at = sw::kEntriesAt + i * entrySize;
        SwitchPortConfig port;
        uint16_t value = 0;
        in.ReadU8(at + sw::kEntryRoleAt, port.role);
        in.ReadU8(at + sw::kEntrySpeedAt, port.speed);
        in.ReadU16Le(at + sw::kEntryValueAt, value);
        (port.role == kRoleLoop ? port.loopPartner : port.vlan) = value;
        settings.ports.push_back(port);
    }
    // Module counts are read only where the datagram reaches the table; slots beyond its end keep
    // the value they were constructed with.
    for (int slot = 0; layout == SwitchLayout::Modular && slot < kModuleSlots; ++slot) {
        uint8_t pair = 0;
        if (in.ReadU8(sw::kModuleTableAt + slot / 2, pair))
            settings.moduleDmxCounts[slot] = (pair >> ((slot % 2) * 4)) & 0x0F;
    }
    return settings;
}

Bytes BuildTarnetPollReply(const std::string& name, unsigned idNumber, uint8_t switchPortCount)
{
    // IDs over 12799 are clamped. For example, 1234 packs tens 3 and units 4 as 0x34, with a
    // hundreds byte of 12.
    const unsigned id = std::min(idNumber, poll_answer::kMaxId);
    const unsigned tens = (id / 10) % 10, units = id % 10;
    ByteWriter out = TarnetFrame(poll_answer::kSize, opcode::kTarnetPollReply);
    out.WriteText(poll_answer::kNameAt, poll_answer::kNameSize, name);
    out.WriteU8(poll_answer::kIdTensUnitsAt, static_cast<uint8_t>(tens << 4 | units));
    out.WriteU8(poll_answer::kIdHundredsAt, static_cast<uint8_t>(id / 100));
    out.WriteU8(poll_answer::kPortCountAt, switchPortCount);
    return out.Take();
}

Bytes BuildArtPollReply(const ArtPollReplyFields& fields)
{
    using namespace art_reply;
    // Fields follow the ArtPollReply layout, and those not written stay zero.
    ByteWriter out = ArtNetFrame(kSize, opcode::kArtPollReply);
    out.WriteU32Be(kIpAt, fields.ip);
    // Written low byte first, so 0x1936 (6454) appears as bytes 36 19.
    out.WriteU16Le(kPortAt, kArtNetPort);
    out.WriteU16Be(kVersionAt, kFirmwareVersion);
    out.WriteU16Be(kOemAt, kOemUnknown);
    out.WriteU8(kStatus1At, kStatus1);
    out.WriteU16Le(kEstaAt, kEstaPrototype);
    out.WriteText(kShortNameAt, kShortNameSize, fields.shortName);
    out.WriteText(kLongNameAt, kLongNameSize, fields.longName);
    out.WriteText(kReportAt, kReportSize, fields.report);
    // At most four ports are described; any others are left out of the reply.
    const size_t count = std::min(fields.ports.size(), kMaxPorts);
    out.WriteU16Be(kNumPortsAt, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const DmxPortConfig& port = fields.ports[i];
        // A universe code with high byte 0x02 is an Art-Net address: its low nibble is the port's
        // universe, and bits 4 to 7 are the sub-net, taken from the first port only. So 0x0213
        // gives universe 3 and sub-switch 1, while other codes report 0.
        const bool artNet = (port.universeCode >> 8) == 0x02;  // other protocols have no Art-Net address
        // Every port advertises both output and input; the good-input or good-output flag shows
        // which direction it is set to.
        out.WriteU8(kPortTypesAt + i, kTypeOutput | kTypeInput);
        out.WriteU8(kGoodInputAt + i, port.direction == kInput ? kGoodData : 0);
        out.WriteU8(kGoodOutputAt + i, port.direction == kOutput ? kGoodData : 0);
        out.WriteU8(kSwInAt + i, artNet ? port.universeCode & 0x0F : 0);
        out.WriteU8(kSwOutAt + i, artNet ? port.universeCode & 0x0F : 0);
        if (i == 0 && artNet)
            out.WriteU8(kSubSwitchAt, (port.universeCode >> 4) & 0x0F);
    }
    out.WriteBytes(kMacAt, fields.mac.data(), fields.mac.size());
    out.WriteU32Be(kBindIpAt, fields.ip);
    // The reply gives bind index 1 and uses the node's own address as the bind IP.
    out.WriteU8(kBindIndexAt, 1);
    out.WriteU8(kStatus2At, kStatus2PortAddress15 | kStatus2DhcpCapable | (fields.dhcp ? kStatus2DhcpOn : 0));
    return out.Take();
}

}  // namespace devsim
