// A saved rack read from any text. What is accepted must write out as a file that reads
// back to the same rack, byte for byte.

#include "settings/RackFile.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    const RackFileResult read = ReadRackJson(std::string(input, input + size));
    if (!read.rack)
    {
        if (read.error.empty())
            std::abort();
        return 0;
    }
    const std::string text = WriteRackJson(*read.rack);
    const RackFileResult again = ReadRackJson(text);
    if (!again.rack || WriteRackJson(*again.rack) != text)
        std::abort();
    return 0;
}
