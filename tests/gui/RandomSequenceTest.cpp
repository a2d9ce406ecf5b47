// Thousands of random user steps on the real rack against devices played in-process by the
// simulator's device model; after every step the devices hold only what the user chose,
// loops stay paired, nothing unread goes out, and a read-back shows what the devices hold.
// A failure prints the shortest step list that still fails the same way.
//
// PATCHDESK_RANDOM_STEPS (steps per seed) and PATCHDESK_RANDOM_SEED (one seed instead of
// the fixed set) run it longer or replay one seed; PATCHDESK_RANDOM_TRACE=1 prints the
// shortest sequence's requests as the devices take them. PATCHDESK_RANDOM_REPLAY replays
// the steps a failure printed ("kind:pick:detail kind:pick:detail ...") under its seed;
// PATCHDESK_RANDOM_LIST=1 lists every step of each run.

#include "support/RandomSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A DMX node, an eight-port switch with a loop and a modular switch with two modules, one
// with a ShowNet port. Every port runs at Auto speed until a panel changes it.
const std::vector<std::string> RACK = {
    "model=robin ip=10.77.0.11 name=\"FOH Robin\" devid=0x0B11 id=11 lock=unlocked display=5s "
    "dmx1=out:artnet:0x01 dmx2=in:sacn:12 dmx3=out:artnet:0x05",
    "model=plover ip=10.77.0.19 name=\"Core Plover\" devid=0x1319 id=119 lock=unlocked display=on "
    "sw1=trunk sw2=normal:10 sw4=normal:20 sw5=loop:6 sw6=loop:5 sw8=off",
    "model=condor ip=10.77.0.21 name=\"Main Condor\" devid=0x1521 id=121 lock=locked display=1min "
    "switchports=10 modules=8/0/4 opta=1 sw1=trunk sw3=loop:4 sw4=loop:3 sw7=normal:5 "
    "dmx3.1=in:sacn:300 dmx3.2=out:shownet:40",
};

const uint32_t SEEDS[] = {1, 2, 4};
constexpr size_t DEFAULT_STEPS = 500;
// A failing sequence is shortened by replaying it with steps left out, within these.
constexpr int MAX_REPLAYS = 400;
constexpr auto MAX_SHRINK_TIME = std::chrono::seconds(120);

size_t StepsPerSeed()
{
    const char* text = std::getenv("PATCHDESK_RANDOM_STEPS");
    return text ? std::strtoul(text, nullptr, 10) : DEFAULT_STEPS;
}

std::vector<uint32_t> Seeds()
{
    if (const char* text = std::getenv("PATCHDESK_RANDOM_SEED"))
        return {static_cast<uint32_t>(std::strtoul(text, nullptr, 10))};
    return std::vector<uint32_t>(std::begin(SEEDS), std::end(SEEDS));
}

SessionOutcome Replay(uint32_t seed, const std::vector<Step>& steps, bool traced = false)
{
    RandomSession session(RACK, seed);
    if (traced)
        session.Trace();
    if (!session.Start())
    {
        SessionOutcome outcome;
        outcome.failure = "the rack was not read back before the first step";
        return outcome;
    }
    return session.Run(steps);
}

// The shortest tail of the steps that still breaks the same invariant on the same kind
// of field, then ever smaller runs left out of it (delta debugging); every candidate is
// cut after the step where it fails.
std::vector<Step> Shorten(uint32_t seed, std::vector<Step> steps, const SessionOutcome& first)
{
    const auto until = std::chrono::steady_clock::now() + MAX_SHRINK_TIME;
    int replays = 0;
    const auto outOfBudget = [&] {
        return replays >= MAX_REPLAYS || std::chrono::steady_clock::now() > until;
    };
    const auto stillFails = [&](std::vector<Step>& candidate) {
        ++replays;
        const SessionOutcome outcome = Replay(seed, candidate);
        if (!outcome.failed || outcome.invariant != first.invariant)
            return false;
        candidate.resize(outcome.failingStep + 1);
        return true;
    };
    steps.resize(first.failingStep + 1);
    // Steps that did nothing go first, all at once.
    std::vector<Step> acting;
    for (size_t i = 0; i < steps.size(); ++i)
        if (!first.idle[i])
            acting.push_back(steps[i]);
    if (acting.size() < steps.size() && stillFails(acting))
        steps = acting;
    for (size_t tail = 1; tail < steps.size() && !outOfBudget(); tail *= 2)
    {
        std::vector<Step> candidate(steps.end() - tail, steps.end());
        if (stillFails(candidate))
        {
            steps = candidate;
            break;
        }
    }
    for (size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2)
    {
        for (size_t at = 0; at < steps.size() && steps.size() > 1 && !outOfBudget();)
        {
            std::vector<Step> candidate(steps.begin(), steps.begin() + at);
            candidate.insert(candidate.end(), steps.begin() + std::min(steps.size(), at + chunk), steps.end());
            if (stillFails(candidate))
                steps = candidate;
            else
                at += chunk;
        }
    }
    return steps;
}

