#pragma once
// What a universe's outputs would take from its live sources, slot by slot.

#include <array>
#include <cstdint>

struct MergedLevels
{
    static constexpr int NO_SOURCE = -1;
    std::array<uint8_t, 512> levels{};
    // Index into the universe's sources of the one whose level won, or NO_SOURCE.
    std::array<int, 512> winner{};
    // The priority the winning level came with (sACN), per address or the universe's.
    std::array<uint8_t, 512> priority{};
    bool addressPriority = false;  // a winning source sent a priority per address
};
