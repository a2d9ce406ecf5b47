#include "support/ModelLab.h"

#include "Rack.h"

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/IPv4.h"
#include "devices/BaseNode.h"
#include "devices/DeviceRegistry.h"
#include "support/CapturedSockets.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <cstdio>

namespace
{
constexpr uint32_t LIMITED_BROADCAST = 0xFFFFFFFF;

// The interface table the program would read on a computer with both subnets.
struct Subnet
{
    uint32_t address;
    uint32_t mask;
};
constexpr Subnet SUBNETS[] = {{ModelLab::PROGRAM_ADDRESS, ModelLab::PROGRAM_MASK},
                              {ModelLab::FACTORY_ADDRESS, ModelLab::FACTORY_MASK}};

// The program's interface globals, kept for the tests that run after the lab.
struct SavedInterfaces
{
    IPv4List localAddresses = g_localAddresses;
    IPv4List netmasks = g_netmasks;
    IPv4List broadcastAddresses = g_broadcastAddresses;
    wxArrayString broadcastTexts = g_broadcastTexts;
};

SavedInterfaces& Saved()
{
    static SavedInterfaces saved;
    return saved;
}

// The status a reply reports, as the set request that needs it names it: "node",
// "switch" or "dmx<number>"; empty for anything else.
std::string SettingOf(devsim::Protocol protocol, const devsim::Bytes& bytes, bool reply)
{
    if (protocol != devsim::Protocol::Tarnet)
        return "";
    const devsim::ByteReader in(bytes);
    const std::optional<uint16_t> code = devsim::ReadOpcode(protocol, in);
    if (!code || ((*code & devsim::opcode::kTarnetReplyFlag) != 0) != reply)
        return "";
    switch (*code & ~devsim::opcode::kTarnetReplyFlag)
    {
    case devsim::opcode::kSetNodeSettings:
    case devsim::opcode::kGetNodeStatus:
        return "node";
    case devsim::opcode::kSetSwitchSettings:
    case devsim::opcode::kGetSwitchStatus:
        return "switch";
    case devsim::opcode::kSetDmxPort:
    case devsim::opcode::kGetDmxPortStatus:
        if (const auto port = devsim::ParseDmxPortMessage(in))
            return "dmx" + std::to_string(port->first);
        return "";
    default:
        return "";
    }
}
} // namespace

ModelLab::ModelLab(const std::vector<std::string>& rackLines)
{
    for (const std::string& line : rackLines)
    {
        devsim::DeviceState state;
        std::string error;
        if (!devsim::ParseDeviceLine(line, state, error))
        {
            ADD_FAILURE() << "rack line " << line << ": " << error;
            return;
        }
        devices.emplace_back(std::move(state));
    }
    m_silent.assign(devices.size(), false);
    m_readByProgram.resize(devices.size());
    Saved() = SavedInterfaces();
    frame = new rkMainFrame("PatchDesk against the device model");
    frame->m_timer.Stop();
    rack = frame->GetRackPanel();
    rack->m_timer.Stop();
    // One heartbeat a tick, however fast the ticks come.
    rack->m_now = [this] { return m_clock; };
    rack->m_lastTick = m_clock;
    m_sockets = std::make_unique<CapturedSockets>();
    g_localAddresses.clear();
    g_netmasks.clear();
    g_broadcastAddresses.clear();
    g_broadcastTexts.Clear();
    for (const Subnet& subnet : SUBNETS)
    {
        g_localAddresses.push_back(subnet.address);
        g_netmasks.push_back(subnet.mask);
        g_broadcastAddresses.push_back(subnet.address | ~subnet.mask);
        g_broadcastTexts.Add(FormatIPv4(subnet.address | ~subnet.mask));
    }
    for (ntBaseSocket* socket : {static_cast<ntBaseSocket*>(&m_sockets->tarnet),
                                 static_cast<ntBaseSocket*>(&m_sockets->artNet),
                                 static_cast<ntBaseSocket*>(&m_sockets->update)})
    {
        socket->m_broadcastTexts = g_broadcastTexts;
        socket->m_localAddresses = g_localAddresses;
    }
    frame->Show();
    m_ok = RunLoopUntil([this] { return frame->IsShownOnScreen(); }, 5000);
}

ModelLab::~ModelLab()
{
    m_sockets.reset();  // the frame deletes its own sockets
    if (frame)
    {
        const wxWindow* watched = frame;
        frame->Destroy();
        RunLoopUntil([watched] { return !wxTopLevelWindows.Find(watched); }, 5000);
    }
    g_localAddresses = Saved().localAddresses;
    g_netmasks = Saved().netmasks;
    g_broadcastAddresses = Saved().broadcastAddresses;
    g_broadcastTexts = Saved().broadcastTexts;
}

void ModelLab::Tick()
{
    DeliverReplies(m_flight.size());
    ++m_ticks;
    m_clock += std::chrono::milliseconds(rkRackPanel::HEARTBEAT_MS);
    wxTimerEvent tick(rack->m_timer);
    rack->OnTimer(tick);
    SendToDevices();
}

bool ModelLab::OnProgramSubnet(uint32_t address)
{
    return std::any_of(std::begin(SUBNETS), std::end(SUBNETS), [address](const Subnet& subnet) {
        return ((address ^ subnet.address) & subnet.mask) == 0;
    });
}

void ModelLab::SendToDevices()
{
    for (;;)
    {
        std::vector<std::pair<devsim::Protocol, SentDatagram>> sent;
        for (auto [protocol, list] : {std::pair{devsim::Protocol::Tarnet, &m_sockets->tarnet.sent},
                                      std::pair{devsim::Protocol::ArtNet, &m_sockets->artNet.sent},
                                      std::pair{devsim::Protocol::Update, &m_sockets->update.sent}})
        {
            for (SentDatagram& datagram : *list)
                sent.emplace_back(protocol, std::move(datagram));
            list->clear();
        }
        if (sent.empty())
            return;
        for (const auto& [protocol, datagram] : sent)
            Route(protocol, ParseIPv4(datagram.host), datagram.bytes);
    }
}

