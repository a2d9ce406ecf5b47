#include "devices/DeviceRegistry.h"

#include "app/Globals.h"
#include "app/DeviceRack.h"
#include "app/MainFrame.h"
#include "devices/BaseNode.h"
#include "devices/Condor.h"
#include "devices/DeviceMessages.h"
#include "devices/Egret.h"
#include "devices/Finch.h"
#include "devices/Heron.h"
#include "devices/Kite.h"
#include "devices/Lark.h"
#include "devices/Osprey.h"
#include "devices/Petrel.h"
#include "devices/Plover.h"
#include "devices/Robin.h"
#include "devices/Tern.h"
#include "net/ArtNetSocket.h"
#include "net/ByteOrder.h"
#include "net/NetChoice.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"
#include "net/WireText.h"
#include "ports/EthernetPort.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
// The first node in rack order with the address or identity, hidden ones included. A lost
// node still holds the address it was last seen at: it gives way to a node that answers
// from there now (another device took the address, or answers for the old one's identity).
rkBaseNode* FindNodeByAddress(rkDeviceRack* rack, uint32_t address)
{
    rkBaseNode* first = rack->FindByAddress(address);
    if (!first || first->m_linkState != LINK_LOST)
        return first;
    for (rkBaseNode* node : rack->Nodes())
        if (node->m_net.ip == address && node->m_linkState != LINK_LOST)
            return node;
    return first;
}

bool RackHasRoom(rkDeviceRack* rack)
{
    return rack->DeviceCount() < static_cast<size_t>(MAX_RACK_DEVICES);
}

// Poll replies heard so far: a node's count at its last reply orders the nodes by when
// they were last heard.
uint64_t g_pollRepliesHeard = 0;

bool HoldsNothingOfTheUsers(const rkBaseNode& node)
{
    return !node.m_pendingChanges && !node.HasPartBeingEdited();
}

// The lost devices that hold nothing of the user's (no change, no dialog open on them);
// only the ones that never answered a read-back request when unreadOnly. A module goes
// only with its host, and a module that holds something of the user's keeps its host:
// made-up identities answering as modular switches must not fill the rack for good.
std::vector<rkBaseNode*> LostDevicesHoldingNothing(rkDeviceRack* rack, bool unreadOnly)
{
    std::unordered_set<const rkBaseNode*> keptHosts;
    for (const rkBaseNode* node : rack->Nodes())
        if (node->m_host && !HoldsNothingOfTheUsers(*node))
            keptHosts.insert(node->m_host);
    std::vector<rkBaseNode*> lost;
    for (rkBaseNode* node : rack->Nodes())
        if (node->m_linkState == LINK_LOST && !node->m_host && HoldsNothingOfTheUsers(*node) &&
            !keptHosts.count(node) && !(unreadOnly && node->m_statusRead))
            lost.push_back(node);
    return lost;
}

// A host's modules go first: they point at it.
void LetGo(rkDeviceRack* rack, rkBaseNode* device)
{
    std::vector<rkBaseNode*> modules;
    for (rkBaseNode* node : rack->Nodes())
        if (node->m_host == device)
            modules.push_back(node);
    for (rkBaseNode* module : modules)
        rack->RemoveDevice(module);
    rack->RemoveDevice(device);
}

bool HeardEarlier(const rkBaseNode* a, const rkBaseNode* b)
{
    return a->m_lastHeard < b->m_lastHeard;
}

// Unread gone devices beyond the count kept go, least recently heard first. Runs for
// every new identity of a flood: no sorting unless some must go.
void KeepUnreadGoneDevices(rkDeviceRack* rack, size_t kept)
{
    std::vector<rkBaseNode*> gone = LostDevicesHoldingNothing(rack, true);
    if (gone.size() <= kept)
        return;
    const auto firstKept = gone.end() - static_cast<std::ptrdiff_t>(kept);
    std::nth_element(gone.begin(), firstKept, gone.end(), HeardEarlier);
    for (auto it = gone.begin(); it != firstKept; ++it)
        LetGo(rack, *it);
}

