#include "settings/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Links followed before giving up, as the kernel does.
constexpr int MAX_LINKS = 40;
constexpr int TEMP_NAME_TRIES = 100;

std::string Failure(const std::string& path, const char* step, int error)
{
    return "Could not write " + path + " (" + step + "): " + std::strerror(error);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a symbolic link at path finally names (which need not exist yet), so that the
// link stays and its target is replaced; path itself when it is no link.
std::string FollowLinks(std::string path)
{
    for (int hop = 0; hop < MAX_LINKS; ++hop)
    {
        struct stat status = {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::string target(size_t(status.st_size > 0 ? status.st_size : 4096) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), &target[0], target.size());
        if (length <= 0 || size_t(length) >= target.size())
            return path;
        target.resize(size_t(length));
        path = target[0] == '/' ? target : FolderOf(path) + "/" + target;
    }
    return path;
}

// A new file beside target, created with mode 0666 less the process's umask (the kernel
// applies it) or with the mode of the file it will replace.
int CreateBeside(const std::string& target, std::string& tempPath)
{
    struct stat existing = {};
    const bool replaces = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < TEMP_NAME_TRIES; ++attempt)
    {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x~", unsigned(random()));
        tempPath = target + suffix;
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd >= 0 && replaces && ::fchmod(fd, existing.st_mode & 07777) != 0)
        {
            const int error = errno;
            ::close(fd);
            ::unlink(tempPath.c_str());
            errno = error;
            return -1;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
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

// The rename is only lasting once the folder's entry is on disk.
bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}
} // namespace

std::string WriteFileAtomically(const std::string& path, const std::string& content)
{
    const std::string target = FollowLinks(path);
    std::string temp;
    const int fd = CreateBeside(target, temp);
    if (fd < 0)
        return Failure(path, "creating a file beside it", errno);
    if (!WriteAll(fd, content) || ::fsync(fd) != 0)
    {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Failure(path, "writing", error);
    }
    if (::close(fd) != 0 || std::rename(temp.c_str(), target.c_str()) != 0)
    {
        const int error = errno;
        ::unlink(temp.c_str());
        return Failure(path, "replacing it", error);
    }
    if (!SyncFolder(FolderOf(target)))
        return Failure(path, "syncing its folder", errno);
    return {};
}
