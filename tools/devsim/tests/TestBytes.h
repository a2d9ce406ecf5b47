// Helpers for byte-level expectations in the simulator's tests.
#pragma once

#include "ByteCursor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

namespace devsim::test {

inline std::string Hex(const Bytes& bytes, size_t from, size_t count)
{
    std::string text;
    for (size_t i = from; i < bytes.size() && i < from + count; ++i) {
        char item[4];
        std::snprintf(item, sizeof item, "%02X ", bytes[i]);
        text += item;
    }
    return text;
}

// Compares the bytes at `offset` and reports the first mismatching offset with context.
inline ::testing::AssertionResult BytesAt(const Bytes& actual, size_t offset, std::initializer_list<uint8_t> expected)
{
    size_t i = offset;
    for (uint8_t byte : expected) {
        if (i >= actual.size() || actual[i] != byte)
            return ::testing::AssertionFailure()
                   << "first mismatch at offset " << i << " (size " << actual.size() << "): expected "
                   << Hex(Bytes(expected), i - offset, 8) << "got " << Hex(actual, i, 8);
        ++i;
    }
    return ::testing::AssertionSuccess();
}

// A Tarnet request header with the given opcode, padded with zeros to `size`.
inline Bytes TarnetRequest(uint16_t code, size_t size = 8)
{
    Bytes bytes = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
    bytes.resize(size, 0);
    return bytes;
}

inline Bytes UpdateRequest(uint16_t code, size_t size = 8)
{
    Bytes bytes = {'B', '-', 'N', 0x00, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), 0x00, 0x00};
    bytes.resize(size, 0);
    return bytes;
}

inline Bytes ArtPoll()
{
    return {'A', 'r', 't', '-', 'N', 'e', 't', 0x00, 0x00, 0x20, 0x00, 0x0E, 0x03, 0x00};
}

}  // namespace devsim::test
