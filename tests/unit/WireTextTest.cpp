#include "net/WireText.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

TEST(WireText, WriteCutsToTheFieldAtACharacterBoundary)
{
    struct Case
    {
        const char* name;
        const char* utf8;
        Bytes expected;  // 6 bytes written at offset 1 of an 8-byte buffer, max 5
    };
    const Case cases[] = {
        {"short", "ab", {0, 'a', 'b', 0, 0, 0, 0, 0}},
        {"exact", "abcde", {0, 'a', 'b', 'c', 'd', 'e', 0, 0}},
        {"cut", "abcdefgh", {0, 'a', 'b', 'c', 'd', 'e', 0, 0}},
        {"two-byte letter at the cut", "abcd\xC3\xBC", {0, 'a', 'b', 'c', 'd', 0, 0, 0}},
        {"two-byte letter inside", "a\xC3\xBC" "bcd", {0, 'a', 0xC3, 0xBC, 'b', 'c', 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes buffer(8, 0);
        WriteWireText(buffer.data(), 1, 5, wxString::FromUTF8(c.utf8));
        EXPECT_BYTES(buffer, c.expected);
    }
}

TEST(WireText, ReadStopsAtZeroFieldEndAndDatagramEnd)
{
    const Bytes data = {'x', 'a', 'b', 0, 'c', 'd', 'e', 'f'};
    EXPECT_EQ(ReadWireText(data.data(), data.size(), 1, 6), "ab");
    EXPECT_EQ(ReadWireText(data.data(), data.size(), 4, 2), "cd");
    EXPECT_EQ(ReadWireText(data.data(), 6, 4, 10), "cd");
    EXPECT_EQ(ReadWireText(data.data(), data.size(), 8, 4), "");
    EXPECT_EQ(ReadWireText(data.data(), data.size(), 20, 4), "");
}
