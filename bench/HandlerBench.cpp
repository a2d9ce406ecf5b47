// The three handlers with 10, 100 and 1000 devices in the rack, each fed what every
// device of the rack answers in turn; and whole discoveries and poll rounds, timing the
// program's share alone (the simulated devices' work is left out).

#include "BenchLab.h"

#include "app/Globals.h"
#include "devices/BaseNode.h"
#include "net/ArtNetSocket.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <unordered_map>

namespace
{
struct Incoming
{
    devsim::Protocol protocol;
    devsim::Bytes bytes;
    uint32_t sender;
};

// The devices' answers to whatever the program sends while ask runs.
std::vector<Incoming> AnswersTo(BenchLab& lab, const std::function<void()>& ask)
{
    std::unordered_map<uint32_t, size_t> deviceAt;
    for (size_t i = 0; i < lab.devices.size(); ++i)
        deviceAt[lab.devices[i].State().ip] = i;
    lab.TakeSent();
    ask();
    std::vector<Incoming> incoming;
    for (const LabDatagram& request : lab.TakeSent())
    {
        const bool broadcast = deviceAt.count(request.to) == 0;
        for (size_t i = 0; i < lab.devices.size(); ++i)
        {
            if (!broadcast && deviceAt[request.to] != i)
                continue;
            for (devsim::Bytes& reply : lab.Answer(i, request))
                incoming.push_back({request.protocol, std::move(reply), lab.devices[i].State().ip});
        }
    }
    return incoming;
}

void Feed(benchmark::State& state, BenchLab& lab, const std::vector<Incoming>& incoming)
{
    lab.discardSends = true;
    size_t next = 0;
    for (auto _ : state)
    {
        const Incoming& in = incoming[next];
        next = next + 1 == incoming.size() ? 0 : next + 1;
        lab.ToProgram(in.protocol, in.bytes, in.sender);
    }
    lab.discardSends = false;
    state.SetItemsProcessed(state.iterations());
    state.counters["kinds"] = static_cast<double>(incoming.size());
}

// Poll replies of devices already in the rack: the steady state.
void UpdateHandler(benchmark::State& state)
{
    BenchLab& lab = SharedLab(static_cast<int>(state.range(0)));
    Feed(state, lab, AnswersTo(lab, [] { g_updateSocket->SendPoll(); }));
}

// Status replies and first-port replies, as a read-back brings them.
void TarnetHandler(benchmark::State& state)
{
    BenchLab& lab = SharedLab(static_cast<int>(state.range(0)));
    Feed(state, lab, AnswersTo(lab, [&lab] {
             for (rkBaseNode* node : lab.StandAloneNodes())
             {
                 node->RequestStatus();
                 if (!node->m_dmxPorts.empty())
                     node->RequestPortStatus(0);
             }
         }));
}

void ArtNetHandler(benchmark::State& state)
{
    BenchLab& lab = SharedLab(static_cast<int>(state.range(0)));
    Feed(state, lab, AnswersTo(lab, [&lab] {
             for (rkBaseNode* node : lab.StandAloneNodes())
                 g_artNetSocket->SendArtPoll(node->m_net.ip);
         }));
}

// From the first poll to the last node read back, every device answering at once.
void Discovery(benchmark::State& state)
{
    DropSharedLabs();
    for (auto _ : state)
    {
        BenchLab lab(static_cast<int>(state.range(0)));
        lab.ResetProgramTime();
        const int ticks = lab.DiscoverAll();
        state.SetIterationTime(lab.ProgramSeconds());
        state.counters["ticks"] = ticks;
    }
}

// One broadcast poll answered by every device of a read-back rack.
void PollRound(benchmark::State& state)
{
    BenchLab& lab = SharedLab(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        lab.ResetProgramTime();
        lab.Poll();
        lab.Exchange();
        state.SetIterationTime(lab.ProgramSeconds());
    }
}
} // namespace

BENCHMARK(UpdateHandler)->Arg(10)->Arg(100)->Arg(1000)->ArgName("devices");
BENCHMARK(TarnetHandler)->Arg(10)->Arg(100)->Arg(1000)->ArgName("devices");
BENCHMARK(ArtNetHandler)->Arg(10)->Arg(100)->Arg(1000)->ArgName("devices");
BENCHMARK(PollRound)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->ArgName("devices")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Discovery)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->ArgName("devices")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
