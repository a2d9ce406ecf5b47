#pragma once
// IPv4 addresses as 32-bit values in host byte order, first dotted octet in the
// most significant byte, and their dotted text.

#include <wx/string.h>

#include <cstdint>
#include <vector>

using IPv4List = std::vector<uint32_t>;

wxString FormatIPv4(uint32_t address);

// 0 when the text is not exactly four dot-separated decimal numbers 0..255 made of
// digits alone; 0.0.0.0 also gives 0.
uint32_t ParseIPv4(wxString text);

// Whether the address lies in one of the subnets given by the parallel lists.
// Address 0 counts as local: a device that has no address yet is not unreachable.
bool IsInLocalSubnet(uint32_t address, const IPv4List& localAddresses, const IPv4List& netmasks);
