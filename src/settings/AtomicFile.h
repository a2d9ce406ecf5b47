#pragma once
// Writing a file so that the target is either the old file or the whole new one: the
// text goes to a temporary file in the same folder, is synced, and is renamed over it.

#include <string>

// Empty on success, otherwise why the file could not be written, naming it.
std::string WriteFileAtomically(const std::string& path, const std::string& content);
