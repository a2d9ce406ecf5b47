/*
 * Builds the benchmarks' lab from four parts: one simulated device per mixed-rack line, the real
 * main frame with its timers stopped and its clock replaced by a counter that moves one heartbeat
 * per Tick, and three routed sockets put into the program's socket globals so that every send
 * lands in an outbox. Exchange empties that outbox by handing each datagram to the device it is
 * addressed to, or to every device on a broadcast. Each reply goes straight into the program's
 * handler for its protocol, and that handler may queue more sends. Tick, Poll and ToProgram add
 * their own duration to m_programTime, so the devices' work stays out of the figure. SharedLab
 * keeps one lab alive and rebuilds it when a different count is asked for.
 */
#include "BenchLab.h"

#include "Rack.h"

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/IPv4.h"
#include "devices/BaseNode.h"
#include "devices/DeviceRegistry.h"
#include "net/ArtNetSocket.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"
#include "support/EventLoop.h"

#include <wx/app.h>

#include <memory>
#include <stdexcept>

namespace
{
// Twelve models, used in turn by MixedRackLine; its i % 12 relies on there being exactly twelve.
const char* const MODELS[] = {"finch", "robin", "tern",   "heron",  "lark",   "egret",
                              "osprey", "kite", "plover", "petrel", "condor", "condor-2024"};

// What the program sends goes into the lab's outbox instead of onto a network.
template <typename Socket>
class Routed : public Socket
{
public:
    Routed(BenchLab& lab, devsim::Protocol protocol, std::vector<LabDatagram>& outbox)
        : Socket(nullptr, 0), m_lab(lab), m_protocol(protocol), m_outbox(outbox)
    {
    }

    // Returning true lets the calling code go on as if the datagram had been sent, whether it was
    // kept or only counted.
    bool SendToHost(uint8_t* data, int length, const wxString& host) override
    {
        // The base socket's FillHeader runs before the bytes are copied, so the recorded datagram
        // carries whatever header the real socket would write.
        this->FillHeader(data);
        if (m_lab.discardSends)
            m_lab.discardedBytes += static_cast<size_t>(length);
        else
            m_outbox.push_back({m_protocol, ParseIPv4(host), devsim::Bytes(data, data + length)});
        return true;
    }

private:
    BenchLab& m_lab;
    devsim::Protocol m_protocol;
    std::vector<LabDatagram>& m_outbox;
};

// Turns a host-order address back into the text form the sockets keep their broadcast lists in.
wxString Dotted(uint32_t address)
{
    return FormatIPv4(address);
}

// Adds the time between its construction and the end of the enclosing scope to a running total, so
// an early return or an exception is timed too.
class Stopwatch
{
public:
    explicit Stopwatch(std::chrono::duration<double>& total)
        : m_total(total), m_start(std::chrono::steady_clock::now())
    {
    }
    ~Stopwatch() { m_total += std::chrono::steady_clock::now() - m_start; }

private:
    std::chrono::duration<double>& m_total;
    std::chrono::steady_clock::time_point m_start;
};
} // namespace

// Device i takes model i % 12 and the address 10.99.(1 + i / 250).(1 + i % 250), so the last octet
// runs from 1 to 250. For example, i = 260 gives "plover" at 10.99.2.11. The two condor models
// also get switch ports and modules.
std::string BenchLab::MixedRackLine(int i)
{
    const std::string model = MODELS[i % 12];
    const int third = 1 + i / 250;
    const int fourth = 1 + i % 250;
    std::string line = "model=" + model + " ip=10.99." + std::to_string(third) + "." +
                       std::to_string(fourth) + " mask=255.255.0.0";
    if (model == "condor")
        line += " switchports=10 modules=8/0/4";
    else if (model == "condor-2024")
        line += " switchports=18 modules=8";
    return line;
}

