/*
 * Decodes UTF-8 one code point at a time and sorts each into visible or hidden. Decode rejects bad
 * lead bytes, bad continuation bytes, overlong forms, surrogates and values above U+10FFFF. Each
 * such failure consumes exactly one byte, so the scanning loops in IsPlainText and VisibleText
 * always advance. A failure yields INVALID, which IsHidden treats as hidden because its low 16
 * bits are all ones.
 */
#include "settings/NameText.h"

#include <cstdint>
#include <cstdio>

namespace
{
constexpr uint32_t INVALID = 0xFFFFFFFF;

// The code point starting at bytes[at] and its length in bytes; INVALID and 1 for a byte
// that starts no valid UTF-8 sequence.
uint32_t Decode(const std::string& bytes, size_t at, size_t& length)
{
    const auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    // Lead bytes 0x80-0xC1 (continuation bytes and overlong two-byte leads) and 0xF5 and up start
    // nothing valid.
    length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
           : lead >= 0xF0 && lead < 0xF5                   ? 4
                                                           : 0;
    if (length == 0 || at + length > bytes.size())
    {
        length = 1;
        return INVALID;
    }
    // 0x7F >> length keeps only the payload bits of the lead byte: the mask is 0x1F for length 2,
    // 0x0F for 3 and 0x07 for 4.
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
    {
        if ((byte(at + i) & 0xC0) != 0x80)
        {
            length = 1;
            return INVALID;
        }
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // The smallest code each length may carry, which rejects overlong forms. For example, E0 80 80
    // decodes to 0, which is below 0x800.
    const uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
    {
        length = 1;
        return INVALID;
    }
    return code;
}

bool IsHidden(uint32_t code)
{
    // (code & 0xFFFE) == 0xFFFE matches U+xFFFE and U+xFFFF in every plane.
    return code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0xFDD0 && code <= 0xFDEF) ||
           (code & 0xFFFE) == 0xFFFE;
}
} // namespace

bool IsPlainText(const std::string& utf8)
{
    for (size_t at = 0, length = 0; at < utf8.size(); at += length)
        if (IsHidden(Decode(utf8, at, length)))
            return false;
    return true;
}

std::string VisibleText(const std::string& utf8)
{
    std::string visible;
    for (size_t at = 0, length = 0; at < utf8.size(); at += length)
    {
        const uint32_t code = Decode(utf8, at, length);
        char escape[16];
        // Hidden ASCII and invalid bytes are escaped as the raw byte. Hidden code points from 0x80
        // upward are escaped as the code point.
        if (code == INVALID || code < 0x80)
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(utf8[at]));
        else
            std::snprintf(escape, sizeof escape, "\\u{%X}", unsigned(code));
        visible += IsHidden(code) ? std::string(escape) : utf8.substr(at, length);
    }
    return visible;
}
