#pragma once
// One sender of one universe as the live signal model keeps it: who it is, how well its
// packets arrive, and the last levels it sent.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

using SignalClock = std::chrono::steady_clock;

struct SignalSource
{
    std::string name;                // sACN's source name; Art-Net sends none in ArtDmx
    uint32_t address = 0;            // IPv4 of the sender, host order
    std::array<uint8_t, 16> cid{};   // sACN: what tells one source from another
    uint8_t priority = 0;            // sACN's universe priority
    double packetsPerSecond = 0;     // over the last whole second
    unsigned sequenceErrors = 0;     // packets lost or out of order
    SignalClock::time_point lastSeen{};
    bool terminated = false;         // sACN: the source said it stops

    uint16_t slotCount = 0;
    std::array<uint8_t, 512> levels{};
    // sACN start code 0xDD: a priority per address, 0 where the source sends nothing.
    bool hasAddressPriority = false;
    SignalClock::time_point addressPriorityAt{};
    std::array<uint8_t, 512> addressPriority{};

    // Bookkeeping of the sequence check and the rate.
    bool sequenced = false;
    uint8_t lastSequence = 0;
    unsigned packetsInWindow = 0;
    SignalClock::time_point windowStart{};
};
