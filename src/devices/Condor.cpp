#include "devices/Condor.h"

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "devices/CanvasUIControl.h"
#include "devices/DeviceMessages.h"
#include "devices/ModelLayout.h"
#include "devices/Osprey.h"
#include "devices/SwitchSupport.h"
#include "net/TarnetSocket.h"
#include "ports/DMXPort.h"
#include "ports/EthernetPort.h"
#include "ports/SwitchPort.h"
#include "settings/ModelFacts.h"

#include <algorithm>

namespace
{
const rkModelLayout LAYOUT{ModelName::CONDOR_S, 3, {605, 10}, {0, {0, 0}}, {-1, {700, 100}}};
constexpr int SMALL_PORT_COUNT = MODULAR_SMALL_PORT_COUNT;
constexpr int LARGE_PORT_COUNT = MODULAR_LARGE_PORT_COUNT;
constexpr int SFP_CAGES = MODULAR_SFP_CAGES;
constexpr int PORT_PITCH = 45;
constexpr int SMALL_BACK_SHIFT = 180;  // the short back row of the small switch sits right

// Port i of count: the front row, then the back row, then the two SFP cages.
wxPoint SwitchPortPosition(int i, int count, int backShift)
{
    const int half = (count - SFP_CAGES) / 2;
    if (i == count - 2)
        return {backShift + 105, rkBaseNode19Inch::BACK_STRIP_Y};
    if (i == count - 1)
        return {backShift + 150 + PORT_PITCH * (i - half - 1), rkBaseNode19Inch::BACK_STRIP_Y};
    if (i < half)
        return {150 + PORT_PITCH * i, 0};
    return {backShift + 150 + PORT_PITCH * (i - half), rkBaseNode19Inch::BACK_STRIP_Y};
}

bool IsModelPortCount(int count)
{
    return count == SMALL_PORT_COUNT || count == LARGE_PORT_COUNT;
}
} // namespace

rkCondor::rkCondor(rkCanvasControl* parent) : rkBaseNode19Inch(parent, 0, 0)
{
    ApplyModelLayout(*this, LAYOUT);
}

void rkCondor::RequestStatus()
{
    g_tarnetSocket->SendPoll(m_net.ipText);
}

void rkCondor::SendAllSettings()
{
    if (!SendsHeldChanges())
        return;
    if (HoldsSwitchSettingsChange() && !SwitchSettingsBeingEdited())
        SendSwitchSettings();
    // Every filled slot: modules may sit after empty ones.
    for (int slot = FilledSlotFrom(0); slot >= 0; slot = FilledSlotFrom(slot + 1))
    {
        for (int j = 0; j < m_moduleDmxCount[slot]; ++j)
            // The table may report more ports than the module has.
            if (rkDMXPort* port = m_modules[slot]->GetDmxPort(j);
                port && port->m_changed && !port->IsBeingEdited())
                SendPortSettings(port);
        m_modules[slot]->m_pendingChanges = m_modules[slot]->HoldsChangeUnderDialog();
    }
    SendHeldNetworkSettings();
    m_pendingChanges = HoldsChangeUnderDialog();
}

void rkCondor::RequestSettingsStatus()
{
    SendTarnet(SwitchMsg::BuildGetSwitchStatus(), m_net.ip);
}

bool rkCondor::StepWaitsForSettling()
{
    if (m_queryStep != QUERY_PORTS)
        return rkBaseNode19Inch::StepWaitsForSettling();
    const rkDMXPort* port = GetDmxPort(m_queryIndex);
    return port && port->m_settling.Settling();
}

void rkCondor::WriteSettingsNow()
{
    // Ports rebuilt for a new count hold defaults until the switch reports them.
    if (!std::all_of(m_switchPorts.begin(), m_switchPorts.end(),
                     [](const rkSwitchPort* port) { return port->m_read; }))
        return;
    SendSwitchSettingsOf(*this, SwitchMsg::MODULAR, static_cast<uint16_t>(m_switchMode),
                         static_cast<uint8_t>(m_optionA), static_cast<uint8_t>(m_optionB));
}

void rkCondor::OnTarnetMessage(const uint8_t* data, int length)
{
    TarnetOpcode opcode;
    if (!ReadTarnetOpcode(data, static_cast<size_t>(length), opcode))
        return;
    if (opcode.low == TarnetPollReplyMsg::OPCODE_LOW)
        OnSwitchPollReply(data, length);
    else if (opcode.low == (Tarnet::OP_GET_SWITCH_STATUS & 0xFF))
        OnSwitchStatus(data, length, opcode.reply);
    else if (opcode.low == (Tarnet::OP_GET_DMX_PORT_STATUS & 0xFF))
        OnDmxPortStatus(data, length, opcode.reply);
}

