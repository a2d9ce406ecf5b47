/*
 * Schedules unicast polls with a growing wait for each silent address. Round first rebuilds the
 * entries from the ascending address list. Then, for each entry whose nextRound has come, Judge
 * turns the last poll's outcome into a state and a wait before the entry is rescheduled. Heard,
 * called between rounds, records a reply and brings the next poll forward. IndexOf depends on the
 * entries staying sorted by address.
 */
#include "common/PollSchedule.h"

#include <algorithm>

IPv4List PollSchedule::Round(const IPv4List& addresses)
{
    Follow(addresses);
    IPv4List due;
    for (Entry& entry : m_entries)
    {
        if (entry.nextRound > m_round)
            continue;
        Judge(entry);
        entry.polled = true;
        entry.heardSincePoll = false;
        entry.nextRound = m_round + entry.waitRounds;
        due.push_back(entry.address);
    }
    ++m_round;
    return due;
}

void PollSchedule::Heard(uint32_t address)
{
    const size_t index = IndexOf(address);
    if (index == m_entries.size())
        return;
    Entry& entry = m_entries[index];
    entry.heardSincePoll = true;
    entry.state = STATE_ANSWERING;
    // Back from silence: polled again from the next round on.
    entry.waitRounds = 1;
    // min keeps a nextRound that is already earlier, and m_round makes the next Round call poll
    // it.
    entry.nextRound = std::min(entry.nextRound, m_round);
}

PollSchedule::State PollSchedule::StateOf(uint32_t address) const
{
    const size_t index = IndexOf(address);
    return index == m_entries.size() ? STATE_WAITING : m_entries[index].state;
}

void PollSchedule::Follow(const IPv4List& addresses)
{
    std::vector<Entry> entries;
    entries.reserve(addresses.size());
    auto known = m_entries.begin();
    for (uint32_t address : addresses)
    {
        // Both lists are ascending, so a single forward pass merges them; known entries missing
        // from the new list are dropped.
        while (known != m_entries.end() && known->address < address)
            ++known;
        if (known != m_entries.end() && known->address == address)
            entries.push_back(*known);
        else
        {
            entries.emplace_back();
            entries.back().address = address;
            entries.back().nextRound = m_round;
        }
    }
    m_entries = std::move(entries);
}

void PollSchedule::Judge(Entry& entry)
{
    // A new entry is judged before its first poll, so it stays WAITING with a wait of 1.
    if (!entry.polled)
        return;
    if (entry.heardSincePoll)
    {
        entry.state = STATE_ANSWERING;
        entry.waitRounds = 1;
        return;
    }
    entry.state = STATE_SILENT;
    // Doubling from 1 gives waits of 2, 4, 8 and 16, then 30 instead of 32, and it stays at 30
    // while the address is silent.
    entry.waitRounds = std::min(entry.waitRounds * 2, MAX_WAIT_ROUNDS);
}

size_t PollSchedule::IndexOf(uint32_t address) const
{
    const auto at = std::lower_bound(
        m_entries.begin(), m_entries.end(), address,
        [](const Entry& entry, uint32_t wanted) { return entry.address < wanted; });
    return at != m_entries.end() && at->address == address ? size_t(at - m_entries.begin())
                                                           : m_entries.size();
}
