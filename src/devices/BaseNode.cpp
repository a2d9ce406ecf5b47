#include "devices/BaseNode.h"

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/AddressList.h"
#include "common/CanvasText.h"
#include "common/Colours.h"
#include "common/Pictures.h"
#include "common/SharedPicture.h"
#include "devices/CanvasUIControl.h"
#include "devices/DeviceMessages.h"
#include "devices/TickSchedule.h"
#include "net/ArtNetSocket.h"
#include "net/ByteOrder.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"
#include "net/WireText.h"
#include "ports/DMXPort.h"
#include "ports/EthernetPort.h"
#include "ports/SwitchPort.h"
#include "settings/NameText.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int NODE_WIDTH = 770;
constexpr int NODE_HEIGHT = 145;
constexpr int OVERLAY_TEXT_FROM_BOTTOM = 35;
// The overlay messages keep off the rack ears and their captions.
constexpr int OVERLAY_MARGIN = 40;
constexpr int OVERLAY_GAP = 8;  // between the message and a text drawn over the veil
constexpr int WARNING_ICON_SIZE = 128;
constexpr int WARNING_ICON_Y = -10;
constexpr uint8_t REPLY_HIGH_BYTE = 0x80;

wxFont LargeBoldFont()
{
    return CanvasFont(20);
}

wxColour VeilColour()
{
    return wxColour(0, 0, 0, 150);
}

struct Stretch
{
    double left;
    double right;
    double Width() const { return right - left; }
};

// The widest part of the whole that none of the taken stretches covers.
Stretch WidestFree(Stretch whole, std::vector<Stretch> taken)
{
    std::sort(taken.begin(), taken.end(),
              [](const Stretch& a, const Stretch& b) { return a.left < b.left; });
    Stretch best{whole.left, whole.left};
    double from = whole.left;
    for (const Stretch& part : taken)
    {
        const Stretch gap{from, std::min(part.left, whole.right)};
        if (gap.Width() > best.Width())
            best = gap;
        from = std::max(from, part.right);
    }
    if (whole.right - from > best.Width())
        best = {from, whole.right};
    return best;
}
} // namespace

rkBaseNode::rkBaseNode(rkCanvasControl* parent, int dmxPortCount, int switchPortCount)
    : rkCanvasControl(parent, wxPoint(0, 0), wxSize(0, 0), wxEmptyString),
      m_dmxPortCount(dmxPortCount), m_switchPortCount(switchPortCount)
{
    SetSize(wxSize(NODE_WIDTH, NODE_HEIGHT));
    for (int i = 0; i < dmxPortCount; ++i)
    {
        m_dmxPorts.push_back(new rkDMXPort(this, i));
        AddChild(m_dmxPorts.back());
    }
    for (int j = 0; j < switchPortCount; ++j)
    {
        m_switchPorts.push_back(new rkSwitchPort(this, j));
        AddChild(m_switchPorts.back());
    }
    m_ethernetPort = new rkEthernetPort(this, &m_net);
    m_ethernetPort2 = new rkEthernetPort(this, &m_net);
    AddChild(m_ethernetPort);
    AddChild(m_ethernetPort2);
    m_summary = new rkCanvasUIControl(this);
    AddChild(m_summary);
    m_font = CanvasFont(int(9.0 / m_scale));
}

rkBaseNode::~rkBaseNode()
{
    if (m_schedule)
        m_schedule->Forget(*this);
}

wxSize rkBaseNode::Draw(wxGraphicsContext* gc)
{
    DrawFront(gc);
    DrawBack(gc);
    return m_size;
}

uint32_t rkBaseNode::ReachabilityAddress() const
{
    return m_host ? m_host->m_net.ip : m_net.ip;
}