void rkCondor::Tick(int elapsedMs)
{
    rkBaseNode19Inch::Tick(elapsedMs);
    if (m_linkState != LINK_ALIVE || !m_reachableAtLastTick)
        return;
    m_statusElapsed += elapsedMs;
    if (m_statusElapsed >= SELF_POLL_MS)
    {
        RequestStatus();
        m_statusElapsed = 0;
    }
}

int rkCondor::QuietMs() const
{
    const int quiet = rkBaseNode19Inch::QuietMs();
    if (m_linkState != LINK_ALIVE || !m_reachableAtLastTick)
        return quiet;
    return std::min(quiet, std::max(0, SELF_POLL_MS - m_statusElapsed));
}

rkDMXPort* rkCondor::GetDmxPort(int portNumber)
{
    if (portNumber < PORTS_PER_SLOT)
        return nullptr;
    rkBaseNode* module = ModuleInSlot(portNumber / PORTS_PER_SLOT - 1);
    return module ? module->GetDmxPort(portNumber % PORTS_PER_SLOT) : nullptr;
}

int rkCondor::DrawFrontLabel(wxGraphicsContext* gc)
{
    m_badge.Draw(gc, m_productName);
    return 0;
}

void rkCondor::SetSwitchPortCount(int count)
{
    if (!IsModelPortCount(count))
        return;
    DeleteSwitchPorts(*this);
    AddSwitchPorts(*this, count);
    const bool large = count == LARGE_PORT_COUNT;
    m_productName = large ? ModelName::CONDOR_L : ModelName::CONDOR_S;
    const int backShift = large ? 0 : SMALL_BACK_SHIFT;
    for (rkSwitchPort* port : m_switchPorts)
    {
        const int i = port->m_portIndex;
        port->SetPosition(SwitchPortPosition(i, count, backShift));
        if (i >= count - SFP_CAGES)
        {
            port->m_connector = rkSwitchPort::CONNECTOR_SFP;
            port->m_portText = i == count - SFP_CAGES ? "X1" : "X2";
        }
    }
}

void rkCondor::OnSwitchPollReply(const uint8_t* data, int length)
{
    TarnetPollReplyMsg::Fields fields;
    if (!TarnetPollReplyMsg::Read(data, static_cast<size_t>(length),
                                  TarnetPollReplyMsg::MODULAR_MIN_SIZE, fields))
        return;
    // The switch polls itself every second and nearly always hears what it heard before:
    // such a reply must not repaint it, nor make the rack look for a change.
    bool changed = fields.deviceId != m_id;
    m_id = fields.deviceId;
    // Rebuilt ports would drop what the user holds unsent, so the count waits for the send.
    if (IsModelPortCount(fields.portCount) && fields.portCount != m_switchPortCount &&
        !HoldsSwitchPortChange())
    {
        SetSwitchPortCount(fields.portCount);
        changed = true;
    }
    SendTarnet(SwitchMsg::BuildGetSwitchStatus(), m_net.ip);
    if (changed)
        Refresh();
}

void rkCondor::OnSwitchStatus(const uint8_t* data, int length, bool reply)
{
    SwitchMsg::Fields fields;
    if (!ReadCompleteStatus(*this, data, length, SwitchMsg::MODULAR, fields))
        return;
    // A read-back that starts again (back from lost, a new address) reads everything again:
    // the switch may have been reset or changed at its panel meanwhile.
    const bool counts = reply && m_queryStep == QUERY_STATUS && !StepWaitsForSettling();
    bool changed = m_firstStatus || m_queryStep == QUERY_STATUS || m_freshSend.Waiting();
    if (changed)
    {
        ApplySwitchStatus(*this, fields, data, length, SwitchMsg::MODULAR);
        m_switchMode = fields.switchMode;
        m_optionA = fields.optionA;
        m_optionB = fields.optionB;
        m_firstStatus = false;
    }
    else
    {
        // Ports rebuilt for a new port count hold defaults until read; the next
        // settings message would otherwise push those to the switch.
        changed = ReadUnreadEntries(*this, fields, data, length, SwitchMsg::MODULAR);
    }
    changed = ApplyModuleTable(data) || changed;
    if (counts)
        StartPortWalk();
    // The status of every second's self-poll, with nothing new, leaves the picture alone.
    if (changed)
        Refresh();
    m_freshSend.OnStatusRead();
}

