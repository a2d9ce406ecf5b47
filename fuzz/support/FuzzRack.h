#pragma once
// The rack the registry fuzz targets feed: the real wx GUI (under Xvfb), a hidden frame
// with a rack panel whose heartbeat is stopped, sockets that send nothing in place of the
// three globals, and one device of each model discovered from its poll replies, the
// modular switches with their DMX modules. Every device holds changes the user has not
// sent yet, which no datagram may undo.

#include <cstddef>
#include <cstdint>

class rkRackPanel;

namespace fuzzrack
{
// Once per process, from LLVMFuzzerInitialize. Ends the process outside a private
// network namespace or without a display.
void Start(const char* programName);

rkRackPanel* Rack();

// The sender a selector byte names: the address of one of the twelve devices, or one
// that no device has.
uint32_t SenderFor(uint8_t selector);

// Paints the device a selector byte names off screen, as the rack panel would.
void PaintDevice(uint8_t selector);

// Aborts when a device lost one of the changes the user holds.
void CheckHeldChanges();

// One fuzz input: byte 0 picks the sender (bits 0-3), the rest is the datagram, handed to
// the handler. Every few hundred inputs the device byte 0 names is painted afterwards. The
// rack keeps its state from input to input, as the program does from datagram to datagram.
using Handler = void (*)(const uint8_t* data, int length, uint32_t sender, rkRackPanel* rack);
void Feed(const uint8_t* input, size_t size, Handler handler);
} // namespace fuzzrack
