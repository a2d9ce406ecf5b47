// A DmxPortStatus: a status called complete must hold every field its form is read for.

#include "devices/DeviceMessages.h"
#include "net/ByteOrder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace DmxPortMsg;
    if (!IsComplete(data, static_cast<int>(size)))
        return 0;
    uint8_t port = 0;
    uint16_t universeCode = 0;
    uint32_t options = 0;
    if (!ReadU8(data, size, PORT_NUMBER, port))
        std::abort();
    const uint8_t direction = data[DIRECTION];
    if (direction == 1 || direction == 2)
    {
        const size_t optionsAt = direction == 1 ? INPUT_OPTIONS : OUTPUT_OPTIONS;
        if (!ReadU16Be(data, size, UNIVERSE_CODE, universeCode) ||
            !ReadU32Be(data, size, optionsAt, options))
            std::abort();
    }
    return 0;
}
