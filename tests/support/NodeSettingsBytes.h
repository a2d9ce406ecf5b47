#pragma once
// The SetNodeSettings datagram a node should send, written field by field.

#include "support/Bytes.h"

#include <algorithm>
#include <string>

inline Bytes SetNodeSettingsBytes(const std::string& nameUtf8, uint8_t lock, uint8_t display,
                                  uint8_t extra1, uint8_t extra2)
{
    Bytes message(222, 0);
    const Bytes header = {
        0x00, 0x36, 0x93, 0x16,  // Tarnet magic
        0x00, 0x01,              // version
        0x00, 0x20,              // opcode SetNodeSettings
    };
    std::copy(header.begin(), header.end(), message.begin());
    // Name at 8, UTF-8, zero-padded; the program never sends more than 17 bytes.
    std::copy(nameUtf8.begin(), nameUtf8.begin() + std::min<size_t>(nameUtf8.size(), 17),
              message.begin() + 8);
    message[34] = lock;     // 1 unlocked, 2 locked
    message[35] = display;  // 1 always on, 2 five seconds, 5 one minute; others kept as read
    message[94] = extra1;   // echoed from the status
    message[95] = extra2;
    return message;
}

// The name field (bytes 8-24) of a SetNodeSettings datagram, or empty when it is too short.
inline Bytes SentNameField(const Bytes& sent)
{
    return sent.size() >= 25 ? Bytes(sent.begin() + 8, sent.begin() + 25) : Bytes();
}

// The name field holding these bytes, zero-padded.
inline Bytes NameField(const std::string& nameBytes)
{
    Bytes field(nameBytes.begin(), nameBytes.end());
    field.resize(17, 0);
    return field;
}
