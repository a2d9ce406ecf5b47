/*
 * Checks the fixed-size text fields of wire messages. WriteWireText puts a string's UTF-8 bytes
 * into a field at an offset and drops any character that would not fit whole. ReadWireText takes
 * the bytes from an offset up to a zero byte, the field's length or the datagram's end, whichever
 * comes first. It drops a character cut off at that end and turns bytes that are not valid UTF-8
 * into replacement characters.
 */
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
    // In the "at the cut" case, abcd plus the two-byte letter would be six bytes, one over the
    // limit of five, so the letter is dropped whole and only four bytes are written.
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
    // Offset 1 with room for 6 stops at the zero byte at index 3; the third call passes a datagram
    // length of 6, which cuts the field to "cd" before its own end.
    EXPECT_EQ(ReadWireText(data.data(), data.size(), 1, 6), "ab");
    EXPECT_EQ(ReadWireText(data.data(), data.size(), 4, 2), "cd");
    EXPECT_EQ(ReadWireText(data.data(), 6, 4, 10), "cd");
    // An offset at or past the datagram's end reads as empty.
    EXPECT_EQ(ReadWireText(data.data(), data.size(), 8, 4), "");
    EXPECT_EQ(ReadWireText(data.data(), data.size(), 20, 4), "");
}

TEST(WireText, ReadKeepsTheTextAroundBadBytesAndDropsACutCharacter)
{
    struct Case
    {
        const char* name;
        Bytes field;           // a 10-byte field at offset 0, zero-padded
        const char* expected;  // UTF-8
    };
    const Case cases[] = {
        {"valid two- and three-byte letters", {'B', 0xC3, 0xBC, 'h', 0xE2, 0x82, 0xAC, 0},
         "B\xC3\xBCh\xE2\x82\xAC"},
        {"Latin-1 letter", {'C', 'a', 'f', 0xE9, ' ', '1', 0}, "Caf\xEF\xBF\xBD 1"},
        {"letter cut at the zero byte", {'B', 0xC3, 0}, "B"},
        {"three-byte letter cut at the zero byte", {'A', 'B', 0xE2, 0x82, 0}, "AB"},
        {"letter cut at the field end", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0xC3},
         "abcdefghi"},
        {"lone continuation byte", {'a', 0x80, 'b', 0}, "a\xEF\xBF\xBD" "b"},
        {"lead byte followed by text", {'a', 0xC3, 'b', 0}, "a\xEF\xBF\xBD" "b"},
        {"cut three-byte letter inside", {0xE2, 0x82, 'x', 0}, "\xEF\xBF\xBDx"},
        {"overlong slash", {0xC0, 0xAF, '/', 0}, "\xEF\xBF\xBD\xEF\xBF\xBD/"},
        {"surrogate", {0xED, 0xA0, 0x80, 'z', 0},
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},
        {"past U+10FFFF", {0xF4, 0x90, 0x80, 0x80, 0}, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"four-byte letter", {0xF0, 0x9F, 0x8E, 0xB5, '!', 0}, "\xF0\x9F\x8E\xB5!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes data = c.field;
        // A sequence broken inside the text gives replacement characters, while one left
        // unfinished at the zero byte or at the field's end is dropped; the 'X' padding shows the
        // read stays within the ten-byte field.
        data.resize(12, 'X');  // the datagram goes on past the field
        EXPECT_EQ(ReadWireText(data.data(), data.size(), 0, 10), wxString::FromUTF8(c.expected));
    }
}
