#pragma once
// Byte-exact comparison with a readable hex diff at the first mismatching offset.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

std::string HexDump(const Bytes& bytes);

::testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected);

#define EXPECT_BYTES(actual, expected) EXPECT_TRUE(SameBytes((actual), (expected)))
