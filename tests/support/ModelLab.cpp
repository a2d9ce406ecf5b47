/*
 * Plays a rack of simulated devices against the real main window inside the test process, with no
 * network in between. The constructor parses one device per rack line and builds the frame. It
 * stops both of the frame's timers and points the rack's clock at m_clock, so time moves only when
 * Tick advances it by one heartbeat. SendToDevices drains what the program's captured sockets sent
 * and routes it by address and subnet to the devices, which answer at once. Their replies wait in
 * m_flight, where the seeded faults may lose, double, delay or reorder them, until DeliverReplies
 * feeds them to the program's datagram handlers. Along the way the lab records taken requests,
 * Sets never applied, Sets sent out of reach or before their status was read, and counts of
 * delivered statuses.
 */
#include "support/ModelLab.h"

#include "Rack.h"

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/IPv4.h"
#include "devices/BaseNode.h"
#include "devices/DeviceRegistry.h"
#include "devices/FreshSend.h"
#include "support/CapturedSockets.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <cstdio>

namespace
{
// Route matches this alongside each subnet's directed broadcast address.
constexpr uint32_t LIMITED_BROADCAST = 0xFFFFFFFF;

// The program's interface globals, kept for the tests that run after the lab.
struct SavedInterfaces
{
    IPv4List localAddresses = g_localAddresses;
    IPv4List netmasks = g_netmasks;
    IPv4List broadcastAddresses = g_broadcastAddresses;
    wxArrayString broadcastTexts = g_broadcastTexts;
};

// A function-local static, so the copy outlives each lab and the destructor reads what the latest
// constructor captured.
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
    // A reply carries kTarnetReplyFlag in its opcode, and a message whose flag disagrees with
    // reply gives empty. So a request is never counted as a status, and a status never as a
    // request.
    if (!code || ((*code & devsim::opcode::kTarnetReplyFlag) != 0) != reply)
        return "";
    // Masking the flag off lets a Set and its matching status share a name: kSetDmxPort and
    // kGetDmxPortStatus both give "dmx" plus the port number.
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
        // Without a parsable port message, no name is given.
        if (const auto port = devsim::ParseDmxPortMessage(in))
            return "dmx" + std::to_string(port->first);
        return "";
    default:
        return "";
    }
}
// Only the Update protocol's kSetIpConfig and the three Tarnet Sets count; ArtNet never does.
bool IsSetRequest(devsim::Protocol protocol, const devsim::Bytes& bytes)
{
    const std::optional<uint16_t> code = devsim::ReadOpcode(protocol, devsim::ByteReader(bytes));
    if (protocol == devsim::Protocol::Update)
        return code && *code == devsim::opcode::kSetIpConfig;
    return protocol == devsim::Protocol::Tarnet && code &&
           (*code == devsim::opcode::kSetNodeSettings || *code == devsim::opcode::kSetDmxPort ||
            *code == devsim::opcode::kSetSwitchSettings);
}

// The setting a Set request carries: as SettingOf names it, or "address".
std::string AppliedSetting(devsim::Protocol protocol, const devsim::Bytes& bytes)
{
    // Every caller checks IsSetRequest first, so an Update message here is always kSetIpConfig,
    // hence "address".
    return protocol == devsim::Protocol::Update ? "address" : SettingOf(protocol, bytes, false);
}

std::string Text(const wxString& text)
{
    return text.utf8_string();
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
            // Returns before the bookkeeping vectors, frame and sockets exist, so ok() stays false
            // and the destructor skips the frame.
            ADD_FAILURE() << "rack line " << line << ": " << error;
            return;
        }
        devices.emplace_back(std::move(state));
    }
    // These vectors are sized to devices here and indexed by device number everywhere else.
    // ReplaceState keeps the count, so they stay aligned.
    m_silent.assign(devices.size(), false);
    m_readByProgram.resize(devices.size());
    m_statusCounts.resize(devices.size());
    // Assigning a fresh instance snapshots the interface globals just before TellInterfaces
    // overwrites them.
    Saved() = SavedInterfaces();
    frame = new rkMainFrame("PatchDesk against the device model");
    // Both timers are stopped so that heartbeats come only from Tick, which keeps a run
    // deterministic.
    frame->m_timer.Stop();
    rack = frame->GetRackPanel();
    rack->m_timer.Stop();
    // One heartbeat a tick, however fast the ticks come.
    rack->m_now = [this] { return m_clock; };
    // Starting the rack's last tick at the lab clock makes the first Tick's advance exactly
    // HEARTBEAT_MS.
    rack->m_lastTick = m_clock;
    // The sockets must exist before TellInterfaces, which writes into all three.
    m_sockets = std::make_unique<CapturedSockets>();
    // The interface table the program would read on a computer with both subnets.
    m_subnets = {{PROGRAM_ADDRESS, PROGRAM_MASK}, {FACTORY_ADDRESS, FACTORY_MASK}};
    TellInterfaces();
    frame->Show();
    // ok() reports whether the frame came on screen within the 5000 limit passed to RunLoopUntil.
    m_ok = RunLoopUntil([this] { return frame->IsShownOnScreen(); }, 5000);
}

