/*
 * Draws one switch port on its node's picture and moves its settings between m_settings and the
 * port's entry in the switch's status and settings messages. ReadEntry and FollowSpeed take in
 * what the switch reports. WriteEntry fills an outgoing entry, clears m_changed and starts the
 * settling that IsHeld consults. MarkChanged flags the node and, with g_autoSend, sends at once. A
 * click opens the port's dialog, whose OK calls SetLoopPartner so that looped ports in the node's
 * array name each other in pairs.
 */
#include "ports/SwitchPort.h"

#include "app/Globals.h"
#include "common/CanvasText.h"
#include "common/Colours.h"
#include "devices/BaseNode.h"
#include "net/ByteOrder.h"
#include "ports/PortDrawing.h"
#include "ports/SwitchPortDialog.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int kWidth = 40;
constexpr int kHeight = 70;
constexpr int kEntryMinSize = 4;  // role, speed, partner or VLAN
constexpr int kEntryRole = 0;
constexpr int kEntrySpeed = 1;
constexpr int kEntryValue = 2;  // 16 bits, low byte first: partner in Trunk/Loop, else VLAN

// Flags only the port; the node's pending flag is left to the MarkChanged that the dialog's Accept
// calls afterwards.
void Release(rkSwitchPort* port)
{
    port->m_settings.loopPartner = 0;
    port->m_settings.role = SwitchPortSettings::ROLE_NORMAL;
    port->m_changed = true;
}

// Releases port number when it is still looped to the port at pairedIndex; a number left
// over from an earlier pairing names no pair to undo.
bool ReleaseIfLoopedTo(const std::vector<rkSwitchPort*>& ports, int number, int count,
                       int pairedIndex)
{
    // number is 1-based and pairedIndex 0-based: with number 5 and pairedIndex 1, ports[4] is
    // released only while it is Trunk/Loop with loopPartner 2.
    if (number < 1 || number > count || number - 1 == pairedIndex)
        return false;
    rkSwitchPort* port = ports[number - 1];
    if (port->m_settings.role != SwitchPortSettings::ROLE_LOOP ||
        port->m_settings.loopPartner != pairedIndex + 1)
        return false;
    Release(port);
    return true;
}
} // namespace

rkSwitchPort::rkSwitchPort(rkBaseNode* node, int portIndex)
    : rkCanvasControl(node, wxPoint(0, 0), wxSize(kWidth, kHeight), wxEmptyString),
      m_portIndex(portIndex), m_portText(wxString::Format("%d", portIndex + 1)),
      m_font(ControlFont())
{
    m_colour = DarkGreyColour();
}

rkBaseNode* rkSwitchPort::GetNode() const
{
    return static_cast<rkBaseNode*>(m_parent);
}

wxSize rkSwitchPort::Draw(wxGraphicsContext* gc)
{
    DrawConnector(gc);
    DrawTexts(gc);
    SetSize(wxSize(kWidth, kHeight));
    return m_size;
}

void rkSwitchPort::DrawConnector(wxGraphicsContext* gc)
{
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    // Mouse state 1 lightens only the pen; the drawing helpers still get m_colour. A connector
    // code above CONNECTOR_SFP draws no connector, only the combo cage if there is one.
    gc->SetPen(wxPen(m_mouseState == 1 ? LightGreyColour() : m_colour, 2));
    if (m_connector == CONNECTOR_RJ45 || m_connector == CONNECTOR_RJ45_HOUSED)
        DrawRJ45Socket(gc, 0, m_connector == CONNECTOR_RJ45_HOUSED, m_colour);
    else if (m_connector == CONNECTOR_SFP)
        DrawSfpCage(gc, wxPoint(0, 0), m_colour);
    if (m_hasComboCage)
        DrawSfpCage(gc, m_comboOffset, m_colour);
}

