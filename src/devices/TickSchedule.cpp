/*
 * Ticks only the nodes that need it. Awake nodes sit in a list ticked every heartbeat. A node that
 * stops wanting ticks sleeps with a due entry in a min-heap keyed by the time its quiet time runs
 * out. On waking it gets one Tick covering every millisecond since it slept. Each due entry keeps
 * the sleep time it was pushed for, so entries from an earlier sleep are skipped when popped and
 * pruned once the heap grows.
 */
#include "devices/TickSchedule.h"

#include "app/Globals.h"
#include "common/AddressList.h"
#include "common/SentSettling.h"
#include "devices/BaseNode.h"

#include <algorithm>
#include <functional>

namespace
{
// m_sleptAt of a node on the awake list; any other value is the clock time at which it slept.
constexpr int64_t AWAKE = -1;
} // namespace

void rkTickSchedule::Clear()
{
    m_awake.clear();
    m_due.clear();
}

void rkTickSchedule::Add(rkBaseNode& node)
{
    node.m_schedule = this;
    // A node that slept before is caught up first instead of being listed as it stands.
    if (node.m_sleptAt == AWAKE)
        m_awake.push_back(&node);
    else
        Wake(node);
}

int64_t rkTickSchedule::TickedUpTo() const
{
    // With a 20 ms heartbeat, inside the heartbeat that moved the clock to 1000, the nodes have
    // been ticked only up to 980 until the tick loop runs.
    return m_inHeartbeat ? m_clock - m_heartbeatMs : m_clock;
}

void rkTickSchedule::Wake(rkBaseNode& node)
{
    if (node.m_sleptAt == AWAKE)
        return;
    // Slept at 400 and woken at 1000 outside a heartbeat gives Tick(600). Woken during that
    // heartbeat it gives Tick(580), and the loop's Tick(20) brings it to 600.
    const int64_t slept = TickedUpTo() - node.m_sleptAt;
    node.m_sleptAt = AWAKE;
    m_awake.push_back(&node);
    // A node slept at the end of one heartbeat and woken at the start of the next has slept 0
    // here; the loop ticks it instead.
    if (slept > 0)
        node.Tick(static_cast<int>(slept));
}

void rkTickSchedule::Forget(const rkBaseNode& node)
{
    // Nulled, not erased, so a heartbeat's index loop over m_awake keeps its positions.
    std::replace(m_awake.begin(), m_awake.end(), const_cast<rkBaseNode*>(&node),
                 static_cast<rkBaseNode*>(nullptr));
    const auto end = std::remove_if(m_due.begin(), m_due.end(),
                                    [&node](const Due& due) { return due.node == &node; });
    // The heap is rebuilt only when an entry was removed.
    if (end == m_due.end())
        return;
    m_due.erase(end, m_due.end());
    std::make_heap(m_due.begin(), m_due.end(), std::greater<Due>());
}

bool rkTickSchedule::ReachabilityChanged()
{
    // Compared with the copies from the last call; any change is taken in, so it wakes every node
    // once.
    if (m_localAddresses == g_localAddresses && m_netmasks == g_netmasks &&
        m_addedAddresses == g_addedAddresses.Entries())
        return false;
    m_localAddresses = g_localAddresses;
    m_netmasks = g_netmasks;
    m_addedAddresses = g_addedAddresses.Entries();
    return true;
}

void rkTickSchedule::Heartbeat(const std::vector<rkBaseNode*>& nodes)
{
    // The clock moves first, so every entry due up to the new time is popped in this heartbeat.
    m_clock += m_heartbeatMs;
    m_inHeartbeat = true;
    // Every node's tick passes the holds of its parts, and follows its reachability.
    if (SentSettling::AnySettling() || ReachabilityChanged())
        for (rkBaseNode* node : nodes)
            Wake(*node);
    while (!m_due.empty() && m_due.front().at <= m_clock)
    {
        std::pop_heap(m_due.begin(), m_due.end(), std::greater<Due>());
        const Due due = m_due.back();
        m_due.pop_back();
        // A differing sleptAt marks an entry from an earlier sleep; the node was woken since, and
        // the entry is dropped.
        if (due.node->m_sleptAt == due.sleptAt)
            Wake(*due.node);
    }
    // By index: a tick may wake another node, which is ticked in this heartbeat too.
    for (size_t i = 0; i < m_awake.size(); ++i)
        if (m_awake[i])
            m_awake[i]->Tick(m_heartbeatMs);
    m_inHeartbeat = false;
    const bool settling = SentSettling::AnySettling();
    std::vector<rkBaseNode*> awake;
    // m_awake is rebuilt from the swapped-out list with only the nodes kept awake, which also
    // drops the null slots.
    awake.swap(m_awake);
    for (rkBaseNode* node : awake)
    {
        if (!node)
            continue;
        if (settling || node->WantsTicks())
            m_awake.push_back(node);
        else
            Sleep(*node);
    }
    // Each answer of a node at rest leaves a stale entry behind, a few a second each.
    if (m_due.size() > 2 * nodes.size() + 64)
        DropStaleDues();
}

void rkTickSchedule::DropStaleDues()
{
    // Keeps only entries that match the node's current sleep; the heap order is made again after
    // the erase.
    m_due.erase(std::remove_if(m_due.begin(), m_due.end(),
                               [](const Due& due) { return due.node->m_sleptAt != due.sleptAt; }),
                m_due.end());
    std::make_heap(m_due.begin(), m_due.end(), std::greater<Due>());
}

void rkTickSchedule::Sleep(rkBaseNode& node)
{
    // Set even when no due entry follows: such a node comes back only through Wake, from the
    // wake-all in Heartbeat or from a caller.
    node.m_sleptAt = m_clock;
    const int quietMs = node.QuietMs();
    if (quietMs == rkBaseNode::NEVER_DUE)
        return;
    // The first heartbeat at which the ticks slept through add up to the quiet time.
    const int64_t beats = std::max<int64_t>(1, (quietMs + m_heartbeatMs - 1) / m_heartbeatMs);
    // A quiet time of 50 ms with a 20 ms heartbeat gives (50 + 19) / 20 = 3 beats, due at clock +
    // 60. A quiet time of 0 still gives 1 beat.
    m_due.push_back({m_clock + beats * m_heartbeatMs, &node, m_clock});
    std::push_heap(m_due.begin(), m_due.end(), std::greater<Due>());
}
