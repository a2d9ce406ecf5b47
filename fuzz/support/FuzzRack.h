#pragma once
// The rack the registry fuzz targets feed: the real wx GUI (under Xvfb), a hidden frame
// with a rack panel whose heartbeat is stopped, sockets that send nothing in place of the
// three globals, and one device of each model discovered from its poll replies, the
// modular switches with their DMX modules. Every device holds changes the user has not
// sent yet, which no datagram may undo.

#include <cstddef>
#include <cstdint>

class rkDeviceRack;

namespace fuzzrack
{
// Once per process, from LLVMFuzzerInitialize. Ends the process outside a private
// network namespace or without a display.
void Start(const char* programName);

// One fuzz input: byte 0 picks the sender (bits 0-3), the rest is the datagram, handed to
// the handler. Every few hundred inputs the device byte 0 names is painted afterwards. The
// rack keeps its state from input to input, as the program does from datagram to datagram.
using Handler = void (*)(const uint8_t* data, int length, uint32_t sender, rkDeviceRack* rack);
void Feed(const uint8_t* input, size_t size, Handler handler);
} // namespace fuzzrack
