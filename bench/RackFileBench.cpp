// The saved rack at show size: 1000 devices of mixed models saved to a file, read back
// from its text, and compared with a live rack of 1000 in another order with a change on every
// tenth device (target: under 100 ms each).

#include "settings/RackCompare.h"
#include "settings/RackFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace
{
using Dmx = DmxPortSettings;
using Sw = SwitchPortSettings;

// Nodes with eight DMX ports, eight-port switches, and modular switches with 18 ports and
// two modules of eight, in turn.
SavedDevice ShowDevice(int i)
{
    SavedDevice device;
    device.deviceId = uint32_t(i);
    device.mac = {0x02, 0x4c, uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i), 0x01};
    device.node = NodeSettings{"Device " + std::to_string(i), i % 7 == 0, 1};
    device.net = NetSettings{0x0A000000u + uint32_t(i), 0xFFFF0000, false};
    const auto dmxPorts = [i](int first) {
        std::vector<SavedDmxPort> ports;
        for (int p = 0; p < 8; ++p)
            ports.push_back({first + p, {Dmx::DIRECTION_OUTPUT, Dmx::PROTOCOL_SACN, i * 8 + p, 0}});
        return ports;
    };
    const auto switchPorts = [](int count) {
        std::vector<SavedSwitchPort> ports;
        for (int p = 1; p <= count; ++p)
            ports.push_back({p, {Sw::ROLE_NORMAL, Sw::SPEED_AUTO, 1 + p % 4, 0}});
        return ports;
    };
    switch (i % 3)
    {
    case 0:
        device.model = 0x0109;
        device.dmxPorts = dmxPorts(0);
        break;
    case 1:
        device.model = 0x0318;
        device.switchPorts = switchPorts(8);
        break;
    default:
        device.model = 0x0319;
        device.switchPorts = switchPorts(18);
        device.modules = {{0, 0x010A, dmxPorts(16)}, {1, 0x010A, dmxPorts(32)}};
    }
    return device;
}

SavedRack ShowRack(int devices)
{
    SavedRack rack;
    for (int i = 0; i < devices; ++i)
        rack.devices.push_back(ShowDevice(i));
    return rack;
}

// The file's text, then the file written whole (synced and renamed into place).
void SaveShowRack(benchmark::State& state)
{
    const SavedRack rack = ShowRack(int(state.range(0)));
    char folder[] = "/tmp/patchdesk-bench-XXXXXX";
    const std::string path = std::string(mkdtemp(folder)) + "/show.json";
    for (auto _ : state)
        if (!SaveRackFile(path, rack).empty())
            state.SkipWithError("the rack was not saved");
    state.counters["bytes"] = double(WriteRackJson(rack).size());
    std::remove(path.c_str());
    rmdir(folder);
}

void ReadShowRack(benchmark::State& state)
{
    const std::string text = WriteRackJson(ShowRack(int(state.range(0))));
    for (auto _ : state)
        if (!ReadRackJson(text).rack)
            state.SkipWithError("the rack did not read back");
}

void CompareShowRacks(benchmark::State& state)
{
    const SavedRack saved = ShowRack(int(state.range(0)));
    SavedRack live = saved;
    std::reverse(live.devices.begin(), live.devices.end());
    for (size_t i = 0; i < live.devices.size(); i += 10)
        live.devices[i].node->name += " (changed)";
    size_t differences = 0;
    for (auto _ : state)
    {
        const RackComparison comparison = CompareRacks(live, saved);
        differences = 0;
        for (const DeviceComparison& device : comparison.devices)
            differences += device.differences.size();
        benchmark::DoNotOptimize(comparison.devices.data());
    }
    state.counters["differences"] = double(differences);
}
} // namespace

BENCHMARK(SaveShowRack)->Arg(1000)->ArgName("devices")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadShowRack)->Arg(1000)->ArgName("devices")->Unit(benchmark::kMillisecond);
BENCHMARK(CompareShowRacks)->Arg(1000)->ArgName("devices")->Unit(benchmark::kMillisecond);
