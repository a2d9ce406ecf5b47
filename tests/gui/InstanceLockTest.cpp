// The lock that keeps a second PatchDesk from sharing the ports: one holder per network
// namespace, whichever user asks, freed however the holder ends.

#include "app/InstanceLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// 65534 serves as both uid and gid for the other-user case.
constexpr uid_t NOBODY = 65534;

// These values are the child's exit codes and are read back through WEXITSTATUS.
enum Outcome
{
    TAKEN = 0,
    HELD_ELSEWHERE = 1,
    NOT_TRIED = 2,
    SET_UP_FAILED = 3,
};

// Asks for the lock from a child process, as another program would.
Outcome TryInChild(bool asOtherUser, bool inOwnNamespace)
{
    // The child ends with _exit, which skips atexit handlers and stdio flushing in the forked copy
    // of the test process.
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (inOwnNamespace && unshare(CLONE_NEWNET) != 0)
            _exit(SET_UP_FAILED);
        // The group is changed before the user, because once the uid is dropped the process can no
        // longer change its gid.
        if (asOtherUser && (setresgid(NOBODY, NOBODY, NOBODY) != 0 ||
                            setresuid(NOBODY, NOBODY, NOBODY) != 0))
            _exit(SET_UP_FAILED);
        // The lock is created only after the namespace and user changes, so it is asked for under
        // them.
        const rkInstanceLock lock;
        _exit(lock.IsHeld() ? TAKEN : lock.HeldElsewhere() ? HELD_ELSEWHERE : NOT_TRIED);
    }
    int status = 0;
    // A failed fork, a failed wait, or a child ended by a signal all give SET_UP_FAILED, which no
    // case expects.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return SET_UP_FAILED;
    return static_cast<Outcome>(WEXITSTATUS(status));
}
} // namespace

TEST(InstanceLock, OneHolderPerNetworkNamespaceWhicheverUserAsks)
{
    {
        const rkInstanceLock first;
        ASSERT_TRUE(first.IsHeld());
        EXPECT_FALSE(first.HeldElsewhere());
        struct Case
        {
            const char* name;
            bool otherUser;
            bool ownNamespace;
            Outcome expected;
        };
        const Case cases[] = {
            {"same user", false, false, HELD_ELSEWHERE},
            {"another user", true, false, HELD_ELSEWHERE},
            {"another network namespace", false, true, TAKEN},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(TryInChild(c.otherUser, c.ownNamespace), c.expected);
        }
    }
    // The first holder was destroyed when the block above closed.
    EXPECT_EQ(TryInChild(false, false), TAKEN) << "the first holder has let go";
}

TEST(InstanceLock, FreedWhenItsHolderIsKilled)
{
    // The pipe makes the parent wait until the child has really tried for the lock before it
    // checks.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0)
    {
        const rkInstanceLock lock;
        const char held = lock.IsHeld() ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1)
            _exit(1);
        // The child holds the lock until it is killed.
        pause();
        _exit(0);
    }
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    ASSERT_EQ(held, 'y');
    EXPECT_TRUE(rkInstanceLock().HeldElsewhere());
    // SIGKILL runs no destructor in the child, so the lock must be freed by the process ending.
    kill(holder, SIGKILL);
    // The child is reaped before the next check, so it has surely ended.
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(rkInstanceLock().IsHeld());
}
