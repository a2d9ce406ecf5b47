/*
 * Implements the bounds-checked reads and writes. Each public call first asks Has or Fits whether
 * the whole field lies inside the buffer, and returns false without touching anything when it does
 * not. It then passes the bytes to a private big- or little-endian helper. Readers only view bytes
 * the caller owns. Writers fill their own zeroed vector, so any field never written stays zero.
 */
#include "ByteCursor.h"

#include <algorithm>
#include <cstring>

namespace devsim {

// Assumes the caller has already checked the range. Folds the bytes most significant first, so
// bytes 12 34 give 0x1234.
uint64_t ByteReader::ReadBe(size_t offset, size_t width) const
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value = (value << 8) | m_data[offset + i];
    return value;
}

// Does the same fold starting from the last byte, so bytes 12 34 give 0x3412.
uint64_t ByteReader::ReadLe(size_t offset, size_t width) const
{
    uint64_t value = 0;
    for (size_t i = width; i > 0; --i)
        value = (value << 8) | m_data[offset + i - 1];
    return value;
}

// Has compares width with the room left after offset rather than adding offset and width, so a
// huge offset cannot wrap around and pass the check.
bool ByteReader::ReadU8(size_t offset, uint8_t& out) const
{
    if (!Has(offset, 1))
        return false;
    out = m_data[offset];
    return true;
}

bool ByteReader::ReadU16Be(size_t offset, uint16_t& out) const
{
    if (!Has(offset, 2))
        return false;
    out = static_cast<uint16_t>(ReadBe(offset, 2));
    return true;
}

bool ByteReader::ReadU16Le(size_t offset, uint16_t& out) const
{
    if (!Has(offset, 2))
        return false;
    out = static_cast<uint16_t>(ReadLe(offset, 2));
    return true;
}

bool ByteReader::ReadU32Be(size_t offset, uint32_t& out) const
{
    if (!Has(offset, 4))
        return false;
    out = static_cast<uint32_t>(ReadBe(offset, 4));
    return true;
}

bool ByteReader::ReadU32Le(size_t offset, uint32_t& out) const
{
    if (!Has(offset, 4))
        return false;
    out = static_cast<uint32_t>(ReadLe(offset, 4));
    return true;
}

bool ByteReader::ReadBytes(size_t offset, uint8_t* out, size_t width) const
{
    if (!Has(offset, width))
        return false;
    std::memcpy(out, m_data + offset, width);
    return true;
}

// Stops at the first zero byte inside the field; a field with no zero byte yields all width bytes.
bool ByteReader::ReadText(size_t offset, size_t width, std::string& out) const
{
    if (!Has(offset, width))
        return false;
    const uint8_t* begin = m_data + offset;
    const uint8_t* end = std::find(begin, begin + width, 0);
    out.assign(begin, end);
    return true;
}

bool ByteReader::Matches(size_t offset, const uint8_t* expected, size_t width) const
{
    return Has(offset, width) && std::memcmp(m_data + offset, expected, width) == 0;
}

// Fills the field from its last byte backwards, shifting value right after each byte. Bits above
// the width are dropped, so width 2 with 0x12345 writes 23 45.
bool ByteWriter::WriteBe(size_t offset, size_t width, uint64_t value)
{
    if (!Fits(offset, width))
        return false;
    for (size_t i = width; i > 0; --i, value >>= 8)
        m_data[offset + i - 1] = static_cast<uint8_t>(value & 0xFF);
    return true;
}

bool ByteWriter::WriteLe(size_t offset, size_t width, uint64_t value)
{
    if (!Fits(offset, width))
        return false;
    for (size_t i = 0; i < width; ++i, value >>= 8)
        m_data[offset + i] = static_cast<uint8_t>(value & 0xFF);
    return true;
}

// With a width of 1, byte order makes no difference, so the big-endian helper serves.
bool ByteWriter::WriteU8(size_t offset, uint8_t value) { return WriteBe(offset, 1, value); }
bool ByteWriter::WriteU16Be(size_t offset, uint16_t value) { return WriteBe(offset, 2, value); }
bool ByteWriter::WriteU16Le(size_t offset, uint16_t value) { return WriteLe(offset, 2, value); }
bool ByteWriter::WriteU32Be(size_t offset, uint32_t value) { return WriteBe(offset, 4, value); }
bool ByteWriter::WriteU32Le(size_t offset, uint32_t value) { return WriteLe(offset, 4, value); }

bool ByteWriter::WriteBytes(size_t offset, const uint8_t* data, size_t width)
{
    if (!Fits(offset, width))
        return false;
    std::memcpy(m_data.data() + offset, data, width);
    return true;
}

// Copies at most width bytes and writes no terminator. Shorter text relies on the writer's zero
// fill to mark its end, while text of width bytes or more fills the field with no zero at all.
bool ByteWriter::WriteText(size_t offset, size_t width, const std::string& text)
{
    if (!Fits(offset, width))
        return false;
    std::memcpy(m_data.data() + offset, text.data(), std::min(width, text.size()));
    return true;
}

}  // namespace devsim