wxSize rkBaseNode::DrawChildren(wxGraphicsContext* gc)
{
    if (m_linkState == LINK_LOST)
    {
        DrawVeil(gc);
        DrawOverlayText(gc, "This device appears to be lost. Please check your connections!",
                        {});
        SetEnabled(false);
        return m_size;
    }
    // A module goes with its host: veiled, and silent, while the host is lost or out of reach.
    if (m_host && (m_host->m_linkState == LINK_LOST || !IsReachable()))
    {
        DrawVeil(gc);
        SetEnabled(false);
        return m_size;
    }
    if (IsReachable())
    {
        EnableChildren(false);
        return rkCanvasControl::DrawChildren(gc);
    }
    DrawUnreachable(gc);
    return m_size;
}

bool rkBaseNode::IsReachable() const
{
    // An added address is reached through a router, on no subnet of ours.
    const uint32_t address = ReachabilityAddress();
    return IsInLocalSubnet(address, g_localAddresses, g_netmasks) ||
           g_addedAddresses.Contains(address);
}

void rkBaseNode::EnableChildren(bool networkSettingsOnly)
{
    m_enabled = true;
    for (rkCanvasControl* child : *m_children)
        child->SetEnabled(!networkSettingsOnly || child == m_ethernetPort ||
                          child == m_ethernetPort2);
}

void rkBaseNode::DrawVeil(wxGraphicsContext* gc)
{
    gc->SetBrush(wxBrush(VeilColour(), wxBRUSHSTYLE_SOLID));
    gc->SetPen(wxPen(VeilColour(), 1, wxPENSTYLE_SOLID));
    gc->DrawRoundedRectangle(-4, -4, m_size.GetWidth() + 8, m_size.GetHeight() + 8, 3);
}

void rkBaseNode::DrawOverlayText(wxGraphicsContext* gc, const wxString& text,
                                 const std::vector<wxRect>& textsOverVeil)
{
    const wxFont font = LargeBoldFont();
    const double top = m_size.GetHeight() - OVERLAY_TEXT_FROM_BOTTOM;
    gc->SetFont(font, *wxWHITE);
    double width = 0;
    double height = 0;
    gc->GetTextExtent(text, &width, &height);
    // The message takes the widest stretch of its line that no other text crosses.
    std::vector<Stretch> taken;
    for (const wxRect& area : textsOverVeil)
        if (area.GetTop() < top + height && area.GetBottom() >= top)
            taken.push_back({double(area.GetLeft() - OVERLAY_GAP),
                             double(area.GetRight() + 1 + OVERLAY_GAP)});
    const Stretch line{OVERLAY_MARGIN, double(m_size.GetWidth() - OVERLAY_MARGIN)};
    const Stretch room = WidestFree(line, taken);
    DrawTextCentred(gc, text, font, *wxWHITE, room.left, room.Width(), top);
}

void rkBaseNode::DrawUnreachable(wxGraphicsContext* gc)
{
    DrawVeil(gc);
    // Until the interface table is filled every device of a large rack is unreachable.
    DrawSharedPicture(gc, GetWarningImage(), (m_size.GetWidth() - WARNING_ICON_SIZE) / 2,
                      WARNING_ICON_Y, WARNING_ICON_SIZE, WARNING_ICON_SIZE);
    // The network settings are the way to fix an address: they stay in reach, over the
    // veil, and the message goes over their sockets but around their texts.
    EnableChildren(true);
    m_ethernetPort->Paint(gc);
    m_ethernetPort2->Paint(gc);
    DrawOverlayText(gc,
                    "Cannot reach this device (IP " + m_net.ipText +
                        "). Please check your IP settings!",
                    {m_ethernetPort->TextArea(), m_ethernetPort2->TextArea()});
}

bool rkBaseNode::OnClick(rkCanvasControl*, wxPoint)
{
    return false;
}

wxSize rkBaseNode::DrawFront(wxGraphicsContext*)
{
    return m_size;
}

wxSize rkBaseNode::DrawBack(wxGraphicsContext*)
{
    return m_size;
}

void rkBaseNode::StartQuery()
{
    BeginQueryStep(QUERY_STATUS, 0);
}

void rkBaseNode::ReadAgain()
{
    if (!m_host)
        StartQuery();
}

bool rkBaseNode::FollowReachability()
{
    const bool reachable = IsReachable();
    if (reachable && !m_reachableAtLastTick)
        ReadAgain();
    m_reachableAtLastTick = reachable;
    return reachable;
}

