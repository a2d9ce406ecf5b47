// patchdesk-devsim: simulates a rack of network devices for PatchDesk.
#include "Ipv4.h"
#include "Rack.h"
#include "Server.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

const char kUsage[] =
    "usage: patchdesk-devsim [options]\n"
    "  --rack FILE          devices from a rack file (one device per line)\n"
    "  --device FIELDS      one device, e.g. model=robin,ip=10.99.0.11,name=\"FOH 1\",dmx1=out:artnet:0x10\n"
    "  --silent-after MS    all devices stop answering MS milliseconds after start\n"
    "  --manage-addresses   add device addresses missing from the interfaces with `ip addr add`\n"
    "                       (and remove them on exit)\n"
    "  --check              print the parsed devices and exit without opening sockets\n"
    "  --record FILE        write every request a device takes to FILE: address, name, hex bytes\n"
    "  --timings FILE       write every request answered to FILE: seconds since start, address, request\n"
    "  -v, --verbose        one line per request received and per reply sent\n"
    "SIGUSR1 toggles silence of all devices; SIGTERM and SIGINT end the simulator.\n"
    "Rack fields: model ip mask name devid id mac dhcp lock display status extra1 extra2 artname\n"
    "  dmxN=DIR[:PROTO[:UNIVERSE[:OPTIONS]]]  swN=ROLE[:NUMBER[:SPEED]]  switchports modules mode opta optb\n"
    "  silent=1  ignore=Request[+Request]  delay=MS\n";

struct Options {
    std::vector<devsim::DeviceState> devices;
    devsim::ServerOptions server;
    bool check = false;
};

bool ParseArguments(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "-v" || argument == "--verbose") {
            options.server.verbose = true;
        } else if (argument == "--manage-addresses") {
            options.server.manageAddresses = true;
        } else if (argument == "--check") {
            options.check = true;
        } else if (argument == "--rack" && hasValue) {
            if (!devsim::LoadRackFile(argv[++i], options.devices, error))
                return false;
        } else if (argument == "--device" && hasValue) {
            devsim::DeviceState state;
            if (!devsim::ParseDeviceLine(argv[++i], state, error)) {
                error = "--device: " + error;
                return false;
            }
            options.devices.push_back(std::move(state));
        } else if (argument == "--record" && hasValue) {
            options.server.recordPath = argv[++i];
        } else if (argument == "--timings" && hasValue) {
            options.server.timingsPath = argv[++i];
        } else if (argument == "--silent-after" && hasValue) {
            char* end = nullptr;
            options.server.silentAfterMs = static_cast<int>(std::strtol(argv[++i], &end, 10));
            if (*end != '\0' || options.server.silentAfterMs < 0) {
                error = "--silent-after needs milliseconds";
                return false;
            }
        } else {
            error = "unknown or incomplete option " + argument;
            return false;
        }
    }
    if (options.devices.empty()) {
        error = "no devices: give --rack or --device";
        return false;
    }
    return devsim::CheckRack(options.devices, error);
}

void PrintDevices(const std::vector<devsim::DeviceState>& devices)
{
    for (const devsim::DeviceState& state : devices) {
        size_t modulePorts = 0;
        for (const auto& module : state.modules)
            modulePorts += module.size();
        std::printf("%-11s 0x%04X %-15s mask %-15s devid 0x%04X id %-5d dmx %zu switch %zu  \"%s\"\n",
                    state.model->key, state.modelCode, devsim::FormatIpv4(state.ip).c_str(),
                    devsim::FormatIpv4(state.mask).c_str(), state.deviceId, state.idNumber,
                    state.dmxPorts.size() + modulePorts, state.switchPorts.size(), state.name.c_str());
    }
}

// Three sockets per device: a large rack needs more descriptors than the usual soft limit.
void RaiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!ParseArguments(argc, argv, options, error)) {
        std::fprintf(stderr, "patchdesk-devsim: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (options.check) {
        PrintDevices(options.devices);
        return 0;
    }
    RaiseDescriptorLimit();
    devsim::Server::InstallSignalHandlers();
    devsim::Server server(std::move(options.devices), options.server);
    if (!server.Open(error)) {
        std::fprintf(stderr, "patchdesk-devsim: %s\n", error.c_str());
        return 1;
    }
    server.Run();
    return 0;
}
