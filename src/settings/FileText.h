#pragma once
// Reading a whole file that a user chose, so that no file can take the program down: only
// a regular file, only up to a size far above any the program writes, and every failure
// told in words that name the file.

#include <cstddef>
#include <optional>
#include <string>

// Larger than any saved rack or list the program writes by far (a rack of 1000 devices is
// about 1 MB), small enough to read at once.
constexpr size_t MAX_READ_BYTES = size_t(64) << 20;

struct FileText
{
    std::optional<std::string> text;  // absent when it could not be read
    std::string error;                // why not, starting with the file's path
};

FileText ReadFileText(const std::string& path, size_t maxBytes = MAX_READ_BYTES);

// Whether both paths name one existing file (the same device and inode), through links
// and other names.
bool IsSameFile(const std::string& first, const std::string& second);
