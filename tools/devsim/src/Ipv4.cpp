/*
 * Converts between host-order IPv4 numbers and dotted text, and turns a mask into its prefix
 * length.
 */
#include "Ipv4.h"

#include <arpa/inet.h>

namespace devsim {

std::string FormatIpv4(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::optional<uint32_t> ParseIpv4(const std::string& text)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return std::nullopt;
    return ntohl(parsed.s_addr);
}

int PrefixLength(uint32_t mask)
{
    int length = 0;
    // Counts the leading one bits up to the first zero: 0xFFFFFF00 gives 24, and 0xFF00FF00 gives
    // 8.
    for (; length < 32 && (mask & (0x80000000u >> length)); ++length) {
    }
    return length;
}

}  // namespace devsim
