// The header checks of the three protocols and the Tarnet opcode split, on any bytes.

#include "devices/SwitchMessages.h"
#include "net/ArtNetSocket.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int length = static_cast<int>(size);
    // An opcode only from a frame whose header is there and right.
    if (ntTarnetSocket::CheckHeader(data, length) != 0 &&
        (size < 8 || std::memcmp(data, "\x00\x36\x93\x16\x00\x01", 6) != 0))
        std::abort();
    if (ntArtNetSocket::CheckHeader(data, length) != 0 &&
        (size < 10 || std::memcmp(data, "Art-Net", 8) != 0))
        std::abort();
    if (rkUpdateSocket::CheckHeader(data, length) != 0 &&
        (size < 8 || std::memcmp(data, "B-N", 4) != 0 || data[6] != 0 || data[7] != 0))
        std::abort();
    TarnetOpcode opcode;
    if (ReadTarnetOpcode(data, size, opcode) && size < 8)
        std::abort();
    return 0;
}
