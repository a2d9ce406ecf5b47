#include "settings/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string Failure(const std::string& path, const char* step, int error)
{
    return "Could not write " + path + " (" + step + "): " + std::strerror(error);
}

bool WriteAll(int fd, const std::string& content)
{
    size_t done = 0;
    while (done < content.size())
    {
        const ssize_t written = ::write(fd, content.data() + done, content.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            errno = written == 0 ? EIO : errno;
            return false;
        }
        done += size_t(written);
    }
    return true;
}
} // namespace

std::string WriteFileAtomically(const std::string& path, const std::string& content)
{
    std::string pattern = path + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return Failure(path, "creating a file beside it", errno);
    // mkstemp makes the file private; a saved file is an ordinary document.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (!WriteAll(fd, content) || ::fsync(fd) != 0)
    {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.data());
        return Failure(path, "writing", error);
    }
    if (::close(fd) != 0 || std::rename(temp.data(), path.c_str()) != 0)
    {
        const int error = errno;
        ::unlink(temp.data());
        return Failure(path, "replacing it", error);
    }
    return {};
}
