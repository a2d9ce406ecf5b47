#include "common/IPv4.h"

#include <cstdio>

wxString FormatIPv4(uint32_t address)
{
    // Every poll reply of every device is formatted: the C library does it for a fraction
    // of what the toolkit's formatting costs.
    char text[16];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", (address >> 24) & 0xFF, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF);
    return wxString::FromAscii(text);
}

namespace
{
// One octet of dotted text: one or more digits and nothing else (no blanks, no signs,
// which a general number conversion would let through), at most 255.
bool ParseOctet(const wxString& part, uint32_t& octet)
{
    if (part.empty())
        return false;
    uint32_t value = 0;
    for (const wxUniChar digit : part)
    {
        if (digit < '0' || digit > '9')
            return false;
        value = value * 10 + (digit.GetValue() - '0');
        if (value > 255)
            return false;
    }
    octet = value;
    return true;
}
} // namespace

uint32_t ParseIPv4(wxString text)
{
    uint32_t address = 0;
    for (int i = 0; i < 3; ++i)
    {
        uint32_t octet = 0;
        if (!ParseOctet(text.BeforeFirst('.'), octet))
            return 0;
        address = (address << 8) | octet;
        text = text.AfterFirst('.');
    }
    uint32_t last = 0;
    if (!ParseOctet(text, last))
        return 0;
    return (address << 8) | last;
}

bool IsInLocalSubnet(uint32_t address, const IPv4List& localAddresses, const IPv4List& netmasks)
{
    if (address == 0)
        return true;
    if (localAddresses.size() != netmasks.size())
        return false;
    for (size_t i = 0; i < netmasks.size(); ++i)
    {
        const uint32_t subnet = address & netmasks[i];
        if (subnet != 0 && subnet == (localAddresses[i] & netmasks[i]))
            return true;
    }
    return false;
}
