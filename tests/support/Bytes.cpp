/*
 * Formats bytes as hex, sixteen to a line, and compares byte vectors, the failure naming the first
 * differing offset and dumping both sides.
 */
#include "support/Bytes.h"

#include <cstdio>

std::string HexDump(const Bytes& bytes)
{
    std::string text;
    char cell[4];
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        std::snprintf(cell, sizeof(cell), "%02X", bytes[i]);
        // A separator goes before every byte but the first, a newline at each sixteenth, so 17
        // bytes make a line of 16 and a line of one.
        text += (i == 0 ? "" : (i % 16 == 0 ? "\n" : " "));
        text += cell;
    }
    return text;
}

::testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    // If one side is a prefix of the other, first stops at the shorter length: 01 02 against 01 02
    // 03 gives offset 2.
    size_t first = 0;
    while (first < actual.size() && first < expected.size() && actual[first] == expected[first])
        ++first;
    return ::testing::AssertionFailure()
           << "first difference at offset " << first << " (actual " << actual.size()
           << " bytes, expected " << expected.size() << ")\nactual:\n"
           << HexDump(actual) << "\nexpected:\n"
           << HexDump(expected);
}
