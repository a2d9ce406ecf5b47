#pragma once
// A run of IPv4 addresses as a user types them for devices beyond the broadcast: one
// address, a range "first-last" or a subnet "network/prefix". Pure text and arithmetic,
// no sockets.
//
// A subnet stands for its hosts: from /30 down its network and broadcast addresses are
// left out (nothing answers there, and a router may take a datagram to the broadcast
// address for a broadcast); /31 holds two hosts and /32 one. A range is taken as written,
// both ends included. Loopback, multicast and the addresses above are no devices, nor is
// 0.0.0.0.

#include "common/IPv4.h"

#include <cstdint>
#include <vector>

struct AddressRange
{
    uint32_t first = 0;
    uint32_t last = 0;

    uint64_t Count() const { return uint64_t(last) - first + 1; }
    bool Contains(uint32_t address) const { return address >= first && address <= last; }
    // "10.20.0.5" or "10.20.0.1-10.20.0.254", as the parser reads it back.
    wxString Text() const;
    bool operator==(const AddressRange& other) const
    {
        return first == other.first && last == other.last;
    }
};

// More than this many addresses polled once a second each would flood the network.
constexpr uint64_t MAX_ADDED_ADDRESSES = 1024;

struct AddressInput
{
    std::vector<AddressRange> ranges;
    // Empty when every part of the input was good; otherwise what is wrong, and then
    // ranges is empty.
    wxString error;
};

// Parts are separated by commas, semicolons or blanks. Nothing is taken unless every
// part is good and all of them together hold at most MAX_ADDED_ADDRESSES addresses.
AddressInput ParseAddressInput(const wxString& text);

// The refusal of a list that would hold count addresses.
wxString TooManyAddressesText(const wxString& what, uint64_t count);

// Why an entry in one of the computer's own subnets (address and mask at the same index)
// needs no adding: the broadcast reaches it. Empty when no entry lies in one.
wxString OwnSubnetText(const std::vector<AddressRange>& entries, const IPv4List& localAddresses,
                       const IPv4List& netmasks);
