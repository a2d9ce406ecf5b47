// The live signal at 512 universes of sACN, 44 packets a second each: one second's
// packets read and taken by the model, with the level view's merge 30 times and the
// universes window's state look twice, against the same packets only copied out of
// their buffer and dropped, as a socket that ignores them would. The ratio of the two
// is what listening adds per second of DMX; the time per iteration is its share of a
// core.

#include "signal/LiveSignal.h"
#include "signal/SacnReader.h"
#include "support/DmxPackets.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int UNIVERSES = 512;
constexpr int RATE = 44;

void SignalOneSecond(benchmark::State& state)
{
    const std::vector<Bytes> round = SacnRoundOfUniverses(UNIVERSES);
    LiveSignal signal;
    auto now = SignalClock::now();
    uint8_t sequence = 0;
    DmxFrame frame;
    for (auto _ : state)
    {
        for (int r = 0; r < RATE; ++r, ++sequence)
        {
            now += std::chrono::microseconds(1000000 / RATE);
            for (const Bytes& packet : round)
            {
                Bytes copy = packet;
                copy[111] = sequence;
                if (ReadSacnData(copy.data(), copy.size(), frame))
                    signal.Take(frame, 0x0A000001, now);
            }
        }
        for (int redraw = 0; redraw < 30; ++redraw)
            benchmark::DoNotOptimize(signal.Merge({DmxProtocol::Sacn, 1}, now));
        for (int look = 0; look < 2; ++look)
            for (const auto& [key, universe] : signal.Universes())
                benchmark::DoNotOptimize(signal.State(key, now));
    }
    state.counters["packets"] = double(UNIVERSES * RATE);
}

void DroppedOneSecond(benchmark::State& state)
{
    const std::vector<Bytes> round = SacnRoundOfUniverses(UNIVERSES);
    for (auto _ : state)
        for (int r = 0; r < RATE; ++r)
            for (const Bytes& packet : round)
            {
                Bytes copy = packet;
                benchmark::DoNotOptimize(copy.data());
            }
    state.counters["packets"] = double(UNIVERSES * RATE);
}
} // namespace

BENCHMARK(DroppedOneSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(SignalOneSecond)->Unit(benchmark::kMillisecond);
