#pragma once
// Writing a file so that the target is either the old file or the whole new one: the
// text goes to a temporary file in the same folder, is synced, is renamed over it, and the
// folder is synced. A file replaced keeps its mode (a new one gets the umask's); a symbolic
// link stays and the file it names is replaced.

#include <string>

// Empty on success, otherwise why the file could not be written, naming it.
std::string WriteFileAtomically(const std::string& path, const std::string& content);
