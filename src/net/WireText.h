#pragma once
// UTF-8 texts in zero-padded fixed fields.

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// The text that starts at offset, up to its first zero byte, never past the field or
// the datagram. Read leniently: a character cut off at the end is dropped, every other
// invalid UTF-8 byte reads as U+FFFD.
wxString ReadWireText(const uint8_t* data, size_t length, size_t offset, size_t fieldSize);

// The first bytes of the text's UTF-8 form, cut to maxBytes at a character boundary;
// the caller's buffer is zeroed, so the rest of the field stays 0.
void WriteWireText(uint8_t* data, size_t offset, size_t maxBytes, const wxString& text);
