// Wire layouts of every message the simulated devices read or write: frames of
// the three protocols, then one builder or parser per message. No sockets here.
#pragma once

#include "ByteCursor.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devsim {

enum class Protocol { Update, Tarnet, ArtNet };
constexpr int kProtocolCount = 3;

uint16_t UdpPort(Protocol protocol);
const char* ProtocolName(Protocol protocol);

namespace opcode {
// Tarnet: a device answers with the request's low byte and 0x80 in the high byte.
constexpr uint16_t kTarnetPoll = 0x0010;
constexpr uint16_t kTarnetPollReply = 0x8011;  // the one reply whose low byte differs from its request
constexpr uint16_t kSetNodeSettings = 0x0020;
constexpr uint16_t kGetNodeStatus = 0x0021;
constexpr uint16_t kSetDmxPort = 0x0030;
constexpr uint16_t kGetDmxPortStatus = 0x0031;
constexpr uint16_t kSetSwitchSettings = 0x0040;
constexpr uint16_t kGetSwitchStatus = 0x0041;
constexpr uint16_t kTarnetReplyFlag = 0x8000;
// Update protocol.
constexpr uint16_t kUpdatePoll = 0x0010;
constexpr uint16_t kUpdatePollReply = 0x0011;
constexpr uint16_t kSetIpConfig = 0x0088;
// Art-Net, as numbers (low byte first on the wire).
constexpr uint16_t kArtPoll = 0x2000;
constexpr uint16_t kArtPollReply = 0x2100;
}  // namespace opcode

// The opcode of a datagram whose frame header is valid for the protocol.
std::optional<uint16_t> ReadOpcode(Protocol protocol, const ByteReader& in);

enum PortDirection : uint8_t { kDisabled = 0, kInput = 1, kOutput = 2 };

struct DmxPortConfig {
    uint8_t direction = kDisabled;
    uint16_t universeCode = 0;
    uint32_t options = 0;
    bool operator==(const DmxPortConfig& o) const
    {
        return direction == o.direction && universeCode == o.universeCode && options == o.options;
    }
};

enum SwitchRole : uint8_t { kRoleDisabled = 0, kRoleNormal = 1, kRoleLoop = 2, kRoleFilter = 3 };

struct SwitchPortConfig {
    uint8_t role = kRoleNormal;
    uint8_t speed = 0;
    uint16_t vlan = 1;
    uint16_t loopPartner = 0;
};

struct NodeSettings {
    std::string name;
    uint8_t lockCode = 1;
    uint8_t displayCode = 1;
    uint8_t extra1 = 0;
    uint8_t extra2 = 0;
};

enum class SwitchLayout { EightPort, Modular };
constexpr int kModuleSlots = 15;

// SwitchStatus and SetSwitchSettings share this layout.
struct SwitchSettings {
    std::string name;
    uint8_t lockCode = 1;
    uint16_t displayCode = 1;
    uint16_t mode = 1;
    std::string statusText;
    uint8_t optionA = 0;
    uint8_t optionB = 0;
    std::vector<SwitchPortConfig> ports;
    std::array<uint8_t, kModuleSlots> moduleDmxCounts{};
};

struct Identity {
    std::string name;
    std::array<uint8_t, 6> mac{};
    uint16_t deviceId = 0;
    uint32_t ip = 0;  // 0 tells the program the device runs DHCP
    uint32_t mask = 0;
    uint16_t model = 0;
};

struct IpConfig {
    uint16_t deviceId = 0;
    uint16_t model = 0;
    uint32_t ip = 0;  // 0: use DHCP
    uint32_t mask = 0;
};

struct ArtPollReplyFields {
    uint32_t ip = 0;
    std::string shortName;
    std::string longName;
    std::string report;
    std::array<uint8_t, 6> mac{};
    bool dhcp = false;
    std::vector<DmxPortConfig> ports;  // at most the first four are described
};

Bytes BuildUpdatePollReply(const Identity& identity);
std::optional<IpConfig> ParseSetIpConfig(const ByteReader& in);

Bytes BuildNodeStatus(const NodeSettings& settings, const std::string& statusText);
std::optional<NodeSettings> ParseSetNodeSettings(const ByteReader& in);

std::optional<uint8_t> ParseGetDmxPortStatus(const ByteReader& in);
// DmxPortStatus and SetDmxPort share one layout; the direction picks the form.
Bytes BuildDmxPortMessage(uint16_t opcode, uint8_t portNumber, const DmxPortConfig& port);
std::optional<std::pair<uint8_t, DmxPortConfig>> ParseDmxPortMessage(const ByteReader& in);

Bytes BuildSwitchMessage(SwitchLayout layout, uint16_t opcode, const SwitchSettings& settings);
std::optional<SwitchSettings> ParseSwitchMessage(SwitchLayout layout, const ByteReader& in);

Bytes BuildTarnetPollReply(const std::string& name, unsigned idNumber, uint8_t switchPortCount);

Bytes BuildArtPollReply(const ArtPollReplyFields& fields);

}  // namespace devsim
