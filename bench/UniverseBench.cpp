// The universe map the rack rebuilds after a change, with 10, 100 and 1000 devices read
// back: copying the nodes' facts, building the map and comparing it with the last one,
// as one tick of the rack does it. And the map alone over a rack of 1000 eight-port
// devices whose universes overlap, so that every rule finds conflicts.

#include "BenchLab.h"

#include "app/RackPanel.h"
#include "app/UniverseWatch.h"
#include "support/RackFactsBuilder.h"
#include "universes/UniverseMap.h"

#include <benchmark/benchmark.h>

namespace
{
void RebuildFromRack(benchmark::State& state)
{
    BenchLab& lab = SharedLab(static_cast<int>(state.range(0)));
    rkUniverseWatch watch;
    watch.Rebuild(lab.rack->Nodes());
    for (auto _ : state)
        benchmark::DoNotOptimize(watch.Rebuild(lab.rack->Nodes()));
    state.counters["rows"] = double(watch.Map().rows.size());
    state.counters["conflicts"] = double(watch.Map().conflicts.size());
}

// Device i feeds universes i and i + 1 and takes i - 1, i + 1 and two more; every third
// device speaks sACN on one port with a number its Art-Net ports use.
RackFacts OverlappingRack(int devices)
{
    RackFacts rack;
    for (int i = 0; i < devices; ++i)
    {
        const int u = i % 200;
        const DmxProtocol mixed = i % 3 == 0 ? DmxProtocol::Sacn : DmxProtocol::ArtNet;
        rack.push_back(Device("Node " + std::to_string(i),
                              {In(DmxProtocol::ArtNet, u), In(DmxProtocol::ArtNet, u + 1),
                               Out(DmxProtocol::ArtNet, u + 1), Out(mixed, u + 1),
                               Out(DmxProtocol::Sacn, i + 1), Out(DmxProtocol::ShowNet, i % 128),
                               Unread(), Off()}));
    }
    return rack;
}

void BuildMapOfOverlappingRack(benchmark::State& state)
{
    const RackFacts rack = OverlappingRack(static_cast<int>(state.range(0)));
    size_t conflicts = 0;
    for (auto _ : state)
    {
        const UniverseMap map = BuildUniverseMap(rack);
        conflicts = map.conflicts.size();
        benchmark::DoNotOptimize(map.rows.data());
    }
    state.counters["conflicts"] = double(conflicts);
}
} // namespace

BENCHMARK(RebuildFromRack)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->ArgName("devices")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BuildMapOfOverlappingRack)->Arg(1000)->ArgName("devices")->Unit(benchmark::kMillisecond);