void rkBaseNode::BeginQueryStep(int step, int index)
{
    Wake();
    m_queryStep = step;
    m_queryIndex = index;
    m_queryRetries = QUERY_RETRIES;
    m_stalledMs = 0;
    m_resumePauseMs = FIRST_RESUME_PAUSE_MS;
}

void rkBaseNode::RequestStatus()
{
    uint8_t request[Tarnet::HEADER_SIZE] = {};
    WriteU16Be(request, Tarnet::OPCODE_OFFSET, Tarnet::OP_GET_NODE_STATUS);
    g_tarnetSocket->SendToAddress(request, sizeof(request), m_net.ip);
}

void rkBaseNode::RequestPortStatus(int portIndex)
{
    uint8_t request[GetDmxPortStatusMsg::SIZE] = {};
    WriteU16Be(request, Tarnet::OPCODE_OFFSET, Tarnet::OP_GET_DMX_PORT_STATUS);
    request[GetDmxPortStatusMsg::PORT_NUMBER] = static_cast<uint8_t>(portIndex + m_portBase);
    g_tarnetSocket->SendToAddress(request, sizeof(request), m_net.ip);
}

void rkBaseNode::PollDevice()
{
    g_updateSocket->SendPollTo(m_net.ip);
}

void rkBaseNode::OnNodeStatus(const uint8_t* data, int length)
{
    using namespace NodeStatusMsg;
    if (length < static_cast<int>(MIN_SIZE))
        return;
    // What the user touched and holds is kept; the rest follows the device.
    if (data[LOCK] != 0 && !m_summary->Holds(rkCanvasUIControl::FIELD_LOCK))
        m_settings.locked = data[LOCK] != 1;
    if (!m_summary->Holds(rkCanvasUIControl::FIELD_DISPLAY))
        m_settings.displayMode = data[DISPLAY_MODE];
    m_extraSetting1 = data[EXTRA_SETTING_1];
    m_extraSetting2 = data[EXTRA_SETTING_2];
    m_statusText = ReadWireText(data, length, STATUS_TEXT, STATUS_TEXT_SIZE);
    m_statusRead = true;
    // Only a device that comes into sight moves the others; every status reply of the
    // read-back would otherwise lay out the whole rack again.
    if (m_hidden)
    {
        m_hidden = false;
        RelayoutRack();
    }
    m_summary->ShowReported();
    Refresh();
    m_freshSend.OnStatusRead();
}

void rkBaseNode::TakeReportedName(const std::string& nameBytes)
{
    // A device renamed on its own panel or by another tool: an OK sends what it shows.
    const std::string name = WireTextOf(nameBytes).utf8_string();
    if (!nameBytes.empty() && !m_summary->Holds(rkCanvasUIControl::FIELD_NAME) &&
        (nameBytes != m_deviceNameBytes || name != m_settings.name))
    {
        m_deviceNameBytes = nameBytes;
        m_settings.name = name;
        m_summary->ShowReported();
        Refresh();
    }
    m_freshSend.OnNameRead();
}

wxString rkBaseNode::NoticeName() const
{
    return m_productName + " \"" + ShownName() + "\" (" + m_net.ipText + ")";
}

wxString rkBaseNode::ShownName() const
{
    return wxString::FromUTF8(VisibleText(m_settings.name));
}

void rkBaseNode::RelayoutRack()
{
    if (g_mainFrame)
        g_mainFrame->GetRackPanel()->LayoutSoon();
}

void rkBaseNode::OnPortStatus(const uint8_t* data, int length)
{
    if (!DmxPortMsg::IsComplete(data, length))
        return;
    switch (data[DmxPortMsg::DIRECTION])
    {
    case DmxPortSettings::DIRECTION_OUTPUT:
        OnOutputPortStatus(data, length);
        break;
    case DmxPortSettings::DIRECTION_INPUT:
        OnInputPortStatus(data, length);
        break;
    case DmxPortSettings::DIRECTION_DISABLED:
        OnDisabledPortStatus(data, length);
        break;
    default:
        break;
    }
    Refresh();
}

