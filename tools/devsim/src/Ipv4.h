// IPv4 addresses as host-order numbers, first dotted octet in the top byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace devsim {

std::string FormatIpv4(uint32_t address);
std::optional<uint32_t> ParseIpv4(const std::string& text);
int PrefixLength(uint32_t mask);

}  // namespace devsim
