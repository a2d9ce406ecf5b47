#include "net/WireText.h"

#include <algorithm>
#include <cstring>

wxString ReadWireText(const uint8_t* data, size_t length, size_t offset, size_t fieldSize)
{
    if (offset >= length)
        return wxString();
    const size_t available = std::min(fieldSize, length - offset);
    const uint8_t* start = data + offset;
    const void* zero = std::memchr(start, 0, available);
    const size_t size = zero ? static_cast<const uint8_t*>(zero) - start : available;
    return wxString::FromUTF8(reinterpret_cast<const char*>(start), size);
}

namespace
{
bool IsContinuationByte(char byte)
{
    return (static_cast<uint8_t>(byte) & 0xC0) == 0x80;
}
} // namespace

void WriteWireText(uint8_t* data, size_t offset, size_t maxBytes, const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    size_t size = std::min(maxBytes, utf8.length());
    // Never cut a character in two: the device would read invalid text.
    while (size > 0 && size < utf8.length() && IsContinuationByte(utf8.data()[size]))
        --size;
    std::memcpy(data + offset, utf8.data(), size);
}
