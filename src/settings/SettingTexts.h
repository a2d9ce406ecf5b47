#pragma once
// Settings as a user reads them, in the words the rack and the dialogs use: the saved rack
// names devices with them and the comparison shows values with them.

#include "settings/DeviceSettings.h"
#include "settings/SavedRack.h"

#include <cstdint>
#include <optional>
#include <string>

// 02:4c:52:00:00:0b
std::string HardwareAddressText(const HardwareAddress& mac);
// 10.99.0.11, from a host-order address.
std::string DottedText(uint32_t address);
// Four decimal numbers 0-255 with dots and nothing else; host order.
std::optional<uint32_t> ParseDotted(const std::string& text);

// As the rack writes it on the port: A 1-F, S 7, N 3; empty without a protocol.
std::string UniverseText(int32_t protocol, int32_t universe);
// "Output, Art-Net A 0-1", "Disabled, sACN S 7", "Input, none",
// "Input, sACN S 7, options 0x00000010".
std::string DmxPortText(const DmxPortSettings& port);
// "Normal", "Trunk", "Loop 3", "Filter", "Disabled".
std::string RoleText(const SwitchPortSettings& port);
// "Auto", "10", "100", "SFP".
std::string SpeedText(int32_t speed);
// "Normal, VLAN 10, Auto", "Loop 3, 100", "Trunk, SFP".
std::string SwitchPortText(const SwitchPortSettings& port);
// "Always On", "5 Sec", "1 Min"; another code as "Mode N".
std::string DisplayText(int32_t displayMode);
// "Locked" or "Unlocked".
std::string LockText(bool locked);
// "DHCP", or "10.99.0.11 / 255.255.255.0".
std::string NetworkText(const NetSettings& net);
