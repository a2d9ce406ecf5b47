#pragma once
// Which device nodes the rack's heartbeat ticks. A node at rest (no read-back request to
// ask, no fresh send waiting, nothing settling) would spend each tick only counting down
// its liveness: it sleeps instead, due again when its quiet time (QuietMs) runs out, and
// is caught up on the heartbeats it slept through (one Tick of their sum) before anything
// touches it. A tick of that sum does to a node at rest what the ticks one by one did.

#include "common/AddressRange.h"
#include "common/IPv4.h"

#include <cstdint>
#include <vector>

class rkBaseNode;

class rkTickSchedule
{
public:
    explicit rkTickSchedule(int heartbeatMs) : m_heartbeatMs(heartbeatMs) {}
    rkTickSchedule(const rkTickSchedule&) = delete;
    rkTickSchedule& operator=(const rkTickSchedule&) = delete;

    // Forgets every node without touching one (the rack's list is indexed anew).
    void Clear();
    // A node of the rack, awake and caught up.
    void Add(rkBaseNode& node);
    // Catches a sleeping node up and ticks it again from the next heartbeat.
    void Wake(rkBaseNode& node);
    // A node being deleted.
    void Forget(const rkBaseNode& node);
    // One heartbeat: wakes the nodes due (or all, with a setting settling or the
    // interfaces or added addresses changed), ticks the awake ones, puts the quiet ones to sleep.
    void Heartbeat(const std::vector<rkBaseNode*>& nodes);
    size_t AwakeCount() const { return m_awake.size(); }

private:
    struct Due
    {
        int64_t at;
        rkBaseNode* node;
        int64_t sleptAt;  // a node woken and asleep again since is due at its new time
        bool operator>(const Due& other) const { return at > other.at; }
    };

    // The heartbeat the awake nodes were ticked up to: one before the clock while a
    // heartbeat runs, whose loop ticks the nodes it wakes.
    int64_t TickedUpTo() const;
    void Sleep(rkBaseNode& node);
    // Entries of nodes woken since they were pushed; every node in the heap is alive.
    void DropStaleDues();
    bool ReachabilityChanged();

    const int m_heartbeatMs;
    int64_t m_clock = 0;
    bool m_inHeartbeat = false;
    std::vector<rkBaseNode*> m_awake;  // null where a node was forgotten during a heartbeat
    std::vector<Due> m_due;  // a heap, the earliest first
    IPv4List m_localAddresses;
    IPv4List m_netmasks;
    std::vector<AddressRange> m_addedAddresses;
};
