#pragma once
// One page of a source's sACN universe discovery list.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SacnDiscoveryPage
{
    std::array<uint8_t, 16> cid{};
    std::string sourceName;
    uint8_t page = 0;
    uint8_t lastPage = 0;
    std::vector<int> universes;  // only those in the data range 1-63999
};
