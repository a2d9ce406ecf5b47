#pragma once
// UTF-8 texts in zero-padded fixed fields.

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The text that starts at offset, up to its first zero byte, never past the field or
// the datagram. Read leniently: a character cut off at the end is dropped, every other
// invalid UTF-8 byte reads as U+FFFD.
wxString ReadWireText(const uint8_t* data, size_t length, size_t offset, size_t fieldSize);
// The same text's bytes as they came, and the text they read as.
std::string ReadWireBytes(const uint8_t* data, size_t length, size_t offset, size_t fieldSize);
wxString WireTextOf(const std::string& bytes);

// The first bytes of the text's UTF-8 form, cut to maxBytes at a character boundary;
// the caller's buffer is zeroed, so the rest of the field stays 0. While the text is
// still what readBytes read as, those bytes go instead: a text that is not valid UTF-8
// goes back as the device sent it, not with its bad bytes rewritten.
void WriteWireText(uint8_t* data, size_t offset, size_t maxBytes, const wxString& text,
                   const std::string& readBytes = std::string());
