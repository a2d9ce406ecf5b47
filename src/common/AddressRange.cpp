/*
 * Turns the user's text into address runs, and words each refusal as a sentence for them.
 * ParseAddressInput splits the text into parts. ParsePart reads each part as a subnet, a range or
 * one address, then refuses runs that hold no device address or too many. One bad part empties the
 * whole result. OwnSubnetText separately checks finished entries against the computer's own
 * subnets.
 */
#include "common/AddressRange.h"

#include <wx/tokenzr.h>

namespace
{
constexpr uint32_t LOOPBACK_FIRST = 0x7F000000;  // 127.0.0.0
constexpr uint32_t LOOPBACK_LAST = 0x7FFFFFFF;
constexpr uint32_t FIRST_MULTICAST = 0xE0000000;  // 224.0.0.0 and all above
constexpr int MAX_PREFIX = 32;
// From this prefix down a subnet has a network and a broadcast address.
constexpr int LONGEST_PREFIX_WITH_BROADCAST = 30;

wxString Quoted(const wxString& text)
{
    return wxString::FromUTF8("\xE2\x80\x9C") + text + wxString::FromUTF8("\xE2\x80\x9D");
}

// A dotted address, or 0 with the reason in error.
uint32_t ParseAddress(const wxString& text, wxString& error)
{
    const uint32_t address = ParseIPv4(text);
    // A result of 0 is treated as failure, so the reason is filled here and callers only test for
    // 0.
    if (address == 0)
        error = Quoted(text) + " is not an IPv4 address (four numbers 0-255 with dots).";
    return address;
}

// Devices live outside 0.0.0.0, loopback, multicast and the reserved block above it.
wxString RefusedDeviceAddresses(const AddressRange& range, const wxString& part)
{
    if (range.first == 0)
        return Quoted(part) + " holds 0.0.0.0, which no device has.";
    if (range.first <= LOOPBACK_LAST && range.last >= LOOPBACK_FIRST)
        return Quoted(part) + " holds loopback addresses (127.x.x.x), which are this computer's own.";
    // A run ascends, so its last address alone shows whether it reaches the multicast block.
    if (range.last >= FIRST_MULTICAST)
        return Quoted(part) + " holds multicast or reserved addresses (224.0.0.0 and above).";
    return wxString();
}

bool ParsePrefix(const wxString& text, int& prefix)
{
    long value = -1;
    // At most two characters: "24" passes, "032" does not; the value must then lie from 0 to 32.
    if (text.empty() || text.length() > 2 || !text.IsNumber() || !text.ToLong(&value) ||
        value < 0 || value > MAX_PREFIX)
        return false;
    prefix = static_cast<int>(value);
    return true;
}

bool ParseSubnet(const wxString& part, AddressRange& range, wxString& error)
{
    int prefix = 0;
    if (!ParsePrefix(part.AfterFirst('/'), prefix))
    {
        error = Quoted(part) + ": the number after / must be a prefix length from 0 to 32.";
        return false;
    }
    const uint32_t network = ParseAddress(part.BeforeFirst('/'), error);
    if (network == 0)
        return false;
    // /0 is set apart because shifting a 32-bit value by 32 is undefined; /24 gives (1 << 8) - 1,
    // that is 255 host bits.
    const uint32_t hostBits = prefix == 0 ? 0xFFFFFFFFu : (uint32_t(1) << (MAX_PREFIX - prefix)) - 1;
    if ((network & hostBits) != 0)
    {
        error = Quoted(part) + " is not the start of a subnet; did you mean " +
                FormatIPv4(network & ~hostBits) + "/" + wxString::Format("%d", prefix) + "?";
        return false;
    }
    range = {network, network | hostBits};
    if (prefix <= LONGEST_PREFIX_WITH_BROADCAST)
        range = {range.first + 1, range.last - 1};
    return true;
}

bool ParseRange(const wxString& part, AddressRange& range, wxString& error)
{
    const uint32_t first = ParseAddress(part.BeforeFirst('-'), error);
    if (first == 0)
        return false;
    const uint32_t last = ParseAddress(part.AfterFirst('-'), error);
    if (last == 0)
        return false;
    if (last < first)
    {
        error = Quoted(part) + " runs backwards; write the lower address first.";
        return false;
    }
    range = {first, last};
    return true;
}

bool ParsePart(const wxString& part, AddressRange& range, wxString& error)
{
    bool parsed = false;
    // A part holding both / and - is read as a subnet.
    if (part.Contains("/"))
        parsed = ParseSubnet(part, range, error);
    else if (part.Contains("-"))
        parsed = ParseRange(part, range, error);
    else
    {
        const uint32_t address = ParseAddress(part, error);
        range = {address, address};
        parsed = address != 0;
    }
    if (!parsed)
        return false;
    // On success the error is overwritten with the refusal or with an empty string, so a good part
    // leaves error empty.
    error = RefusedDeviceAddresses(range, part);
    if (!error.empty())
        return false;
    // Each part is held to the limit on its own, before the total over all parts.
    if (range.Count() > MAX_ADDED_ADDRESSES)
    {
        error = TooManyAddressesText(Quoted(part), range.Count());
        return false;
    }
    return true;
}
} // namespace

