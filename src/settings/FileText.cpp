/*
 * Reads a whole file into memory and turns every way that can fail into a message that starts with
 * the path. ReadFileText opens the path without blocking. It then uses fstat to check that the
 * file is a regular file no larger than the limit, and only then hands the descriptor to ReadOpen.
 * ReadOpen reads 64 KiB at a time until end of file and checks the limit again as the text grows.
 * IsSameFile compares the device and inode numbers that stat reports.
 */
#include "settings/FileText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
FileText Failure(const std::string& path, const std::string& why)
{
    return {std::nullopt, path + ": " + why};
}

FileText ErrnoFailure(const std::string& path, int error)
{
    return Failure(path, std::string("cannot be read (") + std::strerror(error) + ")");
}

std::string TooLarge(size_t maxBytes)
{
    // maxBytes >> 20 gives whole mebibytes, rounded down: the default 64 << 20 reads as 64 MB.
    return "is larger than " + std::to_string(maxBytes >> 20) + " MB, far more than it can hold";
}

// Reads up to maxBytes and one byte more, so that a file grown since fstat is still caught.
FileText ReadOpen(int fd, const std::string& path, size_t maxBytes, size_t sizeHint)
{
    std::string text;
    text.reserve(sizeHint);
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than reported as a failure.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return ErrnoFailure(path, errno);
        // End of file: the text read so far, which may be empty, with an empty error.
        if (got == 0)
            return {std::move(text), ""};
        text.append(buffer, size_t(got));
        // Checked after each append, so the text holds at most maxBytes plus one buffer before it
        // is refused.
        if (text.size() > maxBytes)
            return Failure(path, TooLarge(maxBytes));
    }
}
} // namespace

FileText ReadFileText(const std::string& path, size_t maxBytes)
{
    // Non-blocking, so that a FIFO without a writer does not hang the open; refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return ErrnoFailure(path, errno);
    struct stat status = {};
    FileText result;
    // The checks use the opened descriptor, so they apply to exactly what will be read. The
    // descriptor is closed after every branch.
    if (::fstat(fd, &status) != 0)
        result = ErrnoFailure(path, errno);
    else if (S_ISDIR(status.st_mode))
        result = Failure(path, "is a folder, not a file");
    else if (!S_ISREG(status.st_mode))
        result = Failure(path, "is not a regular file");
    else if (uint64_t(status.st_size) > maxBytes)
        result = Failure(path, TooLarge(maxBytes));
    else
        result = ReadOpen(fd, path, maxBytes, size_t(status.st_size));
    ::close(fd);
    return result;
}

bool IsSameFile(const std::string& first, const std::string& second)
{
    struct stat a = {}, b = {};
    // Short-circuits: if either stat fails the answer is false, so a missing path never matches
    // anything.
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
