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

void WriteWireText(uint8_t* data, size_t offset, size_t maxBytes, const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::memcpy(data + offset, utf8.data(), std::min(maxBytes, utf8.length()));
}