void rkSwitchPort::DrawTexts(wxGraphicsContext* gc)
{
    DrawTextCentred(gc, m_portText, m_font, *wxBLACK, 0, kWidth, 42);
    if (m_hasComboCage)
        DrawTextCentred(gc, m_portText, m_font, *wxBLACK, m_comboOffset.x, kWidth, 42);

    // Red marks a change that WriteEntry has not yet put into a message.
    wxColour colour = m_changed ? *wxRED : m_colour;
    if (m_mouseState == 1)
        colour = LightGreyColour();
    // Ports sit 45 apart: each text keeps over its own connector.
    DrawTextCentred(gc, GetRoleText(), m_font, colour, 0, kWidth, 5);
    if (ShowsVlan())
        DrawTextCentred(gc, wxString::Format("%d", m_settings.vlan), m_font, colour, 0, kWidth, 17);
}

wxString rkSwitchPort::GetRoleText() const
{
    switch (m_settings.role)
    {
    case SwitchPortSettings::ROLE_NORMAL:
        return "Normal";
    case SwitchPortSettings::ROLE_LOOP:
        // A loop role without a partner is a trunk: loopPartner 0 shows "Trunk", and 3 shows "Loop
        // 3".
        return m_settings.loopPartner != 0 ? wxString::Format("Loop %d", m_settings.loopPartner)
                                           : wxString("Trunk");
    case SwitchPortSettings::ROLE_FILTER:
        return "Filter";
    default:
        return wxEmptyString;
    }
}

bool rkSwitchPort::ShowsVlan() const
{
    return m_hasVlan && (m_settings.role == SwitchPortSettings::ROLE_NORMAL ||
                         m_settings.role == SwitchPortSettings::ROLE_FILTER);
}

bool rkSwitchPort::OnClick(rkCanvasControl*, wxPoint)
{
    // Until the switch has reported this port, OK would send the defaults.
    if (!m_read)
        return false;
    rkCanvasControl* root = GetRoot();
    root->ShowDialog(new rkSwitchPortDialog(root, this));
    return false;
}

void rkSwitchPort::MarkChanged()
{
    rkBaseNode* node = GetNode();
    node->m_pendingChanges = true;
    m_changed = true;
    if (g_autoSend)
        node->SendSwitchSettings();
    Refresh();
}

bool rkSwitchPort::IsHeld() const
{
    // A port the switch settings carried only as a copy follows the switch at once: a
    // change made at its panel right after the send must not go back with the next one.
    return m_changed || IsBeingEdited() || m_settling.SettlingChange();
}

bool rkSwitchPort::EntryFits(int length, int portIndex, int entrySize)
{
    // With fewer than four bytes, the 16-bit value at bytes 2 and 3 would run into the next entry.
    if (portIndex < 0 || entrySize < kEntryMinSize)
        return false;
    // Summed in long long so a large index cannot overflow int. In the eight-port layout, index 7
    // ends at 66 + 8*16 = 194, inside 450 bytes; in the modular layout, index 23 ends at 66 + 24*8
    // = 258.
    const long long end = ENTRY_OFFSET + (static_cast<long long>(portIndex) + 1) * entrySize;
    return end <= length;
}

bool rkSwitchPort::ReadEntry(const uint8_t* message, int length, int portIndex, int entrySize)
{
    if (!message || !EntryFits(length, portIndex, entrySize))
        return false;
    const uint8_t* entry = message + ENTRY_OFFSET + portIndex * entrySize;
    // The role byte is kept as sent, even a code GetRoleText shows as empty; only the speed is
    // range-checked.
    m_settings.role = entry[kEntryRole];
    if (entry[kEntrySpeed] <= SwitchPortSettings::SPEED_SFP)
        m_settings.speed = entry[kEntrySpeed];
    uint16_t value = 0;
    ReadU16Le(entry, kEntryMinSize, kEntryValue, value);
    if (m_settings.role == SwitchPortSettings::ROLE_LOOP)
        m_settings.loopPartner = value;
    else
    {
        m_settings.vlan = value;
        m_settings.loopPartner = 0;
    }
    // From now on a click may open the dialog.
    m_read = true;
    return true;
}

