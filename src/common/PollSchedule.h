#pragma once
// When each added address gets its unicast poll. Answering addresses are polled every
// round (a second); a silent one waits twice as long after each unanswered poll, up to
// MAX_WAIT_ROUNDS, so that a thousand silent addresses do not keep a router resolving
// them every second. An answer brings the address back to every round.
//
// Pure bookkeeping over addresses and round counts: the update socket calls Round once
// per poll and Heard for each poll reply; the "Add devices" dialog reads StateOf.

#include "common/IPv4.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class PollSchedule
{
public:
    static constexpr int MAX_WAIT_ROUNDS = 30;

    enum State
    {
        STATE_WAITING,    // not polled yet, or no round came since its first poll
        STATE_ANSWERING,  // answered its last poll
        STATE_SILENT,     // its last poll went unanswered
    };

    // One poll round over the listed addresses (ascending, each once): those to poll now.
    // Addresses no longer listed are forgotten; new ones are polled at once.
    IPv4List Round(const IPv4List& addresses);
    // A poll reply came from the address.
    void Heard(uint32_t address);
    State StateOf(uint32_t address) const;

private:
    struct Entry
    {
        uint32_t address = 0;
        int64_t nextRound = 0;
        int waitRounds = 1;
        bool polled = false;
        bool heardSincePoll = false;
        State state = STATE_WAITING;
    };

    // The entries of the listed addresses, those already known kept as they were.
    void Follow(const IPv4List& addresses);
    // Its verdict on its last poll, and the wait before its next one.
    static void Judge(Entry& entry);
    // The entry's index, or the number of entries when the address is not listed.
    size_t IndexOf(uint32_t address) const;

    std::vector<Entry> m_entries;  // ascending by address
    int64_t m_round = 0;
};
