// Building each message the program sends and parsing each one it receives, on one
// device of every model (a read-back lab of twelve). Sends are only counted.

#include "BenchLab.h"

#include "app/Globals.h"
#include "devices/BaseNode.h"
#include "devices/DeviceMessages.h"
#include "devices/DeviceRegistry.h"
#include "devices/SwitchMessages.h"
#include "net/ArtNetSocket.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"
#include "net/WireText.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{
// A lab of twelve holds devices 0 to 11 and so one device of each model.
constexpr int ONE_OF_EACH = 12;

// Returns the first stand-alone node with that product name, or nullptr when none is in the lab.
rkBaseNode* NodeOf(BenchLab& lab, const std::string& productName)
{
    for (rkBaseNode* node : lab.StandAloneNodes())
        if (node->m_productName == productName)
            return node;
    return nullptr;
}

// Standard output goes nowhere while a message that writes its diagnostic lines is built.
class QuietStdout
{
public:
    QuietStdout() : m_saved(dup(1))
    {
        // Output still buffered from before goes to the real standard output, not to /dev/null.
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        // The duplicate is closed once it sits on descriptor 1; descriptor 1 itself stays open on
        // /dev/null.
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout()
    {
        // Diagnostics still buffered are flushed into /dev/null before the saved descriptor comes
        // back.
        std::fflush(stdout);
        dup2(m_saved, 1);
        close(m_saved);
    }

private:
    int m_saved;
};

void Build(benchmark::State& state, const std::function<void(BenchLab&)>& send)
{
    BenchLab& lab = SharedLab(ONE_OF_EACH);
    // Routed adds each send's length to discardedBytes instead of keeping it. The count starts at
    // zero so the bytes reported are this benchmark's alone.
    lab.discardSends = true;
    lab.discardedBytes = 0;
    {
        // The scope ends the redirection before sends are kept again.
        QuietStdout quiet;
        for (auto _ : state)
            send(lab);
    }
    lab.discardSends = false;
    state.SetBytesProcessed(static_cast<int64_t>(lab.discardedBytes));
}

// The reply the named model's device gives to what the program sends while ask runs.
devsim::Bytes ReplyOf(BenchLab& lab, const std::string& productName,
                      const std::function<void(rkBaseNode*)>& ask)
{
    rkBaseNode* node = NodeOf(lab, productName);
    // Leftover sends are cleared first, so only what ask sends is matched.
    lab.TakeSent();
    ask(node);
    // Only a request addressed to a device's own address is answered here, so broadcasts find
    // nothing. The first reply found is returned, and the result is empty when nothing answers.
    for (const LabDatagram& request : lab.TakeSent())
        for (size_t i = 0; i < lab.devices.size(); ++i)
            if (lab.devices[i].State().ip == request.to)
                for (devsim::Bytes& reply : lab.Answer(i, request))
                    return reply;
    return {};
}

void Parse(benchmark::State& state, const devsim::Bytes& bytes,
           const std::function<void(const uint8_t*, int)>& parse)
{
    for (auto _ : state)
        parse(bytes.data(), static_cast<int>(bytes.size()));
    // Every iteration parses the whole message once, so bytes processed are iterations times its
    // size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

struct BuildCase
{
    // The part of the benchmark name after "Build/".
    const char* message;
    std::function<void(BenchLab&)> send;
};

struct ParseCase
{
    const char* message;
    const char* model;
    std::function<void(rkBaseNode*)> ask;
    // Called on the node with each reply's bytes; a case that ignores the node reads the bytes
    // alone.
    std::function<void(rkBaseNode*, const uint8_t*, int)> parse;
};

void RegisterMessageBenchmarks()
{
    const std::vector<BuildCase> builds = {
        {"GetNodeStatus", [](BenchLab& lab) { NodeOf(lab, "LinkRay Lark")->RequestStatus(); }},
        {"GetDmxPortStatus",
         [](BenchLab& lab) { NodeOf(lab, "LinkRay Lark")->RequestPortStatus(3); }},
        {"SetNodeSettings",
         [](BenchLab& lab) { NodeOf(lab, "LinkRay Lark")->SendNodeSettings(); }},
        {"SetDmxPort",
         [](BenchLab& lab) {
             rkBaseNode* lark = NodeOf(lab, "LinkRay Lark");
             lark->SendPortSettings(lark->m_dmxPorts[0]);
         }},
        {"SetIpConfig",
         [](BenchLab& lab) { g_updateSocket->SendIpConfig(NodeOf(lab, "LinkRay Lark")->m_net); }},
        {"UpdatePoll", [](BenchLab&) { g_updateSocket->SendPoll(); }},
        {"ArtPoll",
         [](BenchLab& lab) { g_artNetSocket->SendArtPoll(NodeOf(lab, "LinkRay Lark")->m_net.ip); }},
        {"TarnetPoll",
         [](BenchLab& lab) { NodeOf(lab, "LinkRay Condor S")->RequestStatus(); }},
        {"GetSwitchStatus",
         [](BenchLab& lab) { NodeOf(lab, "LinkRay Plover")->RequestStatus(); }},
        {"SetSwitchSettings/eight-port",
         [](BenchLab& lab) { NodeOf(lab, "LinkRay Plover")->SendSwitchSettings(); }},
        {"SetSwitchSettings/modular",
         [](BenchLab& lab) { NodeOf(lab, "LinkRay Condor S")->SendSwitchSettings(); }},
    };
    // Each lambda holds its own copy of the case, because the vector is gone by the time the
    // benchmarks run.
    for (const BuildCase& c : builds)
        benchmark::RegisterBenchmark((std::string("Build/") + c.message).c_str(),
                                     [c](benchmark::State& state) { Build(state, c.send); });

    const auto statusOf = [](rkBaseNode* node) { node->RequestStatus(); };
    const auto receive = [](rkBaseNode* node, const uint8_t* data, int length) {
        node->OnTarnetMessage(data, length);
    };
    const std::vector<ParseCase> parses = {
        {"NodeStatus", "LinkRay Lark", statusOf, receive},
        {"DmxPortStatus/output", "LinkRay Lark",
         [](rkBaseNode* node) { node->RequestPortStatus(0); }, receive},
        {"DmxPortStatus/input", "LinkRay Lark",
         [](rkBaseNode* node) { node->RequestPortStatus(8); }, receive},
        {"SwitchStatus/eight-port", "LinkRay Plover", statusOf, receive},
        {"TarnetPollReply/modular", "LinkRay Condor S", statusOf, receive},
        {"ArtPollReply", "LinkRay Lark",
         [](rkBaseNode* node) { g_artNetSocket->SendArtPoll(node->m_net.ip); },
         [](rkBaseNode*, const uint8_t* data, int length) {
             // Only an ArtPoll reply has its long name read; any other operation does no work
             // beyond the header check.
             if (ntArtNetSocket::CheckHeader(data, length) == ArtNet::OP_POLL_REPLY)
                 benchmark::DoNotOptimize(DeviceIdFromLongName(ReadWireText(
                     data, length, ArtPollReplyMsg::LONG_NAME, ArtPollReplyMsg::LONG_NAME_SIZE)));
         }},
        {"UpdatePollReply/header", "LinkRay Lark",
         [](rkBaseNode* node) { g_updateSocket->SendPollTo(node->m_net.ip); },
         [](rkBaseNode*, const uint8_t* data, int length) {
             benchmark::DoNotOptimize(rkUpdateSocket::CheckHeader(data, length));
         }},
    };
    for (const ParseCase& c : parses)
        benchmark::RegisterBenchmark((std::string("Parse/") + c.message).c_str(),
                                     [c](benchmark::State& state) {
                                         BenchLab& lab = SharedLab(ONE_OF_EACH);
                                         // The reply is taken while sends are still kept, since
                                         // ReplyOf reads them from the outbox.
                                         const devsim::Bytes reply = ReplyOf(lab, c.model, c.ask);
                                         rkBaseNode* node = NodeOf(lab, c.model);
                                         // Sends that the handler makes while parsing are only
                                         // counted, so the outbox does not grow over the
                                         // iterations.
                                         lab.discardSends = true;
                                         Parse(state, reply, [&](const uint8_t* data, int length) {
                                             c.parse(node, data, length);
                                         });
                                         lab.discardSends = false;
                                     });
}

// Initialising a namespace-scope constant runs the registration during static initialisation,
// before the benchmark runner lists its benchmarks.
const bool registered = (RegisterMessageBenchmarks(), true);
} // namespace