void rkSwitchPort::FollowSpeed(const uint8_t* message, int length, int portIndex, int entrySize)
{
    // Only the speed byte is taken; role and value stay as they are.
    if (!m_speedFollowsDevice || IsBeingEdited() || !message || !EntryFits(length, portIndex, entrySize))
        return;
    const uint8_t speed = message[ENTRY_OFFSET + portIndex * entrySize + kEntrySpeed];
    if (speed <= SwitchPortSettings::SPEED_SFP)
        m_settings.speed = speed;
}

bool rkSwitchPort::WriteEntry(uint8_t* message, int length, int entrySize)
{
    if (!message || !EntryFits(length, m_portIndex, entrySize))
        return false;
    // Settling is told whether this send carried a user change before m_changed is cleared, so
    // IsHeld can keep the next report off the port.
    m_settling.Start(m_changed);
    m_changed = false;
    uint8_t* entry = message + ENTRY_OFFSET + m_portIndex * entrySize;
    entry[kEntryRole] = static_cast<uint8_t>(m_settings.role);
    entry[kEntrySpeed] = static_cast<uint8_t>(m_settings.speed);
    // Only the first four bytes of the entry are written, with the value cut to 16 bits; the rest
    // keep what the message already holds.
    const int32_t value =
        m_settings.role == SwitchPortSettings::ROLE_LOOP ? m_settings.loopPartner : m_settings.vlan;
    WriteU16Le(entry, kEntryValue, static_cast<uint16_t>(value));
    return true;
}

void SetLoopPartner(int ownIndex, int newPartnerIndex, int oldPartner,
                    const std::vector<rkSwitchPort*>& ports, int portCount)
{
    const int count = std::min(portCount, static_cast<int>(ports.size()));
    if (ownIndex < 0 || ownIndex >= count)
        return;
    rkSwitchPort* own = ports[ownIndex];
    // A negative newPartnerIndex is partner 0, a Trunk: it frees its old partner and keeps no
    // number.
    if (own->m_settings.role != SwitchPortSettings::ROLE_LOOP || newPartnerIndex < 0)
    {
        if (ReleaseIfLoopedTo(ports, oldPartner, count, ownIndex))
            std::fprintf(g_diagnostics, "Set Old Partner to Normal\n");
        if (own->m_settings.role != SwitchPortSettings::ROLE_LOOP)
            own->m_settings.loopPartner = 0;
        return;
    }
    // A port is never its own partner.
    if (newPartnerIndex >= count || newPartnerIndex == ownIndex)
        return;
    rkSwitchPort* partner = ports[newPartnerIndex];
    // Port 2 taking port 5, which was paired with port 7, releases port 7 if it still names 5.
    if (partner->m_settings.role == SwitchPortSettings::ROLE_LOOP &&
        partner->m_settings.loopPartner != 0)
    {
        std::fprintf(g_diagnostics, "Set Old Partner From Partner to Normal\n");
        // A partner already looped back here stays paired: the last step pairs it again.
        if (partner->m_settings.loopPartner - 1 != ownIndex)
            ReleaseIfLoopedTo(ports, partner->m_settings.loopPartner, count, newPartnerIndex);
    }
    if (oldPartner != 0 && oldPartner <= count)
    {
        std::fprintf(g_diagnostics, "Set Old Partner to Normal\n");
        // An old partner that is also the new one is released here and paired again just below.
        ReleaseIfLoopedTo(ports, oldPartner, count, ownIndex);
    }
    std::fprintf(g_diagnostics, "Set new Partner to Loop\n");
    partner->m_settings.role = SwitchPortSettings::ROLE_LOOP;
    partner->m_settings.loopPartner = ownIndex + 1;
    partner->m_changed = true;
}
