#include "net/WireText.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
bool IsContinuationByte(uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the sequence a lead byte opens and the range its second byte must lie in
// (narrower than 0x80-0xBF where overlong forms, surrogates or values past U+10FFFF
// start); length 0 for a byte that opens nothing.
struct SequenceRule
{
    size_t length;
    uint8_t secondLow;
    uint8_t secondHigh;
};

SequenceRule RuleFor(uint8_t lead)
{
    if (lead < 0x80)
        return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3, 0x80, 0xBF};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4, 0x80, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// How many bytes from start form the valid beginning of the sequence the first one opens.
size_t ValidPrefix(const uint8_t* start, size_t available, const SequenceRule& rule)
{
    size_t valid = 1;
    while (valid < rule.length && valid < available)
    {
        const uint8_t byte = start[valid];
        const bool fits = valid == 1 ? byte >= rule.secondLow && byte <= rule.secondHigh
                                     : IsContinuationByte(byte);
        if (!fits)
            break;
        ++valid;
    }
    return valid;
}

const char REPLACEMENT_CHARACTER[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Devices cut names in the middle of a character and some send Latin-1: one such byte
// must not blank the whole text. A character cut off by the end is dropped; every other
// invalid sequence (its longest valid beginning, or one bad byte) becomes U+FFFD.
std::string SanitisedUtf8(const uint8_t* bytes, size_t size)
{
    std::string text;
    text.reserve(size);
    size_t at = 0;
    while (at < size)
    {
        const SequenceRule rule = RuleFor(bytes[at]);
        if (rule.length == 0)
        {
            text += REPLACEMENT_CHARACTER;
            ++at;
            continue;
        }
        const size_t valid = ValidPrefix(bytes + at, size - at, rule);
        if (valid == rule.length)
            text.append(reinterpret_cast<const char*>(bytes + at), valid);
        else if (at + valid == size)
            break;
        else
            text += REPLACEMENT_CHARACTER;
        at += valid;
    }
    return text;
}
} // namespace

std::string ReadWireBytes(const uint8_t* data, size_t length, size_t offset, size_t fieldSize)
{
    if (offset >= length)
        return std::string();
    const size_t available = std::min(fieldSize, length - offset);
    const uint8_t* start = data + offset;
    const void* zero = std::memchr(start, 0, available);
    const size_t size = zero ? static_cast<const uint8_t*>(zero) - start : available;
    return std::string(start, start + size);
}

wxString WireTextOf(const std::string& bytes)
{
    return wxString::FromUTF8(
        SanitisedUtf8(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

wxString ReadWireText(const uint8_t* data, size_t length, size_t offset, size_t fieldSize)
{
    return WireTextOf(ReadWireBytes(data, length, offset, fieldSize));
}

void WriteWireText(uint8_t* data, size_t offset, size_t maxBytes, const wxString& text,
                   const std::string& readBytes)
{
    const bool unedited = !readBytes.empty() && WireTextOf(readBytes) == text;
    const std::string bytes = unedited ? readBytes : text.utf8_string();
    size_t size = std::min(maxBytes, bytes.size());
    // Never cut a character in two: the device would read invalid text.
    while (size > 0 && size < bytes.size() && IsContinuationByte(static_cast<uint8_t>(bytes[size])))
        --size;
    std::memcpy(data + offset, bytes.data(), size);
}