ModelLab::~ModelLab()
{
    m_sockets.reset();  // the frame deletes its own sockets
    if (frame)
    {
        // Only the address is kept, for comparison: the loop waits until the frame is no longer
        // among the top-level windows.
        const wxWindow* watched = frame;
        frame->Destroy();
        RunLoopUntil([watched] { return !wxTopLevelWindows.Find(watched); }, 5000);
    }
    // Puts back the globals as the constructor found them, for the tests that follow.
    g_localAddresses = Saved().localAddresses;
    g_netmasks = Saved().netmasks;
    g_broadcastAddresses = Saved().broadcastAddresses;
    g_broadcastTexts = Saved().broadcastTexts;
}

void ModelLab::TellInterfaces()
{
    // Rebuilt from scratch in m_subnets order, so the four lists stay parallel and index 0 is the
    // devices' subnet.
    g_localAddresses.clear();
    g_netmasks.clear();
    g_broadcastAddresses.clear();
    g_broadcastTexts.Clear();
    for (const Subnet& subnet : m_subnets)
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
        // The captured sockets hold their own copies, so they are refreshed every time the table
        // changes, MoveComputer included.
        socket->m_broadcastTexts = g_broadcastTexts;
        socket->m_localAddresses = g_localAddresses;
    }
}

void ModelLab::MoveComputer(uint32_t address)
{
    // Only the first subnet moves, and its mask stays. Devices left on the old network then fail
    // OnProgramSubnet, unless the factory subnet covers them, and Route drops unicasts to them.
    m_subnets.front().address = address;
    TellInterfaces();
}

void ModelLab::SetNetworkFaults(const NetworkFaults& faults, uint32_t seed)
{
    m_faults = faults;
    // The same seed repeats the same fault draws.
    m_random.seed(seed);
}

bool ModelLab::Chance(double probability)
{
    // A zero probability draws nothing from m_random, so with no faults set the random sequence is
    // never consumed.
    return probability > 0 && std::uniform_real_distribution<double>(0, 1)(m_random) < probability;
}

std::vector<UnappliedSet> ModelLab::TakeUnappliedSets()
{
    std::vector<UnappliedSet> taken;
    // Swapping leaves m_unapplied empty, so each Set is reported once.
    taken.swap(m_unapplied);
    return taken;
}

void ModelLab::Tick()
{
    // Replies already due arrive before the clock moves, so a reply is never later than the next
    // heartbeat. Only those due now are counted.
    DeliverReplies(RepliesInFlight());
    // m_ticks advances before the heartbeat, so replies to what it sends leave with the new tick
    // number.
    ++m_ticks;
    // The rack's clock reads m_clock, so OnTimer sees exactly one heartbeat elapsed.
    m_clock += std::chrono::milliseconds(rkRackPanel::HEARTBEAT_MS);
    // The handler is called directly with a synthetic event, since the rack's timer is stopped.
    wxTimerEvent tick(rack->m_timer);
    rack->OnTimer(tick);
    // What the heartbeat sent reaches the devices at once; their replies wait for the next Tick or
    // a DeliverReplies.
    SendToDevices();
}

bool ModelLab::OnProgramSubnet(uint32_t address) const
{
    return std::any_of(m_subnets.begin(), m_subnets.end(), [address](const Subnet& subnet) {
        return ((address ^ subnet.address) & subnet.mask) == 0;
    });
}

