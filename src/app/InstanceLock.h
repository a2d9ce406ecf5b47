#pragma once
// Held by the one PatchDesk that may use the three UDP ports of this host. A second one
// would share them through address reuse and, bound last, silently take the unicast
// replies meant for the first.
//
// The lock is a UNIX socket bound to a fixed name in the abstract namespace: that name
// exists once per network namespace, as the ports do, it is seen by every user alike, and
// the kernel frees it when the holder ends, however it ends.

class rkInstanceLock
{
public:
    // Takes the lock unless another holder has it.
    rkInstanceLock();
    ~rkInstanceLock();
    rkInstanceLock(const rkInstanceLock&) = delete;
    rkInstanceLock& operator=(const rkInstanceLock&) = delete;

    bool IsHeld() const { return m_fd >= 0; }
    // Another PatchDesk holds it. False too when the lock could not be tried at all: a
    // program that cannot tell is better running than refusing to start.
    bool HeldElsewhere() const { return m_heldElsewhere; }

private:
    int m_fd = -1;
    bool m_heldElsewhere = false;
};
