#pragma once
// Names as devices and files carry them: which ones a saved rack may hold, and how any
// name is written where a reader must see every character of it (the reports).

#include <string>

// Whether the UTF-8 text holds nothing a user cannot see or type: no control character
// (NUL, C0, DEL, C1) and no noncharacter (U+FDD0-U+FDEF, U+FFFE and U+FFFF in any plane).
// Text that is not valid UTF-8 is not.
bool IsPlainText(const std::string& utf8);
// The text with every such character, and every byte that is not UTF-8, written visibly:
// \x01 for a byte, \u{FFFE} for a noncharacter. Plain text comes back unchanged.
std::string VisibleText(const std::string& utf8);
