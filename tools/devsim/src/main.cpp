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

#ifndef DEVSIM_EXAMPLE_RACK
#error "DEVSIM_EXAMPLE_RACK is set by the build to where the example rack is installed"
#endif

// DEVSIM_EXAMPLE_RACK is joined in by string-literal concatenation, so the build must define it as
// a quoted string.
const char kUsage[] =
    "usage: patchdesk-devsim (--rack FILE | --device FIELDS)... [options]\n"
    "\n"
    "Plays a rack of LinkRay nodes and Brio-NET switches for PatchDesk: every device\n"
    "answers discovery, status and settings requests over UDP (ports 6464, 6517 and\n"
    "6454) from an IPv4 address of its own, and keeps the settings it is sent until\n"
    "the simulator ends. Run it in a network namespace of its own joined to\n"
    "PatchDesk's, never on a production network: it answers every poll it hears.\n"
    "\n"
    "Options:\n"
    "  --rack FILE         add the devices of a rack file or of a rack saved by\n"
    "                      PatchDesk (repeatable)\n"
    "  --device FIELDS     add one device, fields as in a rack line (repeatable):\n"
    "                      --device 'model=robin ip=10.99.0.11 dmx1=out:artnet:0x10'\n"
    "  --silent-after MS   every device stops answering MS milliseconds after start\n"
    "  --manage-addresses  add each device address that no interface holds to the\n"
    "                      interface on its subnet (`ip addr add`, which needs\n"
    "                      CAP_NET_ADMIN) and remove it again on exit\n"
    "  --record FILE       write every request a device takes to FILE, one a line:\n"
    "                      device address, request name, bytes in hex\n"
    "  --timings FILE      write every request answered to FILE, one a line:\n"
    "                      seconds since start, device address, request name\n"
    "  --check             print the devices as parsed and exit; opens no socket\n"
    "  -v, --verbose       one line per request received and per reply sent\n"
    "  -h, --help          show this text and exit\n"
    "Signals: SIGUSR1 silences every device, or makes them answer again; SIGTERM and\n"
    "SIGINT end the simulator. Exit status: 0 done, 1 a port could not be bound on\n"
    "0.0.0.0 or the record file not written, 2 bad options or rack.\n"
    "\n"
    "Rack files: one device per line, '#' starts a comment. A line holds key=value\n"
    "fields separated by blanks or commas; \"double quotes\" let a value hold blanks.\n"
    "Numbers are decimal, 0x hexadecimal or 0 octal. model and ip are required;\n"
    "defaults in brackets.\n"
    "  model=KEY           finch (1 DMX port), robin (3), tern (2), heron (6), lark\n"
    "                      (10, ports 9 and 10 inputs only), egret (8), osprey (8),\n"
    "                      kite (4); switches plover and petrel (8 switch ports);\n"
    "                      modular switches condor and condor-2024 (10 or 18 switch\n"
    "                      ports and DMX modules); or a model code such as 0x0103\n"
    "  ip=A.B.C.D          the device's address (not 0.0.0.0)\n"
    "  mask=A.B.C.D        subnet mask [255.255.255.0]\n"
    "  name=TEXT           device name [model and last octet, e.g. Robin-11]\n"
    "  devid=N             16-bit device identifier of discovery and IP set-up\n"
    "                      [the low 16 bits of the address]\n"
    "  id=N                ID number 0-12799 [the last octet]; nodes tell it in\n"
    "                      their Art-Net long name, switches in their poll reply\n"
    "  mac=XX:XX:XX:XX:XX:XX   hardware address [02:00 and the address bytes]\n"
    "  dhcp=0|1            1: report address 0 (DHCP) in discovery [0]\n"
    "  lock=unlocked|locked|N  front-panel lock; code 0: not reported [unlocked]\n"
    "  display=on|5s|1min|N    display time-out; code 0: not reported [on]\n"
    "  status=TEXT         status text [OK]\n"
    "  extra1=N, extra2=N  node status bytes 94 and 95, kept and echoed [0]\n"
    "  artname=TEXT        Art-Net long name [LinkRay <model> ID: <id>]\n"
    "  dmxN=DIR[:PROTO[:UNIVERSE[:OPTIONS]]]  DMX port N, from 1 [out:artnet:N-1;\n"
    "                      the lark's ports 9 and 10: in:artnet:N-1]\n"
    "                      DIR off, in or out; PROTO artnet (universe 0-255),\n"
    "                      sacn (0-64767), shownet (1-256), none (no universe) or\n"
    "                      code (the raw 16-bit universe code);\n"
    "                      OPTIONS the 32-bit port options [0]\n"
    "  dmxS.P=...          modular switch: port P of the module in slot S, from 1\n"
    "                      [out:artnet:16*S+P-1]\n"
    "  swN=ROLE[:NUMBER[:SPEED]]  switch port N, from 1 [normal:1:auto]\n"
    "                      ROLE off, normal or filter (NUMBER = VLAN), loop\n"
    "                      (NUMBER = loop partner) or trunk;\n"
    "                      SPEED auto, 10, 100, sfp or the code 0-3\n"
    "  switchports=10|18   modular switch: number of switch ports [10]\n"
    "  modules=C1/C2/...   modular switch: DMX port count (0-15) of each module\n"
    "                      slot, up to 15 slots [no modules]\n"
    "  mode=N, opta=N, optb=N  switch mode word [1] and option bytes [0]\n"
    "  silent=0|1          1: the device neither answers nor applies anything [0]\n"
    "  ignore=REQ[+REQ...] requests never answered nor applied: UpdatePoll\n"
    "                      SetIpConfig ArtPoll GetNodeStatus SetNodeSettings\n"
    "                      GetDmxPortStatus SetDmxPort TarnetPoll GetSwitchStatus\n"
    "                      SetSwitchSettings\n"
    "  delay=MS            wait MS milliseconds (up to 60000) before every reply [0]\n"
    "Two devices may not share an address, nor a model and device identifier.\n"
    "\n"
    "Saved racks: a file that starts with '{' is read as a rack saved by PatchDesk\n"
    "(JSON). Each device is played as it was saved; what the file leaves out keeps\n"
    "the defaults above. A device saved without an IP address is refused.\n"
    "\n"
    "Example rack with one device of each model:\n"
    "  " DEVSIM_EXAMPLE_RACK "\n";