namespace
{
// The input and output forms differ in their direction and where the option word sits.
// A status too short for its form changes nothing.
void ApplyPortStatus(rkBaseNode& node, const uint8_t* data, int length, int direction,
                     size_t optionsOffset)
{
    uint8_t portNumber = 0;
    uint16_t universeCode = 0;
    uint32_t options = 0;
    if (!ReadU8(data, length, DmxPortMsg::PORT_NUMBER, portNumber) ||
        !ReadU16Be(data, length, DmxPortMsg::UNIVERSE_CODE, universeCode) ||
        !ReadU32Be(data, length, optionsOffset, options))
        return;
    rkDMXPort* port = node.GetDmxPort(portNumber);
    if (!port)
        return;
    port->m_read = true;
    // A held (unsent or open) change is the user's; the device's report must not undo it.
    if (port->IsHeld())
        return;
    port->m_settings.direction = direction;
    port->SetFromUniverseCode(universeCode);
    port->m_settings.options = options;
}
} // namespace

void rkBaseNode::OnInputPortStatus(const uint8_t* data, int length)
{
    ApplyPortStatus(*this, data, length, DmxPortSettings::DIRECTION_INPUT,
                    DmxPortMsg::INPUT_OPTIONS);
}

void rkBaseNode::OnOutputPortStatus(const uint8_t* data, int length)
{
    ApplyPortStatus(*this, data, length, DmxPortSettings::DIRECTION_OUTPUT,
                    DmxPortMsg::OUTPUT_OPTIONS);
}

void rkBaseNode::OnDisabledPortStatus(const uint8_t* data, int length)
{
    // A disabled port keeps its universe and options on the device, and a status in the
    // output form tells them: enabling the port later must send those, not what the
    // program held before. A shorter status tells only the direction.
    if (length >= static_cast<int>(DmxPortMsg::OUTPUT_SIZE))
    {
        ApplyPortStatus(*this, data, length, DmxPortSettings::DIRECTION_DISABLED,
                        DmxPortMsg::OUTPUT_OPTIONS);
        return;
    }
    rkDMXPort* port = GetDmxPort(data[DmxPortMsg::PORT_NUMBER]);
    if (!port)
        return;
    if (!port->IsHeld())
        port->m_settings.direction = DmxPortSettings::DIRECTION_DISABLED;
    port->m_read = true;
}

void rkBaseNode::SendAllSettings()
{
    if (m_host || !SendsHeldChanges())
        return;
    if (m_summary->m_changed && !IsBeingEdited())
        SendNodeSettings();
    for (rkDMXPort* port : m_dmxPorts)
        if (port->m_changed && !port->IsBeingEdited())
            SendPortSettings(port);
    SendHeldNetworkSettings();
    m_pendingChanges = HoldsChangeUnderDialog();
}

bool rkBaseNode::SendsHeldChanges()
{
    if (IsReachable())
        return true;
    if (g_mainFrame)
        g_mainFrame->ShowNotice(NoticeName() +
                                " is out of reach: its changes are held until it can be reached.");
    return false;
}

void rkBaseNode::SendHeldNetworkSettings()
{
    if (!m_net.netChanged || NetworkBeingEdited())
        return;
    // The address goes last: a read for the settings goes to the address it has now.
    if (m_freshSend.Waiting())
        m_freshSend.SendNetworkAfter();
    else
        SendNetworkSettings();
}

bool rkBaseNode::NetworkBeingEdited() const
{
    return m_ethernetPort->IsBeingEdited() || m_ethernetPort2->IsBeingEdited();
}

bool rkBaseNode::SwitchSettingsBeingEdited() const
{
    return IsBeingEdited() || std::any_of(m_switchPorts.begin(), m_switchPorts.end(),
                                          [](const rkSwitchPort* port) { return port->IsBeingEdited(); });
}

bool rkBaseNode::SettingsMessageBeingEdited() const
{
    return m_switchPorts.empty() ? IsBeingEdited() : SwitchSettingsBeingEdited();
}

