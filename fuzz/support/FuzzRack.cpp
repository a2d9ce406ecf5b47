#include "support/FuzzRack.h"

#include "app/Globals.h"
#include "app/RackPanel.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "devices/DeviceRegistry.h"
#include "net/ArtNetSocket.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"
#include "ports/DMXPort.h"
#include "ports/SwitchPort.h"
#include "support/NetworkNamespace.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fuzzrack
{
namespace
{
using Bytes = std::vector<uint8_t>;

// Sends nothing: the header is still written, as a real send would.
template <typename Socket>
class Silent : public Socket
{
public:
    Silent() : Socket(nullptr, 0) {}
    bool SendToHost(uint8_t* data, int, const wxString&) override
    {
        this->FillHeader(data);
        return !this->m_muted;
    }
};

constexpr uint32_t LAB_NET = 0x0A630000;  // 10.99.0.0/24
constexpr uint32_t LAB_MASK = 0xFFFFFF00;
constexpr uint16_t MODELS[] = {0x0103, 0x0106, 0x0107, 0x0108, 0x0109, 0x010A,
                               0x0111, 0x0203, 0x0318, 0x0319, 0x2024, 0x300E};
constexpr int DEVICE_COUNT = sizeof(MODELS) / sizeof(MODELS[0]);

uint32_t DeviceAddress(int index)
{
    return LAB_NET + 11 + static_cast<uint32_t>(index);
}

// Painting costs as much as thousands of datagrams; what it draws is the state the
// inputs so far have left, so painting now and then finds as much.
constexpr unsigned PAINT_EVERY = 512;
unsigned g_fed = 0;

rkRackPanel* g_rack = nullptr;

void PutU16Be(Bytes& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

void PutU32Be(Bytes& bytes, size_t at, uint32_t value)
{
    PutU16Be(bytes, at, static_cast<uint16_t>(value >> 16));
    PutU16Be(bytes, at + 2, static_cast<uint16_t>(value));
}

Bytes PollReply(uint16_t model, uint16_t deviceId, uint32_t address)
{
    Bytes reply(50, 0);
    const Bytes head = {'B', '-', 'N', 0, 0x00, 0x11, 0, 0};
    std::copy(head.begin(), head.end(), reply.begin());
    reply[8] = 'd';
    PutU16Be(reply, 32, deviceId);
    PutU32Be(reply, 40, address);
    PutU32Be(reply, 44, LAB_MASK);
    PutU16Be(reply, 48, model);
    return reply;
}

Bytes TarnetMessage(uint16_t opcode, size_t size)
{
    Bytes message(size, 0);
    const Bytes head = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01};
    std::copy(head.begin(), head.end(), message.begin());
    PutU16Be(message, 6, opcode);
    return message;
}

void Tarnet(const Bytes& message, uint32_t sender)
{
    OnTarnetDatagram(message.data(), static_cast<int>(message.size()), sender, g_rack);
}

// The modular switch tells its 18 ports, then a module table with a 4-port module in
// slot 0 and an 8-port one in slot 1, so the modules exist before any fuzz input.
void GiveModules(uint32_t condor)
{
    Bytes pollReply = TarnetMessage(0x8011, 44);
    pollReply[43] = 18;
    Tarnet(pollReply, condor);
    Bytes status = TarnetMessage(0x8041, 1354);
    status[27] = 18;
    status[1346] = 0x84;
    Tarnet(status, condor);
}

void Discover()
{
    for (int i = 0; i < DEVICE_COUNT; ++i)
    {
        const Bytes reply = PollReply(MODELS[i], static_cast<uint16_t>(0x100 + i), DeviceAddress(i));
        OnUpdateDatagram(reply.data(), static_cast<int>(reply.size()), DeviceAddress(i), g_rack);
    }
    for (int i = 0; i < DEVICE_COUNT; ++i)
        if (MODELS[i] == 0x0319 || MODELS[i] == 0x2024)
            GiveModules(DeviceAddress(i));
}

std::vector<rkBaseNode*> Nodes()
{
    rkCanvasControlList list;
    g_rack->CollectDevices(list, true);
    std::vector<rkBaseNode*> nodes;
    for (rkCanvasControl* device : list)
        if (auto* node = dynamic_cast<rkBaseNode*>(device))
            nodes.push_back(node);
    return nodes;
}

// What the user set and has not sent, per device; ports by index, since a device may
// rebuild its port controls.
struct HeldDmxPort
{
    int direction;
    uint16_t universeCode;
    uint32_t options;
};

struct HeldSwitchPort
{
    int role;
    int vlan;
    int loopPartner;
};

struct HeldNode
{
    rkBaseNode* node;
    wxString name;
    std::vector<HeldDmxPort> dmxPorts;
    std::vector<HeldSwitchPort> switchPorts;
};

std::vector<HeldNode> g_held;

void HoldChanges(rkBaseNode& node, int index)
{
    HeldNode held{&node, wxString::FromUTF8("Held name \xC3\xA9") << index, {}, {}};
    node.m_settings.name = held.name.utf8_string();
    node.m_settings.locked = true;
    node.m_settings.displayMode = 5;
    node.m_pendingChanges = true;
    // Held as a dialog's OK holds them: every field touched, so no report takes them back.
    node.m_summary->m_touched = rkCanvasUIControl::FIELD_NAME | rkCanvasUIControl::FIELD_LOCK |
                                rkCanvasUIControl::FIELD_DISPLAY;
    node.m_summary->m_changed = true;
    for (rkDMXPort* port : node.m_dmxPorts)
    {
        port->m_settings.direction = DmxPortSettings::DIRECTION_INPUT;
        port->SetFromUniverseCode(static_cast<uint16_t>(0x0100 + index));
        port->m_settings.options = 0x0BADF00D;
        port->m_changed = true;
        held.dmxPorts.push_back(
            {port->m_settings.direction, port->ToUniverseCode(), port->m_settings.options});
    }
    for (rkSwitchPort* port : node.m_switchPorts)
    {
        port->m_settings.role = SwitchPortSettings::ROLE_NORMAL;
        port->m_settings.vlan = 100 + index;
        port->m_changed = true;
        held.switchPorts.push_back(
            {port->m_settings.role, port->m_settings.vlan, port->m_settings.loopPartner});
    }
    g_held.push_back(held);
}

[[noreturn]] void Lost(const HeldNode& held, const char* what)
{
    std::fprintf(stderr, "held change lost: %s of %s at %s\n", what,
                 static_cast<const char*>(held.node->m_productName.utf8_str()),
                 static_cast<const char*>(held.node->m_net.ipText.utf8_str()));
    std::abort();
}

void CheckNode(const HeldNode& held)
{
    const rkBaseNode& node = *held.node;
    // A module put back in its slot, or another in its place, is read anew: what was held
    // for the one before is dropped on purpose, and nothing is sent for it until read.
    if (node.m_host && std::any_of(node.m_dmxPorts.begin(), node.m_dmxPorts.end(),
                                   [](const rkDMXPort* port) { return !port->m_read; }))
        return;
    if (node.m_settings.name != held.name.utf8_string() || !node.m_settings.locked ||
        node.m_settings.displayMode != 5 || !node.m_summary->m_changed || !node.m_pendingChanges)
        Lost(held, "node settings");
    if (node.m_dmxPorts.size() != held.dmxPorts.size())
        Lost(held, "DMX ports");
    for (size_t i = 0; i < held.dmxPorts.size(); ++i)
    {
        const rkDMXPort& port = *node.m_dmxPorts[i];
        const HeldDmxPort& want = held.dmxPorts[i];
        if (!port.m_changed || port.m_settings.direction != want.direction ||
            port.ToUniverseCode() != want.universeCode || port.m_settings.options != want.options)
            Lost(held, "a DMX port");
    }
    if (node.m_switchPorts.size() != held.switchPorts.size())
        Lost(held, "switch ports");
    for (size_t i = 0; i < held.switchPorts.size(); ++i)
    {
        const rkSwitchPort& port = *node.m_switchPorts[i];
        const HeldSwitchPort& want = held.switchPorts[i];
        if (!port.m_changed || port.m_settings.role != want.role ||
            port.m_settings.vlan != want.vlan || port.m_settings.loopPartner != want.loopPartner)
            Lost(held, "a switch port");
    }
}

// wx's default handler opens a dialog; a failed check is a finding like a crash.
void AbortOnAssert(const wxString& file, int line, const wxString&, const wxString& cond,
                   const wxString& msg)
{
    std::fprintf(stderr, "wx assertion at %s:%d: %s %s\n",
                 static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(cond.utf8_str()), static_cast<const char*>(msg.utf8_str()));
    std::abort();
}

void StartWx(const char* programName)
{
    static char name[256];
    std::snprintf(name, sizeof(name), "%s", programName);
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "fuzz rack: cannot start wx (run under xvfb-run)\n");
        std::exit(2);
    }
    wxSetAssertHandler(AbortOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

// The sender a selector byte names: the address of one of the twelve devices, or one
// that no device has.
uint32_t SenderFor(uint8_t selector)
{
    const int index = selector & 0x0F;
    return index < DEVICE_COUNT ? DeviceAddress(index) : LAB_NET + 200 + index;
}

// Paints the device (or module) a selector byte names off screen, as the rack panel would.
void PaintDevice(uint8_t selector)
{
    const size_t index = selector & 0x0F;
    if (index >= g_held.size())
        return;
    rkBaseNode& node = *g_held[index].node;
    wxBitmap bitmap(std::max(node.m_size.GetWidth(), 1), std::max(node.m_size.GetHeight(), 1), 24);
    wxMemoryDC dc(bitmap);
    wxGraphicsContext* gc = wxGraphicsContext::Create(dc);
    gc->Translate(-node.m_position.x, -node.m_position.y);
    node.Paint(gc);
    delete gc;
}

// Aborts when a device lost one of the changes the user holds.
void CheckHeldChanges()
{
    for (const HeldNode& held : g_held)
        CheckNode(held);
}
} // namespace

void Start(const char* programName)
{
    // Nothing here opens a socket, but the rule for anything that might holds.
    if (!InPrivateNetworkNamespace())
    {
        std::fprintf(stderr, "fuzz rack: refusing to run outside a private network namespace "
                             "holding only loopback (use scripts/fuzz)\n");
        std::exit(3);
    }
    StartWx(programName);
    g_tarnetSocket = new Silent<ntTarnetSocket>;
    g_artNetSocket = new Silent<ntArtNetSocket>;
    g_updateSocket = new Silent<rkUpdateSocket>;
    g_localAddresses = {LAB_NET + 1};
    g_netmasks = {LAB_MASK};
    auto* frame = new wxFrame(nullptr, wxID_ANY, "fuzz rack");
    g_rack = new rkRackPanel(frame, wxID_ANY);
    g_rack->m_timer.Stop();
    Discover();
    const std::vector<rkBaseNode*> nodes = Nodes();
    for (size_t i = 0; i < nodes.size(); ++i)
        HoldChanges(*nodes[i], static_cast<int>(i));
}

void Feed(const uint8_t* input, size_t size, Handler handler)
{
    if (size < 1)
        return;
    const uint8_t selector = input[0];
    handler(input + 1, static_cast<int>(size - 1), SenderFor(selector), g_rack);
    CheckHeldChanges();
    if (++g_fed % PAINT_EVERY == 0)
        PaintDevice(selector);
}
} // namespace fuzzrack
