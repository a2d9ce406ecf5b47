#pragma once
// Well-formed sACN and ArtDmx datagrams built field by field from the public layouts,
// written independently of the program's readers so each checks the other.

#include "support/Bytes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SacnDataFields
{
    std::array<uint8_t, 16> cid{{0x5A, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99,
                                 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0}};
    std::string sourceName = "Desk A";
    uint8_t priority = 100;
    uint8_t sequence = 1;
    uint8_t options = 0;
    uint16_t universe = 1;
    uint8_t startCode = 0;
    Bytes slots = Bytes(512, 0);
};

Bytes SacnDataPacket(const SacnDataFields& fields);
// One packet for each of universes 1 to count, every slot of universe u at u's low byte:
// a round of a load test.
std::vector<Bytes> SacnRoundOfUniverses(int count);
// A discovery page of the given universes (at most 512).
Bytes SacnDiscoveryPacket(const std::string& sourceName, uint8_t page, uint8_t lastPage,
                          const std::vector<uint16_t>& universes);
// ArtDmx with its Length field set to the number of slots given.
Bytes ArtDmxPacket(uint16_t portAddress, uint8_t sequence, const Bytes& slots);

// Overwrites a 16-bit big-endian field, for the cases that break one on purpose.
void PutU16Be(Bytes& bytes, size_t offset, uint16_t value);