BenchLab::BenchLab(int count)
{
    for (int i = 0; i < count; ++i)
    {
        devsim::DeviceState state;
        std::string error;
        if (!devsim::ParseDeviceLine(MixedRackLine(i), state, error))
            throw std::runtime_error(error);
        // Index of the element about to be appended; a later device with the same address would
        // overwrite the entry.
        m_deviceAt[state.ip] = devices.size();
        devices.emplace_back(std::move(state));
    }
    frame = new rkMainFrame("bench");
    // With both timers stopped nothing runs by itself; only Tick moves the rack on.
    frame->m_timer.Stop();
    rack = frame->GetRackPanel();
    rack->m_timer.Stop();
    // The lab's time passes one heartbeat a tick, however fast the ticks come.
    rack->m_now = [this] { return m_clock; };
    rack->m_lastTick = m_clock;
    // The program's own sockets are kept so that the destructor can put them back.
    m_savedTarnet = g_tarnetSocket;
    m_savedArtNet = g_artNetSocket;
    m_savedUpdate = g_updateSocket;
    m_tarnet = new Routed<ntTarnetSocket>(*this, devsim::Protocol::Tarnet, m_outbox);
    m_artNet = new Routed<ntArtNetSocket>(*this, devsim::Protocol::ArtNet, m_outbox);
    m_update = new Routed<rkUpdateSocket>(*this, devsim::Protocol::Update, m_outbox);
    g_tarnetSocket = m_tarnet;
    g_artNetSocket = m_artNet;
    g_updateSocket = m_update;
    // The lab's one subnet, as the interface table would give it.
    const wxString broadcast = Dotted(PROGRAM_ADDRESS | ~MASK);
    for (ntBaseSocket* socket : {static_cast<ntBaseSocket*>(m_tarnet),
                                 static_cast<ntBaseSocket*>(m_artNet),
                                 static_cast<ntBaseSocket*>(m_update)})
    {
        socket->m_broadcastTexts.Add(broadcast);
        socket->m_localAddresses.push_back(PROGRAM_ADDRESS);
    }
    g_localAddresses = {PROGRAM_ADDRESS};
    g_netmasks = {MASK};
    g_broadcastAddresses = {PROGRAM_ADDRESS | ~MASK};
    g_broadcastTexts.Clear();
    g_broadcastTexts.Add(broadcast);
    frame->Show();
    // Waits for the frame to be on screen before any benchmark touches the rack.
    RunLoopUntil([this] { return frame->IsShownOnScreen(); }, 5000);
}

BenchLab::~BenchLab()
{
    // The globals are restored before the routed sockets are deleted, so they never point at freed
    // sockets.
    g_tarnetSocket = m_savedTarnet;
    g_artNetSocket = m_savedArtNet;
    g_updateSocket = m_savedUpdate;
    delete m_tarnet;
    delete m_artNet;
    delete m_update;
    frame->Destroy();
    // wxWidgets deletes a destroyed frame only at idle time; this idle pass deletes it before the
    // next lab creates its own.
    wxTheApp->ProcessIdle();
}

void BenchLab::Tick()
{
    Stopwatch watch(m_programTime);
    // The clock moves on before OnTimer runs, so the rack's m_now sees exactly one heartbeat pass
    // per call.
    m_clock += std::chrono::milliseconds(rkRackPanel::HEARTBEAT_MS);
    wxTimerEvent tick(rack->m_timer);
    rack->OnTimer(tick);
}

void BenchLab::Poll()
{
    Stopwatch watch(m_programTime);
    g_updateSocket->SendPoll();
}

// The poll's replies are exchanged before the first tick. If every node is read back after, say,
// the third tick, the result is 3.
int BenchLab::DiscoverAll(int maxTicks)
{
    Poll();
    Exchange();
    for (int ticks = 1; ticks <= maxTicks; ++ticks)
    {
        Tick();
        Exchange();
        if (AllReadBack())
            return ticks;
    }
    return -1;
}

