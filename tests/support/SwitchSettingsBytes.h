#pragma once
// One port's entry of a SetSwitchSettings datagram as a switch should receive it.

#include "support/Bytes.h"

#include <cstdint>

// Role, speed and loop partner or VLAN (low byte first) of one 16-byte entry.
inline Bytes SwitchEntry(uint8_t role, uint8_t speed, uint16_t number)
{
    Bytes entry(16, 0);
    entry[0] = role;
    entry[1] = speed;
    entry[2] = static_cast<uint8_t>(number);
    entry[3] = static_cast<uint8_t>(number >> 8);
    return entry;
}