bool rkBaseNode::HoldsSwitchSettingsChange() const
{
    return m_summary->m_changed ||
           std::any_of(m_switchPorts.begin(), m_switchPorts.end(),
                       [](const rkSwitchPort* port) { return port->m_changed; });
}

bool rkBaseNode::HoldsChangeUnderDialog() const
{
    return (HoldsSwitchSettingsChange() && SettingsMessageBeingEdited()) ||
           (m_net.netChanged && NetworkBeingEdited()) ||
           std::any_of(m_dmxPorts.begin(), m_dmxPorts.end(),
                       [](const rkDMXPort* port) { return port->m_changed && port->IsBeingEdited(); });
}

void rkBaseNode::ForgetDmxPorts()
{
    for (rkDMXPort* port : m_dmxPorts)
    {
        port->m_read = false;
        port->m_changed = false;
    }
    m_pendingChanges = false;
    Refresh();
}

void rkBaseNode::SendNetworkSettings()
{
    // Caught up first: a hold started now counts from the send, not from the node's sleep.
    Wake();
    const uint32_t address = m_net.ip;
    const bool added = g_addedAddresses.Contains(m_net.ip);
    g_updateSocket->SendIpConfig(m_net);
    // A moved device is lost at its old address by design: its address is not held again.
    m_netSettling.Start(false);
    // Polled only at its added address, a device moved elsewhere would be lost.
    if (added && !m_net.dhcp)
        g_addedAddresses.AddAddress(m_net.ip);
    m_net.netChanged = false;
    m_ethernetPort2->UpdateAddressTexts();
    if (m_net.ip != address)
        ReadAgain();
}

void rkBaseNode::SendNodeSettings()
{
    // Unread lock and display would go out as defaults: a locked device unlocked.
    if (m_statusRead && SendsHeldChanges())
        m_freshSend.Begin();
}

void rkBaseNode::SendSwitchSettings()
{
    SendNodeSettings();
}

void rkBaseNode::RequestSettingsStatus()
{
    // The name comes in the poll reply, lock and display in the status; the status is
    // asked last, so the name is in when it arrives.
    PollDevice();
    RequestStatus();
}

void rkBaseNode::WriteSettingsNow()
{
    using namespace SetNodeSettingsMsg;
    uint8_t message[SIZE] = {};
    WriteU16Be(message, Tarnet::OPCODE_OFFSET, Tarnet::OP_SET_NODE_SETTINGS);
    WriteWireText(message, DEVICE_NAME, DEVICE_NAME_MAX, wxString::FromUTF8(m_settings.name),
                  m_deviceNameBytes);
    message[LOCK] = m_settings.locked ? 2 : 1;
    message[DISPLAY_MODE] = static_cast<uint8_t>(m_settings.displayMode);
    message[EXTRA_SETTING_1] = static_cast<uint8_t>(m_extraSetting1);
    message[EXTRA_SETTING_2] = static_cast<uint8_t>(m_extraSetting2);
    g_tarnetSocket->SendToAddress(message, sizeof(message), m_net.ip);
    m_summary->MarkSent();
    Refresh();
}

