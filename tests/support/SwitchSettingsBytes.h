#pragma once
// A SetSwitchSettings datagram as a switch should receive it, written field by field.

#include "support/Bytes.h"

#include <cstdint>
#include <initializer_list>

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

// The whole message of the lab's "Stage SW" (unlocked, display 5 s, mode 0x0203) with
// its eight port entries.
inline Bytes StageSwitchSettings(std::initializer_list<Bytes> entries)
{
    Bytes message = {
        0x00, 0x36, 0x93, 0x16,                  // magic
        0x00, 0x01,                              // version
        0x00, 0x40,                              // opcode SetSwitchSettings
        'S', 't', 'a', 'g', 'e', ' ', 'S', 'W',  // device name as read
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0,            // name field to byte 25
        0x01,                                    // lock code: unlocked
        8,                                       // port entries
        0x02, 0x00,                              // display code 5 s, low byte first
        0x03, 0x02,                              // mode word 0x0203, low byte first
    };
    message.resize(66, 0);  // status text and spare bytes
    for (const Bytes& entry : entries)
        message.insert(message.end(), entry.begin(), entry.end());
    message.resize(450, 0);
    return message;
}
