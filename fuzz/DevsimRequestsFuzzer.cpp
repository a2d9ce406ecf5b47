// The simulator's request handling: byte 0 picks one device of every model (the modular
// switches with modules) and the protocol the rest arrives on.

#include "Device.h"
#include "Rack.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// MakeRack parses each line and aborts the whole run on one it rejects, so a fuzzer never runs
// with fewer devices. The twelve lines also set the modulus that byte 0 is split by.
const char* const RACK[] = {
    "model=finch ip=10.99.0.11",   "model=robin ip=10.99.0.12",
    "model=tern ip=10.99.0.13",    "model=heron ip=10.99.0.14",
    "model=lark ip=10.99.0.15",    "model=egret ip=10.99.0.16",
    "model=osprey ip=10.99.0.17",  "model=kite ip=10.99.0.18",
    "model=plover ip=10.99.0.19",  "model=petrel ip=10.99.0.20",
    "model=condor ip=10.99.0.21 switchports=18 modules=4/8",
    "model=condor-2024 ip=10.99.0.22 modules=0/2",
};
constexpr devsim::Protocol PROTOCOLS[] = {devsim::Protocol::Update, devsim::Protocol::Tarnet,
                                          devsim::Protocol::ArtNet};

std::vector<devsim::Device> MakeRack()
{
    std::vector<devsim::Device> devices;
    for (const char* line : RACK)
    {
        devsim::DeviceState state;
        std::string error;
        if (!devsim::ParseDeviceLine(line, state, error))
        {
            std::fprintf(stderr, "devsim fuzz rack: %s: %s\n", line, error.c_str());
            std::abort();
        }
        devices.emplace_back(std::move(state));
    }
    return devices;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    // Static, so the rack is built once per process and each device keeps its state from input to
    // input.
    static std::vector<devsim::Device> devices = MakeRack();
    if (size < 1)
        return 0;
    const size_t count = devices.size();
    devsim::Device& device = devices[input[0] % count];
    // With twelve devices, byte 0 of 30 picks device 6 (30 % 12) and protocol (30 / 12) % 3 = 2,
    // Art-Net; bytes 0 to 11 all arrive on Update.
    const devsim::Protocol protocol = PROTOCOLS[(input[0] / count) % 3];
    // The request is every byte after byte 0; an input of one byte sends an empty request.
    const devsim::Response response = device.Handle(protocol, devsim::ByteReader(input + 1, size - 1));
    // Every reply is a whole message of its protocol.
    for (const devsim::Reply& reply : response.replies)
        if (reply.bytes.size() < 8)
            std::abort();
    return 0;
}