void BenchLab::Exchange()
{
    // Handling replies can make the program send again, so the loop repeats until a round queues
    // nothing. Swapping first gives new sends a fresh vector instead of growing the one being
    // walked.
    while (!m_outbox.empty())
    {
        std::vector<LabDatagram> batch;
        batch.swap(m_outbox);
        for (const LabDatagram& datagram : batch)
            Deliver(datagram);
    }
}

std::vector<LabDatagram> BenchLab::TakeSent()
{
    std::vector<LabDatagram> sent;
    sent.swap(m_outbox);
    return sent;
}

void BenchLab::Deliver(const LabDatagram& datagram)
{
    // Both the all-ones address and the lab's subnet broadcast reach every device; an address with
    // no device is dropped.
    if (datagram.to == 0xFFFFFFFF || datagram.to == (PROGRAM_ADDRESS | ~MASK))
    {
        for (size_t i = 0; i < devices.size(); ++i)
            AnswerToProgram(i, datagram);
        return;
    }
    const auto at = m_deviceAt.find(datagram.to);
    if (at != m_deviceAt.end())
        AnswerToProgram(at->second, datagram);
}

std::vector<devsim::Bytes> BenchLab::Answer(size_t device, const LabDatagram& request)
{
    std::vector<devsim::Bytes> replies;
    for (devsim::Reply& reply :
         devices[device].Handle(request.protocol, devsim::ByteReader(request.bytes)).replies)
        replies.push_back(std::move(reply.bytes));
    return replies;
}

void BenchLab::AnswerToProgram(size_t device, const LabDatagram& request)
{
    for (const devsim::Bytes& reply : Answer(device, request))
        ToProgram(request.protocol, reply, devices[device].State().ip);
}

void BenchLab::ToProgram(devsim::Protocol protocol, const devsim::Bytes& bytes, uint32_t sender)
{
    Stopwatch watch(m_programTime);
    const int length = static_cast<int>(bytes.size());
    switch (protocol)
    {
    case devsim::Protocol::Update:
        OnUpdateDatagram(bytes.data(), length, sender, rack);
        break;
    case devsim::Protocol::Tarnet:
        OnTarnetDatagram(bytes.data(), length, sender, rack);
        break;
    case devsim::Protocol::ArtNet:
        OnArtNetDatagram(bytes.data(), length, sender, rack);
        break;
    }
}

std::vector<rkBaseNode*> BenchLab::StandAloneNodes() const
{
    std::vector<rkBaseNode*> nodes;
    for (rkCanvasControl* device : *rack->m_root->m_children)
        if (auto* node = dynamic_cast<rkBaseNode*>(device); node && !node->m_host)
            nodes.push_back(node);
    return nodes;
}

bool BenchLab::AllReadBack() const
{
    for (rkCanvasControl* device : *rack->m_root->m_children)
        if (static_cast<rkBaseNode*>(device)->m_queryStep != QUERY_IDLE)
            return false;
    // Every child must be idle, and there must be exactly one stand-alone node per simulated
    // device.
    return StandAloneNodes().size() == devices.size();
}

namespace
{
// One lab at a time: the main window and the sockets are process-wide.
std::unique_ptr<BenchLab>& CurrentLab()
{
    static std::unique_ptr<BenchLab> lab;
    return lab;
}
} // namespace

BenchLab& SharedLab(int count)
{
    std::unique_ptr<BenchLab>& lab = CurrentLab();
    if (!lab || lab->devices.size() != static_cast<size_t>(count))
    {
        // The old lab is destroyed first so that it restores the globals and closes its frame
        // before the new lab saves them. Otherwise the new lab would save the old lab's routed
        // sockets as the program's own.
        lab.reset();
        lab = std::make_unique<BenchLab>(count);
        if (lab->DiscoverAll() < 0)
            throw std::runtime_error("the lab's devices were not all read back");
    }
    return *lab;
}

void DropSharedLabs()
{
    CurrentLab().reset();
}