void rkCondor::OnDmxPortStatus(const uint8_t* data, int length, bool reply)
{
    if (!reply || m_queryStep != QUERY_PORTS || !DmxPortMsg::IsComplete(data, length))
        return;
    // Requests are repeated on every tick, so a second reply for a port already passed
    // may arrive; only the reply for the port asked moves the walk on.
    const bool counts = data[DmxPortMsg::PORT_NUMBER] == m_queryIndex && !StepWaitsForSettling();
    OnPortStatus(data, length);
    if (counts)
        AdvancePortWalk();
}

bool rkCondor::ApplyModuleTable(const uint8_t* data)
{
    bool changed = false;
    m_dmxPortCount = 0;
    for (int slot = 0; slot < MODULE_SLOTS; ++slot)
    {
        const int count = SwitchMsg::ModuleDmxCount(data, slot);
        const int old = m_moduleDmxCount[slot];
        changed = changed || count != old;
        m_moduleDmxCount[slot] = static_cast<uint8_t>(count);
        m_dmxPortCount += count;
        if (count > old)
        {
            if (m_modules[slot])
            {
                // Put back or swapped: what the slot held before says nothing of it.
                m_modules[slot]->m_linkState = LINK_HOSTED;
                m_modules[slot]->ForgetDmxPorts();
                StartQuery();
            }
            else
                CreateModule(slot);
            m_modules[slot]->SetPortNumbers(PORTS_PER_SLOT * (slot + 1));
        }
        else if (count == 0 && old > 0 && m_modules[slot])
            m_modules[slot]->m_linkState = LINK_LOST;
    }
    return changed;
}

void rkCondor::CreateModule(int slot)
{
    auto* module = new rkOsprey(GetRoot());
    module->m_host = this;
    module->m_hidden = false;
    module->m_ethernetPort2->m_hidden = true;
    module->m_summary->m_hidden = true;
    module->m_linkState = LINK_HOSTED;
    StartQuery();
    m_modules[slot] = module;
    module->SetSize(wxSize(WIDTH, STRIP_HEIGHT));
    if (!g_mainFrame)
    {
        GetRoot()->AddChild(module);  // without a main window the tree's root owns it
        return;
    }
    rkRackPanel* rack = g_mainFrame->GetRackPanel();
    rack->InsertModule(module, this, ModulesBelow(slot));
    rack->OnResize();
}

void rkCondor::StartPortWalk()
{
    m_queryStep = QUERY_PORTS;
    WalkTo(FirstPortOfSlot(FilledSlotFrom(0)));
}

void rkCondor::AdvancePortWalk()
{
    WalkTo(NextWalkPort());
}

void rkCondor::WalkTo(int portNumber)
{
    if (portNumber != 0)
    {
        GoToPort(portNumber);
        return;
    }
    m_queryIndex = -1;
    m_queryStep = QUERY_IDLE;
}

int rkCondor::NextWalkPort() const
{
    const int slot = m_queryIndex / PORTS_PER_SLOT - 1;
    if (m_queryIndex < PORTS_PER_SLOT || slot >= MODULE_SLOTS)
        return 0;
    if (m_queryIndex % PORTS_PER_SLOT + 1 < WalkedPortCount(slot))
        return m_queryIndex + 1;
    return FirstPortOfSlot(FilledSlotFrom(slot + 1));
}

int rkCondor::WalkedPortCount(int slot) const
{
    // The table's 4-bit count can name ports the module does not have, which never answer.
    const rkBaseNode* module = ModuleInSlot(slot);
    return module ? std::min<int>(m_moduleDmxCount[slot], module->m_dmxPortCount) : 0;
}

bool rkCondor::HoldsSwitchPortChange() const
{
    return std::any_of(m_switchPorts.begin(), m_switchPorts.end(),
                       [](const rkSwitchPort* port) { return port->m_changed; });
}

int rkCondor::FilledSlotFrom(int slot) const
{
    for (; slot >= 0 && slot < MODULE_SLOTS; ++slot)
        if (m_modules[slot] && m_moduleDmxCount[slot] > 0)
            return slot;
    return -1;
}

int rkCondor::FirstPortOfSlot(int slot)
{
    return slot < 0 ? 0 : PORTS_PER_SLOT * (slot + 1);
}

void rkCondor::GoToPort(int portNumber)
{
    Wake();
    m_queryIndex = portNumber;
    m_queryRetries = QUERY_RETRIES;
    RequestPortStatus(portNumber);
}

int rkCondor::ModulesBelow(int slot) const
{
    return static_cast<int>(std::count_if(m_modules, m_modules + slot,
                                          [](const rkBaseNode* module) { return module; }));
}

rkBaseNode* rkCondor::ModuleInSlot(int slot) const
{
    return slot >= 0 && slot < MODULE_SLOTS ? m_modules[slot] : nullptr;
}