// Room for a new device. It may go before answering too, so one more unread gone device
// makes way; and when the rack is full, the lost device heard least recently, read or
// not, so that a flood of made-up identities cannot keep a real device out for good.
bool MakeRoom(rkDeviceRack* rack)
{
    KeepUnreadGoneDevices(rack, MAX_UNREAD_GONE_DEVICES - 1);
    if (RackHasRoom(rack))
        return true;
    const std::vector<rkBaseNode*> lost = LostDevicesHoldingNothing(rack, false);
    if (lost.empty())
        return false;
    LetGo(rack, *std::min_element(lost.begin(), lost.end(), HeardEarlier));
    return true;
}

rkBaseNode* FindNodeByIdentity(rkDeviceRack* rack, int model, int deviceId)
{
    return rack->FindByIdentity(model, deviceId);
}
} // namespace

void LetGoOfUnreadGoneDevices(rkDeviceRack* rack)
{
    KeepUnreadGoneDevices(rack, MAX_UNREAD_GONE_DEVICES);
}

rkBaseNode* CreateNodeForModel(int model, rkCanvasControl* parent)
{
    switch (model)
    {
    case 0x0103: return new rkRobin(parent);
    case 0x0106: return new rkHeron(parent);
    case 0x0107: return new rkTern(parent);
    case 0x0108: return new rkLark(parent);
    case 0x0109: return new rkEgret(parent);
    case 0x010A: return new rkOsprey(parent);
    case 0x0111: return new rkFinch(parent);
    case 0x0203: return new rkKite(parent);
    case 0x0318: return new rkPlover(parent);
    case 0x0319:
    case 0x2024: return new rkCondor(parent);
    case 0x300E: return new rkPetrel(parent);
    default: return nullptr;
    }
}

int DeviceIdFromLongName(const wxString& longName)
{
    const std::string text = longName.utf8_string();
    if (text.find("LinkRay") == std::string::npos && text.find("Kite") == std::string::npos)
        return -1;
    const size_t at = text.find("ID:");
    if (at == std::string::npos)
        return 0;
    // Leading blanks, an optional sign, then digits up to the first non-digit.
    return static_cast<int>(std::strtol(text.c_str() + at + 3, nullptr, 10));
}

void OnTarnetDatagram(const uint8_t* data, int length, uint32_t sender, rkDeviceRack* rack)
{
    if (ntTarnetSocket::CheckHeader(data, length) == 0)
        return;
    if (rkBaseNode* node = FindNodeByAddress(rack, sender))
    {
        node->Wake();
        node->OnTarnetMessage(data, length);
    }
}

void OnArtNetDatagram(const uint8_t* data, int length, uint32_t sender, rkDeviceRack* rack)
{
    using namespace ArtPollReplyMsg;
    if (ntArtNetSocket::CheckHeader(data, length) != ArtNet::OP_POLL_REPLY)
        return;
    // A reply too short to hold the whole long name is dropped.
    if (length < static_cast<int>(MIN_SIZE))
        return;
    rkBaseNode* node = FindNodeByAddress(rack, sender);
    if (!node)
        return;
    node->Wake();
    const int id = DeviceIdFromLongName(ReadWireText(data, length, LONG_NAME, LONG_NAME_SIZE));
    // The front shows the ID number; "Scan" answers with the same one nearly always.
    if (id != node->m_id)
        node->Refresh();
    node->m_id = id;
    if (node->m_queryStep == QUERY_ARTNET)
        node->m_queryStep = QUERY_IDLE;
}

namespace
{
void AddNewNode(rkBaseNode& node, const uint8_t* data, int length, rkDeviceRack* rack)
{
    using namespace UpdatePollReplyMsg;
    node.m_deviceNameBytes = ReadWireBytes(data, length, DEVICE_NAME, DEVICE_NAME_SIZE);
    node.m_settings.name = WireTextOf(node.m_deviceNameBytes).utf8_string();
    node.StartQuery();
    rack->AddDevice(&node);
    ChooseReportedNetSettings(node.m_net);
    if (g_mainFrame)
        g_mainFrame->UpdateItemCount();
}

// What a poll reply may change of a node's configuration, without the texts: copied
// for every reply of every device.
struct ReportedNet
{
    explicit ReportedNet(const NodeNetConfig& net)
        : ip(net.ip), mask(net.mask), newIp(net.newIp), newMask(net.newMask), dhcp(net.dhcp),
          newDhcp(net.newDhcp), model(net.model), deviceId(net.deviceId)
    {
        std::memcpy(mac, net.mac, sizeof(mac));
    }
    bool operator==(const ReportedNet& other) const
    {
        return ip == other.ip && mask == other.mask && newIp == other.newIp &&
               newMask == other.newMask && dhcp == other.dhcp && newDhcp == other.newDhcp &&
               model == other.model && deviceId == other.deviceId &&
               std::memcmp(mac, other.mac, sizeof(mac)) == 0;
    }

