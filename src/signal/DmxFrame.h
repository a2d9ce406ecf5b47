#pragma once
// One received DMX packet as plain data: which universe, which source, which slots. The
// readers fill it from a datagram; the live signal model takes it.

#include "universes/RackFacts.h"

#include <array>
#include <cstdint>
#include <string>

struct DmxFrame
{
    DmxProtocol protocol = DmxProtocol::None;
    // sACN 1-63999; Art-Net the 15-bit port-address (net, sub-net, universe).
    int universe = 0;
    uint8_t sequence = 0;   // Art-Net 0: not sequenced
    uint8_t startCode = 0;  // 0 levels; sACN 0xDD a priority per address
    uint8_t priority = 0;   // sACN's universe priority, 0-200; Art-Net has none
    bool preview = false;     // sACN: for visualisers, not for output
    bool terminated = false;  // sACN: the source stops sending this universe
    std::array<uint8_t, 16> cid{};  // sACN's component identifier
    std::string sourceName;         // sACN: as sent; Art-Net: from the sender's ArtPollReply
    uint16_t slotCount = 0;
    std::array<uint8_t, 512> slots{};
};
