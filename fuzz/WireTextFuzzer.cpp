// A text field read from any bytes: byte 0 gives the offset, byte 1 the field size, the
// rest is the datagram. What is read must survive being written back into the field.

#include "net/WireText.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 2)
        return 0;
    const size_t offset = input[0] % 64;
    const size_t fieldSize = input[1] % 80;
    const uint8_t* data = input + 2;
    const size_t length = size - 2;
    const wxString text = ReadWireText(data, length, offset, fieldSize);

    // One bad byte must not blank the text: plain ASCII at its start is always kept.
    const bool asciiFirst = offset < length && fieldSize > 0 && data[offset] >= 0x20 &&
                            data[offset] < 0x7F;
    if (asciiFirst && (text.empty() || text[0] != wxUniChar(data[offset])))
        std::abort();

    std::vector<uint8_t> field(fieldSize + 1, 0);
    WriteWireText(field.data(), 0, fieldSize, text);
    const wxString back = ReadWireText(field.data(), field.size(), 0, fieldSize);
    if (!text.StartsWith(back))
        std::abort();
    return 0;
}
