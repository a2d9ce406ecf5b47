/*
 * Turns saved device settings into short display texts, and parses dotted IPv4 addresses back into
 * numbers. DmxPortText builds on the direction, protocol and universe texts, and SwitchPortText
 * builds on the role and speed texts. Any code without its own case falls to a default text, such
 * as "Disabled", "none", "Auto" or "Mode n".
 */
#include "settings/SettingTexts.h"

#include <cstdio>

namespace
{
std::string DirectionText(int32_t direction)
{
    switch (direction)
    {
    case DmxPortSettings::DIRECTION_INPUT:
        return "Input";
    case DmxPortSettings::DIRECTION_OUTPUT:
        return "Output";
    default:
        return "Disabled";
    }
}

std::string ProtocolText(int32_t protocol)
{
    switch (protocol)
    {
    case DmxPortSettings::PROTOCOL_ARTNET:
        return "Art-Net";
    case DmxPortSettings::PROTOCOL_SACN:
        return "sACN";
    case DmxPortSettings::PROTOCOL_SHOWNET:
        return "Shownet";
    default:
        return "none";
    }
}
} // namespace

std::string RoleText(const SwitchPortSettings& port)
{
    switch (port.role)
    {
    case SwitchPortSettings::ROLE_NORMAL:
        return "Normal";
    case SwitchPortSettings::ROLE_LOOP:
        // A loop port with partner 0 reads "Trunk"; with partner 3 it reads "Loop 3".
        return port.loopPartner != 0 ? "Loop " + std::to_string(port.loopPartner) : "Trunk";
    case SwitchPortSettings::ROLE_FILTER:
        return "Filter";
    default:
        return "Disabled";
    }
}

std::string SpeedText(int32_t speed)
{
    switch (speed)
    {
    case SwitchPortSettings::SPEED_10:
        return "10";
    case SwitchPortSettings::SPEED_100:
        return "100";
    case SwitchPortSettings::SPEED_SFP:
        return "SFP";
    default:
        return "Auto";
    }
}

std::string HardwareAddressText(const HardwareAddress& mac)
{
    // Six two-digit fields and five colons fill 17 characters, plus the terminator.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

std::string DottedText(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::optional<uint32_t> ParseDotted(const std::string& text)
{
    uint32_t address = 0;
    size_t at = 0;
    for (int part = 0; part < 4; ++part)
    {
        if (part > 0 && (at >= text.size() || text[at++] != '.'))
            return std::nullopt;
        const size_t first = at;
        uint32_t value = 0;
        while (at < text.size() && at - first < 3 && text[at] >= '0' && text[at] <= '9')
            value = value * 10 + uint32_t(text[at++] - '0');
        if (at == first || value > 255)
            return std::nullopt;
        address = address << 8 | value;
    }
    return at == text.size() ? std::optional<uint32_t>(address) : std::nullopt;
}

std::string UniverseText(int32_t protocol, int32_t universe)
{
    // An unknown protocol leaves this empty, so DmxPortText then adds no universe.
    char text[32] = "";
    switch (protocol)
    {
    case DmxPortSettings::PROTOCOL_ARTNET:
        // Only the low byte is shown, as two hex digits: universe 0x23 gives "A 2-3", and 0x123
        // gives the same.
        std::snprintf(text, sizeof text, "A %X-%X", (universe >> 4) & 0xF, universe & 0xF);
        break;
    case DmxPortSettings::PROTOCOL_SACN:
        std::snprintf(text, sizeof text, "S %d", universe);
        break;
    case DmxPortSettings::PROTOCOL_SHOWNET:
        // The Shownet universe is shown one higher: universe 0 gives "N 1".
        std::snprintf(text, sizeof text, "N %d", universe + 1);
        break;
    default:
        break;
    }
    return text;
}

std::string DmxPortText(const DmxPortSettings& port)
{
    std::string text = DirectionText(port.direction) + ", " + ProtocolText(port.protocol);
    const std::string universe = UniverseText(port.protocol, port.universe);
    if (!universe.empty())
        text += " " + universe;
    // Options are only echoed to the device; shown when set, so that a change is seen.
    if (port.options != 0)
    {
        char options[24];
        std::snprintf(options, sizeof options, ", options 0x%08X", unsigned(port.options));
        text += options;
    }
    return text;
}

std::string SwitchPortText(const SwitchPortSettings& port)
{
    std::string text = RoleText(port);
    // Only Normal and Filter ports show a VLAN; Loop and Disabled ports skip it.
    const bool vlanPort = port.role == SwitchPortSettings::ROLE_NORMAL ||
                          port.role == SwitchPortSettings::ROLE_FILTER;
    if (vlanPort)
        text += ", VLAN " + std::to_string(port.vlan);
    return text + ", " + SpeedText(port.speed);
}

std::string DisplayText(int32_t displayMode)
{
    switch (displayMode)
    {
    case 1:
        return "Always On";
    case 2:
        return "5 Sec";
    case 5:
        return "1 Min";
    default:
        // A mode with no name shows its number: 3 gives "Mode 3".
        return "Mode " + std::to_string(displayMode);
    }
}

std::string LockText(bool locked)
{
    return locked ? "Locked" : "Unlocked";
}

std::string NetworkText(const NetSettings& net)
{
    // With DHCP on, the stored address and mask are not shown.
    return net.dhcp ? "DHCP" : DottedText(net.ip) + " / " + DottedText(net.mask);
}
