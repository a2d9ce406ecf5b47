#pragma once
// The reader of received ArtDmx packets: header, then length, then slots, each checked
// against the datagram before it is read.

#include "signal/DmxFrame.h"

#include <cstddef>
#include <cstdint>

// False for anything but an ArtDmx holding at least one slot and every slot its Length
// field counts; slots past one universe are not read.
bool ReadArtDmx(const uint8_t* data, size_t length, DmxFrame& frame);
