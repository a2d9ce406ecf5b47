#pragma once
// Readers of received sACN packets. Each checks every layer's flags, length and vector
// before it reads the layer, never reads past the datagram or a layer's own length, and
// returns false for anything it does not take (the output is then unspecified).

#include "signal/DmxFrame.h"
#include "signal/SacnDiscoveryPage.h"

#include <cstddef>
#include <cstdint>

// A data packet of universe 1-63999 with priority 0-200: levels (start code 0), a
// priority per address (0xDD) or any other start code, whose slots the caller may skip.
bool ReadSacnData(const uint8_t* data, size_t length, DmxFrame& frame);
// A universe discovery page; universes outside 1-63999 in its list are left out.
bool ReadSacnDiscovery(const uint8_t* data, size_t length, SacnDiscoveryPage& page);