// Holds what the command line gives: the devices in the order their --rack and --device options
// came, the server options and the --check flag.
struct Options {
    std::vector<devsim::DeviceState> devices;
    devsim::ServerOptions server;
    bool check = false;
};

// Reads options left to right and loads each rack file or --device as soon as it is met, so the
// first bad one stops parsing with its own error. An option that needs a value but comes last
// falls to the final branch as incomplete. CheckRack runs once at the end over the devices from
// every source, so it catches a clash between a rack file and a --device option.
bool ParseArguments(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // A value-taking option consumes argv[i + 1] through ++i, so the value is never read as an
        // option.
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
                // LoadRackFile writes its own message; only --device errors get a prefix.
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
            // Decimal only. The value 5000 gives 5000, while 5s stops strtol at the s and -1 is
            // below 0, so both are refused.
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
        // The dmx column adds module ports to the built-in ones: two built-in ports and modules of
        // 4 and 6 print dmx 12.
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
    // Only the soft limit is raised, up to the hard one, and a failed call is ignored. If
    // descriptors still run out, Bind fails for the later devices, which are warned about and
    // answer through the wildcard sockets.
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
    // Help is recognised only as the first argument. Anywhere else, -h is an unknown option and
    // gives status 2.
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!ParseArguments(argc, argv, options, error)) {
        std::fprintf(stderr, "patchdesk-devsim: %s\nTry patchdesk-devsim --help.\n", error.c_str());
        return 2;
    }
    // --check prints and exits before any limit, signal or socket is touched.
    if (options.check) {
        PrintDevices(options.devices);
        return 0;
    }
    RaiseDescriptorLimit();
    // Signals are blocked before the server opens anything, so a SIGTERM during Open stays pending
    // and ends Run at its first wait.
    devsim::Server::InstallSignalHandlers();
    devsim::Server server(std::move(options.devices), options.server);
    // A failed epoll set, wildcard bind or output file gives exit status 1.
    if (!server.Open(error)) {
        std::fprintf(stderr, "patchdesk-devsim: %s\n", error.c_str());
        return 1;
    }
    // Run returns after SIGTERM or SIGINT, or when the wait fails; either way the status is 0.
    server.Run();
    return 0;
}