void rkBaseNode::SendPortSettings(rkDMXPort* port)
{
    using namespace DmxPortMsg;
    // An unread port would go out Disabled and black out its output; one out of reach
    // stays held until it can be reached.
    if (!port->m_read || !SendsHeldChanges())
        return;
    Wake();  // caught up first, as a network send is
    std::fprintf(g_diagnostics, "Program Port %X\n", port->m_portIndex);
    const bool input = port->m_settings.direction == DmxPortSettings::DIRECTION_INPUT;
    uint8_t message[OUTPUT_SIZE] = {};
    WriteU16Be(message, Tarnet::OPCODE_OFFSET, Tarnet::OP_SET_DMX_PORT);
    message[PORT_NUMBER] = static_cast<uint8_t>(port->m_portIndex + m_portBase);
    message[DIRECTION] = static_cast<uint8_t>(port->m_settings.direction);
    WriteU16Be(message, UNIVERSE_CODE, port->ToUniverseCode());
    if (input)
    {
        std::fprintf(g_diagnostics, "Fill Input\n");
        message[ENABLED] = 1;
        message[FORM] = FORM_INPUT;
        message[INPUT_BYTE_14] = INPUT_BYTE_14_VALUE;
        WriteU32Be(message, INPUT_OPTIONS, port->m_settings.options);
    }
    else
    {
        std::fprintf(g_diagnostics, "Fill Output\n");
        message[ENABLED] = port->m_settings.direction == DmxPortSettings::DIRECTION_OUTPUT ? 1 : 0;
        message[FORM] = FORM_OUTPUT;
        WriteU32Be(message, OUTPUT_OPTIONS, port->m_settings.options);
    }
    std::fflush(stdout);
    g_tarnetSocket->SendToAddress(message, input ? INPUT_SIZE : OUTPUT_SIZE, ReachabilityAddress());
    port->MarkSent();
}

void rkBaseNode::AdvancePortQuery(int portNumber)
{
    const int next = portNumber - m_portBase + 1;
    if (next < m_dmxPortCount)
        BeginQueryStep(QUERY_PORTS, next);
    else
        m_queryStep = QUERY_ARTNET;
}

void rkBaseNode::OnTarnetMessage(const uint8_t* data, int length)
{
    uint16_t opcode = 0;
    if (!ReadU16Be(data, length, Tarnet::OPCODE_OFFSET, opcode))
        return;
    const bool reply = (opcode >> 8) == REPLY_HIGH_BYTE;
    // A message too short for what its handler reads is dropped whole, so it neither
    // changes the node nor moves the read-back sequence on.
    switch (opcode & 0xFF)
    {
    case Tarnet::OP_GET_NODE_STATUS & 0xFF:
    {
        if (length < static_cast<int>(NodeStatusMsg::MIN_SIZE))
            return;
        const bool counts = reply && m_queryStep == QUERY_STATUS && !StepWaitsForSettling();
        OnNodeStatus(data, length);
        if (counts)
            BeginQueryStep(QUERY_PORTS, 0);
        break;
    }
    case Tarnet::OP_GET_DMX_PORT_STATUS & 0xFF:
    {
        if (!DmxPortMsg::IsComplete(data, length))
            return;
        // Only the answer for the port asked moves the read-back on: a late or reordered
        // one for a later port would skip the ports between, leaving them unread.
        const bool counts = reply && m_queryStep == QUERY_PORTS &&
                            data[DmxPortMsg::PORT_NUMBER] == m_queryIndex + m_portBase &&
                            !StepWaitsForSettling();
        OnPortStatus(data, length);
        if (counts)
            AdvancePortQuery(data[DmxPortMsg::PORT_NUMBER]);
        break;
    }
    default:
        break;
    }
}

void rkBaseNode::Tick(int elapsedMs)
{
    // Walking every port of a thousand devices each tick cost more than the rest of it.
    if (SentSettling::AnySettling())
        PassSettling(elapsedMs);
    m_aliveMs -= elapsedMs;
    if (m_aliveMs <= 0)
    {
        m_aliveMs = 0;
        if (m_linkState == LINK_ALIVE)
        {
            m_linkState = LINK_LOST;
            HoldUnheardSends();
            Refresh();
        }
    }
    if (!FollowReachability())
        return;
    m_freshSend.Tick();
    // Asked within the hold, the answer would be dropped: the step waits it out.
    if (StepWaitsForSettling())
        return;
    if (m_queryRetries == 0)
    {
        if (m_queryStep != QUERY_IDLE)
            m_stalledMs = std::min(m_stalledMs + elapsedMs, MAX_RESUME_PAUSE_MS);
        return;
    }
    --m_queryRetries;
    switch (m_queryStep)
    {
    case QUERY_STATUS:
        RequestStatus();
        break;
    case QUERY_PORTS:
        RequestPortStatus(m_queryIndex);
        break;
    case QUERY_ARTNET:
        g_artNetSocket->SendArtPoll(m_net.ip);
        break;
    default:
        break;
    }
}