void ModelLab::Route(devsim::Protocol protocol, uint32_t to, const devsim::Bytes& bytes)
{
    const bool broadcast =
        to == LIMITED_BROADCAST || std::any_of(std::begin(SUBNETS), std::end(SUBNETS), [to](const Subnet& s) {
            return to == (s.address | ~s.mask);
        });
    bool taken = false;
    for (size_t i = 0; i < devices.size(); ++i)
    {
        const uint32_t address = devices[i].State().ip;
        // A unicast to a device on none of the program's subnets goes nowhere.
        if (broadcast || (address == to && OnProgramSubnet(address)))
        {
            Answer(i, protocol, bytes);
            taken = true;
        }
    }
    if (trace && !taken)
        std::printf("    nothing took %s for %s\n", devsim::ProtocolName(protocol),
                    FormatIPv4(to).utf8_str().data());
}

void ModelLab::Answer(size_t device, devsim::Protocol protocol, const devsim::Bytes& bytes)
{
    if (m_silent[device])
        return;
    const devsim::Response response = devices[device].Handle(protocol, devsim::ByteReader(bytes));
    if (!response.request.empty() && !response.ignored)
        CheckReadBefore(device, protocol, bytes);
    if (!response.request.empty())
        taken.push_back({device, response.request, response.ignored, bytes});
    if (trace && response.request.find("Poll") == std::string::npos && !response.request.empty())
        std::printf("    %s took %s\n", devices[device].Label().c_str(), response.request.c_str());
    for (const devsim::Reply& reply : response.replies)
        m_flight.push_back({m_ticks, device, protocol, devices[device].State().ip, reply.bytes});
}

std::vector<TakenRequest> ModelLab::Taken(size_t device, const std::string& request) const
{
    std::vector<TakenRequest> found;
    for (const TakenRequest& one : taken)
        if (one.device == device && one.request.rfind(request, 0) == 0)
            found.push_back(one);
    return found;
}

void ModelLab::CheckReadBefore(size_t device, devsim::Protocol protocol, const devsim::Bytes& bytes)
{
    const std::string setting = SettingOf(protocol, bytes, false);
    const std::optional<uint16_t> code = devsim::ReadOpcode(protocol, devsim::ByteReader(bytes));
    const bool isSet = code && (*code == devsim::opcode::kSetNodeSettings ||
                                *code == devsim::opcode::kSetDmxPort ||
                                *code == devsim::opcode::kSetSwitchSettings);
    if (isSet && !m_readByProgram[device].count(setting))
        m_unreadSends.push_back(devices[device].Label() + " was sent " + setting +
                                " settings whose status the program never had");
}

void ModelLab::NoteDelivered(const FlyingReply& reply)
{
    const std::string setting = SettingOf(reply.protocol, reply.bytes, true);
    if (!setting.empty())
        m_readByProgram[reply.device].insert(setting);
}

void ModelLab::DeliverReplies(size_t count)
{
    for (size_t i = 0; i < count && !m_flight.empty(); ++i)
    {
        const FlyingReply reply = std::move(m_flight.front());
        m_flight.pop_front();
        NoteDelivered(reply);
        const int length = static_cast<int>(reply.bytes.size());
        switch (reply.protocol)
        {
        case devsim::Protocol::Update:
            OnUpdateDatagram(reply.bytes.data(), length, reply.sender, rack);
            break;
        case devsim::Protocol::Tarnet:
            OnTarnetDatagram(reply.bytes.data(), length, reply.sender, rack);
            break;
        case devsim::Protocol::ArtNet:
            OnArtNetDatagram(reply.bytes.data(), length, reply.sender, rack);
            break;
        }
        SendToDevices();
    }
}

void ModelLab::Exchange()
{
    SendToDevices();
    while (!m_flight.empty())
        DeliverReplies(m_flight.size());
}

bool ModelLab::AllReadBack()
{
    for (size_t i = 0; i < devices.size(); ++i)
        if (!m_silent[i] && !NodeOf(i))
            return false;
    return std::all_of(rack->Nodes().begin(), rack->Nodes().end(),
                       [](const rkBaseNode* node) { return node->m_queryStep == QUERY_IDLE; });
}

bool ModelLab::DiscoverAll(int maxTicks)
{
    g_updateSocket->SendPoll();
    SendToDevices();
    for (int ticks = 0; ticks < maxTicks; ++ticks)
    {
        DeliverReplies(m_flight.size());
        if (AllReadBack())
            return true;
        Tick();
    }
    return false;
}

rkBaseNode* ModelLab::NodeOf(size_t device)
{
    const devsim::DeviceState& state = devices[device].State();
    rkBaseNode* node = rack->FindByIdentity(state.modelCode, state.deviceId);
    return node && !node->m_host ? node : nullptr;
}

int ModelLab::DeviceOf(const rkBaseNode* node) const
{
    const rkBaseNode* host = node && node->m_host ? node->m_host : node;
    if (!host)
        return -1;
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].State().modelCode == host->m_net.model &&
            devices[i].State().deviceId == host->m_net.deviceId)
            return static_cast<int>(i);
    return -1;
}

void ModelLab::SetSilent(size_t device, bool silent)
{
    m_silent[device] = silent;
}

void ModelLab::ReplaceState(size_t device, const devsim::DeviceState& state)
{
    devices[device] = devsim::Device(state);
}