wxString AddressRange::Text() const
{
    // One address prints alone, so the text reads back the same way the parser takes it.
    if (first == last)
        return FormatIPv4(first);
    return FormatIPv4(first) + "-" + FormatIPv4(last);
}

wxString TooManyAddressesText(const wxString& what, uint64_t count)
{
    // The counts are cast to unsigned long long to match %llu on every platform.
    return what + wxString::Format(" would be %llu addresses; at most %llu can be added, since "
                                   "each that answers gets a poll every second and more would "
                                   "flood the network.",
                                   static_cast<unsigned long long>(count),
                                   static_cast<unsigned long long>(MAX_ADDED_ADDRESSES));
}

AddressInput ParseAddressInput(const wxString& text)
{
    AddressInput input;
    uint64_t total = 0;
    wxStringTokenizer parts(text, ",; \t\r\n", wxTOKEN_STRTOK);
    while (parts.HasMoreTokens())
    {
        AddressRange range;
        if (!ParsePart(parts.GetNextToken(), range, input.error))
        {
            // On any bad part the ranges parsed so far are dropped, so the error comes with no
            // ranges.
            input.ranges.clear();
            return input;
        }
        // The sum is 64-bit: two /23 subnets give 510 each, 1020 in all, which fits; a third would
        // make 1530 and is refused.
        total += range.Count();
        input.ranges.push_back(range);
    }
    // Text that is empty or holds only separators gets a hint as its error.
    if (input.ranges.empty())
        input.error = "Type an address, a range such as 10.20.0.10-10.20.0.40 or a subnet such "
                      "as 10.20.0.0/24.";
    else if (total > MAX_ADDED_ADDRESSES)
    {
        input.error = TooManyAddressesText("Together these", total);
        input.ranges.clear();
    }
    return input;
}

wxString OwnSubnetText(const std::vector<AddressRange>& entries, const IPv4List& localAddresses,
                       const IPv4List& netmasks)
{
    // Addresses and masks pair by index; any extra items in the longer list are ignored.
    for (size_t i = 0; i < localAddresses.size() && i < netmasks.size(); ++i)
    {
        const uint32_t mask = netmasks[i];
        // A point-to-point /32 broadcasts to nobody; a mask of 0 is no subnet.
        if (mask == 0 || mask == 0xFFFFFFFF)
            continue;
        const AddressRange subnet{localAddresses[i] & mask, (localAddresses[i] & mask) | ~mask};
        for (const AddressRange& entry : entries)
            if (entry.first <= subnet.last && entry.last >= subnet.first)
                return Quoted(entry.Text()) + " lies in this computer's own subnet " +
                       FormatIPv4(subnet.first) +
                       wxString::Format("/%d", __builtin_popcount(mask)) +
                       ", which the broadcast reaches already: its devices are found without "
                       "an entry here.";
    }
    return wxString();
}