void ModelLab::SendToDevices()
{
    // Each pass moves everything queued in the three sockets out before routing. The loop ends
    // only on a pass that finds nothing queued.
    for (;;)
    {
        std::vector<std::pair<devsim::Protocol, SentDatagram>> sent;
        for (auto [protocol, list] : {std::pair{devsim::Protocol::Tarnet, &m_sockets->tarnet.sent},
                                      std::pair{devsim::Protocol::ArtNet, &m_sockets->artNet.sent},
                                      std::pair{devsim::Protocol::Update, &m_sockets->update.sent}})
        {
            for (SentDatagram& datagram : *list)
                sent.emplace_back(protocol, std::move(datagram));
            // Clearing after the move means no datagram is routed twice.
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
    // A limited broadcast or any subnet's directed broadcast counts as broadcast, and every device
    // sees it whatever its own address.
    const bool broadcast =
        to == LIMITED_BROADCAST || std::any_of(m_subnets.begin(), m_subnets.end(), [to](const Subnet& s) {
            return to == (s.address | ~s.mask);
        });
    // Recorded before routing: a unicast off every subnet is still offered below, but no device
    // passes the subnet test for it.
    if (!broadcast && !OnProgramSubnet(to) && IsSetRequest(protocol, bytes))
        m_sendsOutOfReach.push_back(SettingOf(protocol, bytes, false) + " settings sent to " +
                                    Text(FormatIPv4(to)) + ", on none of the computer's subnets");
    bool taken = false;
    for (size_t i = 0; i < devices.size(); ++i)
    {
        const uint32_t address = devices[i].State().ip;
        // A unicast to a device on none of the program's subnets goes nowhere.
        if (broadcast || (address == to && OnProgramSubnet(address)))
        {
            // Set before the loss draw, so a Set lost on the way to an existing device is not also
            // recorded as NO_DEVICE.
            taken = true;
            if (!Reaches(i, protocol, bytes))
                continue;
            Answer(i, protocol, bytes);
            // A doubled request is handled twice by the device, which yields a second set of
            // replies.
            if (Chance(m_faults.duplicate))
                Answer(i, protocol, bytes);
        }
    }
    // A device that moved away takes nothing sent to where it was.
    if (!taken && !broadcast && IsSetRequest(protocol, bytes))
        m_unapplied.push_back({UnappliedSet::NO_DEVICE, AppliedSetting(protocol, bytes), to});
    if (trace && !taken)
        std::printf("    nothing took %s for %s\n", devsim::ProtocolName(protocol),
                    FormatIPv4(to).utf8_str().data());
}

bool ModelLab::Reaches(size_t device, devsim::Protocol protocol, const devsim::Bytes& bytes)
{
    // A silent device always passes here so that Answer notes its lost Set; for any other, the
    // loss draw decides.
    if (m_silent[device] || !Chance(m_faults.loss))
        return true;
    if (IsSetRequest(protocol, bytes))
        m_unapplied.push_back({device, AppliedSetting(protocol, bytes), devices[device].State().ip});
    if (trace)
        std::printf("    the network lost a datagram to %s\n", devices[device].Label().c_str());
    return false;
}

void ModelLab::Answer(size_t device, devsim::Protocol protocol, const devsim::Bytes& bytes)
{
    // Switched off, it takes nothing: a Set sent meanwhile is lost.
    if (m_silent[device])
    {
        if (IsSetRequest(protocol, bytes))
            m_unapplied.push_back({device, AppliedSetting(protocol, bytes), devices[device].State().ip});
        return;
    }
    // The device applies the request at once, before any reply reaches the program.
    const devsim::Response response = devices[device].Handle(protocol, devsim::ByteReader(bytes));
    // Only requests the device recognised and acted on are checked for a prior status read.
    if (!response.request.empty() && !response.ignored)
        CheckReadBefore(device, protocol, bytes);
    if (response.ignored && IsSetRequest(protocol, bytes))
        m_unapplied.push_back({device, AppliedSetting(protocol, bytes), devices[device].State().ip});
    // Ignored requests are logged too, with the flag set, so Taken still finds them.
    if (!response.request.empty())
        taken.push_back({device, response.request, response.ignored, bytes});
    if (trace && response.request.find("Poll") == std::string::npos && !response.request.empty())
        std::printf("    %s took %s\n", devices[device].Label().c_str(), response.request.c_str());
    // Each reply draws its own loss. tick and due both start at the current tick, so the reply may
    // arrive at once unless Fly delays it.
    for (const devsim::Reply& reply : response.replies)
        if (!Chance(m_faults.loss))
            Fly({m_ticks, m_ticks, device, protocol, devices[device].State().ip, reply.bytes});
}

void ModelLab::Fly(FlyingReply reply)
{
    // A doubled reply is pushed twice, and each copy draws its own delay and reorder.
    const int copies = Chance(m_faults.duplicate) ? 2 : 1;
    for (int copy = 0; copy < copies; ++copy)
    {
        if (m_faults.maxDelayTicks > 0 && Chance(m_faults.delay))
            reply.due = m_ticks + 1 + m_random() % static_cast<uint32_t>(m_faults.maxDelayTicks);
        m_flight.push_back(reply);
        // Overtaking the one before it.
        if (m_flight.size() >= 2 && Chance(m_faults.reorder))
            std::swap(m_flight[m_flight.size() - 1], m_flight[m_flight.size() - 2]);
    }
}

std::vector<TakenRequest> ModelLab::Taken(size_t device, const std::string& request) const
{
    std::vector<TakenRequest> found;
    // rfind at position 0 is a prefix test: "SetDmxPort" matches "SetDmxPort 0" and every other
    // port.
    for (const TakenRequest& one : taken)
        if (one.device == device && one.request.rfind(request, 0) == 0)
            found.push_back(one);
    return found;
}

void ModelLab::CheckReadBefore(size_t device, devsim::Protocol protocol, const devsim::Bytes& bytes)
{
    const std::string setting = SettingOf(protocol, bytes, false);
    // Only Tarnet Sets are checked. The setting must have been inserted by NoteDelivered from an
    // earlier delivered status or acknowledgement.
    if (protocol == devsim::Protocol::Tarnet && IsSetRequest(protocol, bytes) &&
        !m_readByProgram[device].count(setting))
        m_unreadSends.push_back(devices[device].Label() + " was sent " + setting +
                                " settings whose status the program never had");
}

void ModelLab::NoteDelivered(const FlyingReply& reply)
{
    // With the reply flag required, only replies count as reads, whether statuses or Set
    // acknowledgements.
    const std::string setting = SettingOf(reply.protocol, reply.bytes, true);
    if (!setting.empty())
        m_readByProgram[reply.device].insert(setting);
    const std::optional<uint16_t> code = devsim::ReadOpcode(reply.protocol, devsim::ByteReader(reply.bytes));
    const bool poll = reply.protocol == devsim::Protocol::Update && code &&
                      *code == devsim::opcode::kUpdatePollReply;
    // The modular switch takes its ports from a status only while it reads them: its
    // every second's own status looks for modules and port counts alone.
    const rkBaseNode* node = NodeOf(reply.device);
    const bool modular = devices[reply.device].State().model->kind == devsim::ModelKind::ModularSwitch;
    // A switch status from a modular switch counts only while its node is in QUERY_STATUS or
    // awaiting a fresh send. Every other status, from any other kind of device, always counts.
    const bool taken = setting != "switch" || !modular ||
                       (node && (node->m_queryStep == QUERY_STATUS || node->m_freshSend.Waiting()));
    // Discovery poll replies are counted under "poll", whatever their setting.
    if ((!setting.empty() && taken) || poll)
        ++m_statusCounts[reply.device][poll ? "poll" : setting];
}

size_t ModelLab::StatusesRead(size_t device, const std::string& kind) const
{
    // A kind never delivered reads as zero without adding an entry to the map.
    const auto found = m_statusCounts[device].find(kind);
    return found == m_statusCounts[device].end() ? 0 : found->second;
}

bool ModelLab::OnTheWay(size_t device) const
{
    return std::any_of(m_flight.begin(), m_flight.end(),
                       [device](const FlyingReply& reply) { return reply.device == device; });
}

size_t ModelLab::RepliesInFlight() const
{
    // Only replies whose due tick has come are counted; delayed ones stay out.
    return static_cast<size_t>(std::count_if(m_flight.begin(), m_flight.end(),
                                              [this](const FlyingReply& reply) { return reply.due <= m_ticks; }));
}

void ModelLab::DeliverReplies(size_t count)
{
    // count caps the number of deliveries, and the loop stops early when nothing is due.
    for (size_t i = 0; i < count; ++i)
    {
        // The first due entry from the front is taken, so delivery follows flight order,
        // reordering included.
        const auto arrived = std::find_if(m_flight.begin(), m_flight.end(),
                                          [this](const FlyingReply& reply) { return reply.due <= m_ticks; });
        if (arrived == m_flight.end())
            return;
        // Copied out and erased first, so the handler and the SendToDevices after it can add to
        // m_flight freely.
        const FlyingReply reply = std::move(*arrived);
        m_flight.erase(arrived);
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
        // Whatever the handler made the program send reaches the devices before the next reply is
        // handed over.
        SendToDevices();
    }
}

void ModelLab::Exchange()
{
    SendToDevices();
    // Repeats until nothing due remains, so replies provoked by delivered ones are handled too.
    // Delayed replies stay in flight.
    while (RepliesInFlight() > 0)
        DeliverReplies(m_flight.size());
}

bool ModelLab::AllReadBack()
{
    // Every device that is not silent must have a host node in the rack; silent devices are not
    // required.
    for (size_t i = 0; i < devices.size(); ++i)
        if (!m_silent[i] && !NodeOf(i))
            return false;
    // Every node, modules included, must also have finished its queries.
    return std::all_of(rack->Nodes().begin(), rack->Nodes().end(),
                       [](const rkBaseNode* node) { return node->m_queryStep == QUERY_IDLE; });
}

bool ModelLab::DiscoverAll(int maxTicks)
{
    g_updateSocket->SendPoll();
    SendToDevices();
    for (int ticks = 0; ticks < maxTicks; ++ticks)
    {
        // Delivery comes before the check, so the first check already sees the poll replies.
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
    // A node with m_host is a module, so only host nodes are returned.
    return node && !node->m_host ? node : nullptr;
}

int ModelLab::DeviceOf(const rkBaseNode* node) const
{
    // A module stands for its host's device, matched by model code and device id.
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
    // A new Device built from state replaces the old one, and the bookkeeping vectors keep their
    // entries for that index.
    devices[device] = devsim::Device(state);
}
