/*
 * The eight-port switch node: its constructor lays out eight switch ports and gives the last two
 * combo cages. Status and settings travel in Tarnet switch messages. OnTarnetMessage routes a
 * switch status to OnSwitchStatus and a poll reply to OnSwitchPollReply. A poll reply sets the ID
 * and name and then asks for a status. Each status is applied to the ports and reported to
 * m_freshSend so that a held settings send can go out.
 */
#include "devices/Plover.h"

#include "devices/CanvasUIControl.h"
#include "devices/ModelLayout.h"
#include "settings/ModelFacts.h"
#include "devices/SwitchSupport.h"
#include "net/TarnetSocket.h"
#include "ports/SwitchPort.h"

namespace
{
const rkModelLayout LAYOUT{ModelName::PLOVER, 2, {520, 15}, {0, {0, 0}}, {-1, {700, 100}}};
constexpr int PORT_COUNT = 8;

struct ComboCage
{
    int portIndex;
    wxPoint offset;
};
const ComboCage COMBO_CAGES[] = {{6, {-150, 0}}, {7, {-60, 0}}};
} // namespace

rkPlover::rkPlover(rkCanvasControl* parent) : rkBaseNode19Inch(parent, 0, 0)
{
    ApplyModelLayout(*this, LAYOUT);
    AddSwitchPorts(*this, PORT_COUNT);
    // The ports step left from x 565, so index 7 sits at 565 - 7 * 45 = 250.
    PlaceSwitchPorts(*this, {565, 75}, {-45, 0});
    for (const ComboCage& cage : COMBO_CAGES)
    {
        m_switchPorts[cage.portIndex]->m_hasComboCage = true;
        m_switchPorts[cage.portIndex]->m_comboOffset = cage.offset;
    }
}

void rkPlover::RequestStatus()
{
    // The status carries the settings, and the short poll's reply carries the switch's ID and
    // name.
    SendTarnet(SwitchMsg::BuildGetSwitchStatus(), m_net.ip);
    SendTarnet(SwitchMsg::BuildShortPoll(), m_net.ip);
}

void rkPlover::SendAllSettings()
{
    if (!SendsHeldChanges())
        return;
    if (HoldsSwitchSettingsChange() && !SwitchSettingsBeingEdited())
        SendSwitchSettings();
    SendHeldNetworkSettings();
    // After the send, the pending mark stays set only for a change that HoldsChangeUnderDialog
    // still reports.
    m_pendingChanges = HoldsChangeUnderDialog();
}

void rkPlover::RequestSettingsStatus()
{
    SendTarnet(SwitchMsg::BuildGetSwitchStatus(), m_net.ip);
}

void rkPlover::WriteSettingsNow()
{
    SendSwitchSettingsOf(*this, SwitchMsg::EIGHT_PORT, static_cast<uint16_t>(m_switchMode), 0, 0);
}

void rkPlover::OnTarnetMessage(const uint8_t* data, int length)
{
    TarnetOpcode opcode;
    if (!ReadTarnetOpcode(data, static_cast<size_t>(length), opcode))
        return;
    // Only the low byte is compared, so a GetSwitchStatus and its reply both reach OnSwitchStatus,
    // and reply tells them apart.
    if (opcode.low == (Tarnet::OP_GET_SWITCH_STATUS & 0xFF))
        OnSwitchStatus(data, length, opcode.reply);
    else if (opcode.low == TarnetPollReplyMsg::OPCODE_LOW)
        OnSwitchPollReply(data, length);
}

void rkPlover::OnSwitchStatus(const uint8_t* data, int length, bool reply)
{
    SwitchMsg::Fields fields;
    if (!ReadCompleteStatus(*this, data, length, SwitchMsg::EIGHT_PORT, fields))
        return;
    // Only a reply that arrives during the status step, and not while that step waits to settle,
    // ends the query.
    const bool counts = reply && m_queryStep == QUERY_STATUS && !StepWaitsForSettling();
    ApplySwitchStatus(*this, fields, data, length, SwitchMsg::EIGHT_PORT);
    m_switchMode = fields.switchMode;
    // The eight-port switches read no DMX ports and take no Art-Net step.
    if (counts)
        m_queryStep = QUERY_IDLE;
    Refresh();
    // NameComesApart is false, so rkFreshSend::Begin already marked the name as in, and this
    // status alone releases the send.
    m_freshSend.OnStatusRead();
}

void rkPlover::OnSwitchPollReply(const uint8_t* data, int length)
{
    TarnetPollReplyMsg::Fields fields;
    if (!TarnetPollReplyMsg::Read(data, static_cast<size_t>(length),
                                  TarnetPollReplyMsg::EIGHT_PORT_MIN_SIZE, fields))
        return;
    m_id = fields.deviceId;
    TakeReportedName(fields.deviceNameBytes);
    // The rest of the switch's settings come with the status this request brings back.
    SendTarnet(SwitchMsg::BuildGetSwitchStatus(), m_net.ip);
    Refresh();
}
