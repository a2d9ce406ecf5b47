// The unicast poll of added addresses: every round for those that answer, backing off
// to one poll in 30 rounds for those that do not. Rounds are the program's seconds.

#include "common/PollSchedule.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t ADDRESS = 0x0A14000C;  // 10.20.0.12

struct BackOffCase
{
    const char* name;
    int rounds;
    // Whether the address answers a poll sent in the round.
    std::function<bool(int round)> answers;
    std::vector<int> polledIn;
    PollSchedule::State last;
};

const BackOffCase kBackOffCases[] = {
    {"an answering address is polled every round", 8, [](int) { return true; },
     {0, 1, 2, 3, 4, 5, 6, 7}, PollSchedule::STATE_ANSWERING},
    {"a silent one waits 1, 2, 4, 8, 16, then 30 rounds", 100, [](int) { return false; },
     {0, 1, 3, 7, 15, 31, 61, 91}, PollSchedule::STATE_SILENT},
    {"one that falls silent backs off from its last answer", 20,
     [](int round) { return round < 3; }, {0, 1, 2, 3, 4, 6, 10, 18}, PollSchedule::STATE_SILENT},
    {"one that answers again is polled every round again", 24,
     [](int round) { return round == 0 || round >= 15; },
     {0, 1, 2, 4, 8, 16, 17, 18, 19, 20, 21, 22, 23}, PollSchedule::STATE_ANSWERING},
};
} // namespace

TEST(PollSchedule, PollsAnsweringAddressesEachRoundAndBacksOffFromSilentOnes)
{
    for (const BackOffCase& c : kBackOffCases)
    {
        SCOPED_TRACE(c.name);
        PollSchedule schedule;
        std::vector<int> polledIn;
        for (int round = 0; round < c.rounds; ++round)
            if (schedule.Round({ADDRESS}) == IPv4List{ADDRESS})
            {
                polledIn.push_back(round);
                if (c.answers(round))
                    schedule.Heard(ADDRESS);
            }
        EXPECT_EQ(polledIn, c.polledIn);
        EXPECT_EQ(schedule.StateOf(ADDRESS), c.last);
    }
}

TEST(PollSchedule, AnAnswerOutsideItsRoundsBringsASilentAddressBackAtOnce)
{
    PollSchedule schedule;
    for (int round = 0; round < 40; ++round)
        schedule.Round({ADDRESS});
    ASSERT_EQ(schedule.StateOf(ADDRESS), PollSchedule::STATE_SILENT);
    // The device answered another poll (a broadcast that reached it after all).
    schedule.Heard(ADDRESS);
    EXPECT_EQ(schedule.StateOf(ADDRESS), PollSchedule::STATE_ANSWERING);
    EXPECT_EQ(schedule.Round({ADDRESS}), IPv4List{ADDRESS});
}

TEST(PollSchedule, FollowsTheListKeepingWhatItKnowsOfTheAddressesThatStay)
{
    const uint32_t other = ADDRESS + 1;
    const uint32_t added = ADDRESS + 2;
    PollSchedule schedule;
    EXPECT_EQ(schedule.StateOf(ADDRESS), PollSchedule::STATE_WAITING);
    EXPECT_EQ(schedule.Round({ADDRESS, other}), (IPv4List{ADDRESS, other}));
    schedule.Heard(ADDRESS);
    EXPECT_EQ(schedule.Round({ADDRESS, other}), (IPv4List{ADDRESS, other}));
    EXPECT_EQ(schedule.StateOf(other), PollSchedule::STATE_SILENT);
    // other waits two rounds now; the new address is polled at once, the removed one never.
    EXPECT_EQ(schedule.Round({other, added}), (IPv4List{added}));
    EXPECT_EQ(schedule.StateOf(ADDRESS), PollSchedule::STATE_WAITING) << "forgotten";
    EXPECT_EQ(schedule.StateOf(added), PollSchedule::STATE_WAITING) << "no verdict yet";
    schedule.Heard(0x0A140063);  // not listed: nothing to note
    EXPECT_EQ(schedule.Round({other, added}), (IPv4List{other, added}));
    EXPECT_EQ(schedule.StateOf(added), PollSchedule::STATE_SILENT);
}