// The steps as PATCHDESK_RANDOM_REPLAY takes them.
std::string Replayable(const std::vector<Step>& steps)
{
    std::ostringstream text;
    for (const Step& step : steps)
        text << (&step == &steps.front() ? "" : " ") << static_cast<int>(step.kind) << ":"
             << step.pick << ":" << step.detail;
    return text.str();
}

std::vector<Step> StepsToReplay(const char* text)
{
    std::vector<Step> steps;
    std::istringstream in(text);
    int kind = 0;
    Step step{};
    char colon = 0;
    while (in >> kind >> colon >> step.pick >> colon >> step.detail)
    {
        step.kind = static_cast<StepKind>(kind);
        steps.push_back(step);
    }
    return steps;
}

std::string Readable(uint32_t seed, const std::vector<Step>& steps)
{
    const SessionOutcome outcome = Replay(seed, steps, std::getenv("PATCHDESK_RANDOM_TRACE") != nullptr);
    std::ostringstream text;
    text << "seed " << seed << ": shortest failing sequence, " << steps.size() << " steps:\n";
    for (size_t i = 0; i < outcome.done.size(); ++i)
        text << "  " << i + 1 << ". " << outcome.done[i] << "\n";
    text << outcome.failure << "replay with PATCHDESK_RANDOM_SEED=" << seed
         << " PATCHDESK_RANDOM_REPLAY=\"" << Replayable(steps) << "\"\n";
    return text.str();
}
} // namespace

TEST(RandomSequences, DevicesHoldOnlyWhatTheUserChose)
{
    const size_t count = StepsPerSeed();
    size_t stepsRun = 0;
    std::chrono::duration<double> spent{};
    for (uint32_t seed : Seeds())
    {
        const char* replay = std::getenv("PATCHDESK_RANDOM_REPLAY");
        const std::vector<Step> steps = replay ? StepsToReplay(replay) : RandomSteps(seed, count);
        const auto start = std::chrono::steady_clock::now();
        const SessionOutcome outcome = Replay(seed, steps);
        spent += std::chrono::steady_clock::now() - start;
        stepsRun += outcome.done.size();
        ASSERT_FALSE(outcome.done.empty()) << outcome.failure;
        // A replayed list is printed as it is.
        if (outcome.failed)
            ADD_FAILURE() << Readable(seed, replay ? steps : Shorten(seed, steps, outcome));
        if (std::getenv("PATCHDESK_RANDOM_LIST"))
            for (size_t i = 0; i < outcome.done.size(); ++i)
                std::printf("%zu. %s\n", i + 1, outcome.done[i].c_str());
        // How often the program's picture was held against each device after a read-back.
        std::printf("seed %u: read-back comparisons per device:", seed);
        for (size_t count : outcome.comparisons)
            std::printf(" %zu", count);
        std::printf("\n");
        for (size_t device = 0; !outcome.failed && !replay && device < outcome.comparisons.size(); ++device)
        {
            EXPECT_GT(outcome.comparisons[device], 0u)
                << "seed " << seed << ": device " << device << " was never compared after a read-back";
        }
    }
    std::printf("random sequences: %zu steps in %.1f s, %.0f steps per second\n", stepsRun,
                spent.count(), stepsRun / std::max(spent.count(), 1e-9));
}
