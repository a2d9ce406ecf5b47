#include "app/InstanceLock.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace
{
// The leading zero byte puts the name in the abstract namespace: no file, no permissions.
constexpr char LOCK_NAME[] = "\0Brio-NET PatchDesk UDP 6517 6454 6464";
} // namespace

rkInstanceLock::rkInstanceLock()
{
    // Close-on-exec: a browser the program starts must not keep the lock after it ends.
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t nameLength = sizeof(LOCK_NAME) - 1;  // abstract names are not terminated
    std::memcpy(address.sun_path, LOCK_NAME, nameLength);
    const auto addressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + nameLength);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), addressLength) != 0)
    {
        m_heldElsewhere = errno == EADDRINUSE;
        close(fd);
        return;
    }
    m_fd = fd;
}

rkInstanceLock::~rkInstanceLock()
{
    if (m_fd >= 0)
        close(m_fd);
}