bool rkBaseNode::WantsTicks() const
{
    // Out of reach, a tick asks nothing; coming into reach wakes every node.
    return m_reachableAtLastTick && (m_queryRetries > 0 || m_freshSend.WantsTicks());
}

int rkBaseNode::QuietMs() const
{
    return m_linkState == LINK_ALIVE ? std::max(0, m_aliveMs) : NEVER_DUE;
}

void rkBaseNode::Wake()
{
    if (m_schedule)
        m_schedule->Wake(*this);
}

bool rkBaseNode::StepWaitsForSettling()
{
    switch (m_queryStep)
    {
    case QUERY_STATUS:
        return (m_summary->m_touched != 0 && m_summary->m_settling.Settling()) ||
               std::any_of(m_switchPorts.begin(), m_switchPorts.end(),
                           [](const rkSwitchPort* port) { return port->m_settling.Settling(); });
    case QUERY_PORTS:
    {
        const rkDMXPort* port = GetDmxPort(m_queryIndex + m_portBase);
        return port && port->m_settling.Settling();
    }
    default:
        return false;
    }
}

template <typename Fn>
void rkBaseNode::ForEachSentPart(Fn fn)
{
    fn(*m_summary);
    for (rkDMXPort* port : m_dmxPorts)
        fn(*port);
    for (rkSwitchPort* port : m_switchPorts)
        fn(*port);
}

void rkBaseNode::PassSettling(int elapsedMs)
{
    m_netSettling.Pass(elapsedMs);
    ForEachSentPart([&](auto& part) {
        part.m_settling.Pass(elapsedMs);
        m_sendsUnheard = m_sendsUnheard || part.m_settling.Unheard();
    });
}

void rkBaseNode::HearSends()
{
    m_sendsUnheard = false;
    ForEachSentPart([&](auto& part) {
        part.m_settling.Heard();
        m_sendsUnheard = m_sendsUnheard || part.m_settling.Unheard();
    });
}

void rkBaseNode::HoldUnheardSends()
{
    if (!m_sendsUnheard)
        return;
    m_sendsUnheard = false;
    bool held = false;
    ForEachSentPart([&](auto& part) {
        if (part.m_settling.TakeUnheard())
            part.m_changed = held = true;
    });
    if (!held)
        return;
    // Answered the read, then gone before it was heard again: the message may never have
    // arrived, so the change is the user's again, held for the next "Update".
    m_pendingChanges = true;
    if (g_mainFrame)
        g_mainFrame->ShowNotice(NoticeName() +
                                " was lost before its change could be confirmed: the change is held (red).");
}

rkDMXPort* rkBaseNode::GetDmxPort(int portNumber)
{
    const int index = portNumber - m_portBase;
    if (index < 0 || index >= m_dmxPortCount)
        return nullptr;
    return m_dmxPorts[index];
}

void rkBaseNode::SetPortNumbers(int first)
{
    for (rkDMXPort* port : m_dmxPorts)
        port->m_portIndex = first++;
}

int rkBaseNode::DrawFrontLabel(wxGraphicsContext* gc)
{
    gc->SetFont(LargeBoldFont(), *wxWHITE);
    gc->DrawText(m_productName, 0, 0);
    return 0;
}

void rkBaseNode::OnPollReply()
{
    Wake();
    if (m_sendsUnheard)
        HearSends();
    m_aliveMs = ALIVE_MS;
    if (m_linkState != LINK_HOSTED)
        m_linkState = LINK_ALIVE;
    // A burst of loss or a late-starting device must not leave the node half-read for
    // good; growing pauses keep a device that never answers from being flooded.
    if (m_queryStep == QUERY_IDLE || m_queryRetries > 0 || m_stalledMs < m_resumePauseMs)
        return;
    m_queryRetries = QUERY_RETRIES;
    m_stalledMs = 0;
    m_resumePauseMs = std::min(m_resumePauseMs * 2, MAX_RESUME_PAUSE_MS);
}