    uint32_t ip;
    uint32_t mask;
    uint32_t newIp;
    uint32_t newMask;
    bool dhcp;
    bool newDhcp;
    int32_t model;
    int32_t deviceId;
    uint8_t mac[sizeof(NodeNetConfig::mac)];
};

// A choice the user has not touched moves with the device (re-addressed by DHCP or
// another tool), so an OK or "Update" never moves it back; one the user made and has
// not sent yet stays.
void FollowDevice(const ReportedNet& before, NodeNetConfig& net)
{
    if (before.newIp == before.ip)
        net.newIp = net.ip;
    if (before.newMask == before.mask)
        net.newMask = net.mask;
    if (before.newDhcp == before.dhcp)
        net.newDhcp = net.dhcp;
}

// An open network dialog holds its choices, as every dialog holds its item: a change at
// the device must not move the mode the user is typing an address for.
void TakeReportedNet(uint32_t address, uint32_t mask, uint32_t sender, bool edited,
                     NodeNetConfig& net)
{
    const ReportedNet before(net);
    net.mask = mask;
    net.ip = address;
    // A device on DHCP reports address 0; one made static elsewhere reports its address.
    net.dhcp = address == 0;
    if (net.dhcp)
        net.ip = sender;
    if (!edited)
        FollowDevice(before, net);
}
} // namespace

void OnUpdateDatagram(const uint8_t* data, int length, uint32_t sender, rkDeviceRack* rack)
{
    using namespace UpdatePollReplyMsg;
    if (rkUpdateSocket::CheckHeader(data, length) != UpdateProtocol::OP_POLL_REPLY)
        return;
    uint16_t model = 0;
    uint16_t deviceId = 0;
    uint32_t address = 0;
    uint32_t mask = 0;
    // A reply too short for every field read below is dropped.
    if (!ReadU16Be(data, length, MODEL, model) || !ReadU16Be(data, length, DEVICE_ID, deviceId) ||
        !ReadU32Be(data, length, IP_ADDRESS, address) || !ReadU32Be(data, length, SUBNET_MASK, mask))
        return;

    rkBaseNode* node = FindNodeByIdentity(rack, model, deviceId);
    const bool isNew = node == nullptr;
    if (isNew)
    {
        node = CreateNodeForModel(model, rack->DeviceRoot());
        if (node && !MakeRoom(rack))
        {
            delete node;
            node = nullptr;
        }
    }
    if (!node)
        return;

    const int previousState = node->m_linkState;
    node->OnPollReply();
    node->m_lastHeard = ++g_pollRepliesHeard;
    NodeNetConfig& net = node->m_net;
    const ReportedNet before(net);
    // Right after new IP settings went out, a reply may still tell the ones from before.
    if (!node->m_netSettling.Settling())
        TakeReportedNet(address, mask, sender, node->NetworkBeingEdited(), net);
    net.model = model;
    net.deviceId = deviceId;
    std::memcpy(net.mac, data + MAC, MAC_SIZE);
    // Both Ethernet ports show the node's one configuration; only this reply changes it.
    if (net.ip != before.ip || net.mask != before.mask)
        node->m_ethernetPort->UpdateAddressTexts();
    // What was read before may no longer hold: read the node again.
    const bool cameBack = previousState == LINK_LOST && node->m_linkState == LINK_ALIVE;
    if (!isNew && (cameBack || net.ip != before.ip))
        node->StartQuery();
    if (isNew)
        AddNewNode(*node, data, length, rack);
    else
        node->TakeReportedName(ReadWireBytes(data, length, DEVICE_NAME, DEVICE_NAME_SIZE));
    // Every device answers every poll, nearly always with what it said before: such a
    // reply must not repaint the device.
    if (isNew || node->m_linkState != previousState || !(ReportedNet(net) == before))
        node->Refresh();
}
