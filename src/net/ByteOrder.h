/*
 * Reads and writes 8, 16 and 32 bit unsigned fields at byte offsets, big or little endian. The
 * 32-bit writers are two 16-bit writes in the matching order, and every reader shares one form of
 * bounds check.
 */
#pragma once
// Byte-order helpers for wire formats. Readers check the length before every byte and
// report false when the field does not fit; writers are used on buffers the caller
// sized for the message.

#include <cstddef>
#include <cstdint>

inline bool ReadU8(const uint8_t* data, size_t length, size_t offset, uint8_t& value)
{
    if (offset >= length)
        return false;
    value = data[offset];
    return true;
}

inline bool ReadU16Be(const uint8_t* data, size_t length, size_t offset, uint16_t& value)
{
    // length is checked before the subtraction so length - 2 cannot wrap: length 5 allows offsets
    // 0 to 3, and length 1 fails at once.
    if (length < 2 || offset > length - 2)
        return false;
    // On false, value is left as it was, so a caller that ignores the result keeps its starting
    // value.
    value = static_cast<uint16_t>((data[offset] << 8) | data[offset + 1]);
    return true;
}

inline bool ReadU16Le(const uint8_t* data, size_t length, size_t offset, uint16_t& value)
{
    if (length < 2 || offset > length - 2)
        return false;
    value = static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
    return true;
}

inline bool ReadU32Be(const uint8_t* data, size_t length, size_t offset, uint32_t& value)
{
    // Same check for four bytes: length 4 allows only offset 0.
    if (length < 4 || offset > length - 4)
        return false;
    // Each byte is widened to uint32_t before its shift, so the top byte never shifts into an
    // int's sign bit.
    value = (uint32_t(data[offset]) << 24) | (uint32_t(data[offset + 1]) << 16) |
            (uint32_t(data[offset + 2]) << 8) | uint32_t(data[offset + 3]);
    return true;
}

inline void WriteU16Be(uint8_t* data, size_t offset, uint16_t value)
{
    // No bounds check: offset + 1 must lie inside the buffer.
    data[offset] = static_cast<uint8_t>(value >> 8);
    data[offset + 1] = static_cast<uint8_t>(value);
}

inline void WriteU16Le(uint8_t* data, size_t offset, uint16_t value)
{
    data[offset] = static_cast<uint8_t>(value);
    data[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline void WriteU32Be(uint8_t* data, size_t offset, uint32_t value)
{
    // High half first: 0x11223344 becomes the bytes 11 22 33 44.
    WriteU16Be(data, offset, static_cast<uint16_t>(value >> 16));
    WriteU16Be(data, offset + 2, static_cast<uint16_t>(value));
}

inline void WriteU32Le(uint8_t* data, size_t offset, uint32_t value)
{
    // Low half first: 0x11223344 becomes the bytes 44 33 22 11.
    WriteU16Le(data, offset, static_cast<uint16_t>(value));
    WriteU16Le(data, offset + 2, static_cast<uint16_t>(value >> 16));
}
