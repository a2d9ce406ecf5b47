/*
 * Draws a node's network connection either as a row of RJ45 sockets with IP and mask lines above
 * them, or as a circled "i", and opens the network dialog when pressed. m_socketCount picks the
 * look. Draw paints it, then sets the size from Extent, so the hit area follows the look. The
 * address texts live in the shared NodeNetConfig and are rebuilt by UpdateAddressTexts after ip or
 * mask change.
 */
#include "ports/EthernetPort.h"

#include "app/Globals.h"
#include "common/CanvasText.h"
#include "common/Colours.h"
#include "devices/BaseNode.h"
#include "net/NetChoice.h"
#include "ports/EthernetPortDialog.h"
#include "ports/PortDrawing.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace
{
// Matches the 40-wide slot DrawRJ45Socket draws each socket in.
constexpr int kSocketWidth = 40;
constexpr int kSocketsHeight = 60;
constexpr int kInfoButtonSize = 20;
constexpr int kIpTextY = 5;
constexpr int kMaskTextY = 17;
// 27 pixels: from the top of the IP line (5) down to the mask line (17), plus 15 for the mask line
// itself.
constexpr int kAddressLinesHeight = kMaskTextY - kIpTextY + 15;  // two lines of 12-pixel text
} // namespace

// Starts at 0 x 0; the first Draw gives the port its real size. The texts are built here so that
// the first paint already has them.
rkEthernetPort::rkEthernetPort(rkBaseNode* node, NodeNetConfig* network)
    : rkCanvasControl(node, wxPoint(0, 0), wxSize(0, 0), wxEmptyString),
      m_font(ControlFont()), m_network(network), m_addressColour(DarkGreyColour())
{
    m_colour = DarkGreyColour();
    UpdateAddressTexts();
}

rkBaseNode* rkEthernetPort::GetNode() const
{
    return static_cast<rkBaseNode*>(m_parent);
}

// Three sockets give 120 x 60. A hidden port keeps whatever m_size holds, which is 0 x 0 from the
// constructor.
wxSize rkEthernetPort::Extent() const
{
    if (m_socketCount == SOCKETS_INFO_BUTTON)
        return wxSize(kInfoButtonSize, kInfoButtonSize);
    if (m_socketCount >= 1)
        return wxSize(m_socketCount * kSocketWidth, kSocketsHeight);
    return m_size;
}

// Hover (mouse state 1) wins over the red that held, unsent settings give.
wxColour rkEthernetPort::StateColour(const wxColour& normal) const
{
    if (m_mouseState == 1)
        return LightGreyColour();
    return m_network->netChanged ? *wxRED : normal;
}

wxSize rkEthernetPort::Draw(wxGraphicsContext* gc)
{
    if (m_socketCount == SOCKETS_INFO_BUTTON)
        DrawInfoButton(gc, StateColour(m_colour));
    else if (m_socketCount >= 1)
    {
        DrawSockets(gc);
        DrawAddressTexts(gc);
    }
    // Sizing after the paint keeps the hit area in step with a socket count changed since the last
    // Draw.
    SetSize(Extent());
    return m_size;
}

void rkEthernetPort::DrawSockets(wxGraphicsContext* gc)
{
    gc->SetPen(wxPen(m_mouseState == 1 ? LightGreyColour() : m_colour, 2));
    for (int i = 0; i < m_socketCount; ++i)
        DrawRJ45Socket(gc, i * kSocketWidth, m_roundHousing, m_colour);
}

double rkEthernetPort::AddressTextsLeft() const
{
    // Centres the room over the sockets. Two sockets (80 wide) with the default room of 140 give
    // (80 - 140) / 2 = -30, so the texts reach 30 pixels past each side.
    return m_textOffset.x + (m_socketCount * kSocketWidth - m_addressRoom) / 2.0;
}

void rkEthernetPort::DrawAddressTexts(wxGraphicsContext* gc)
{
    const wxColour colour = StateColour(m_addressColour);
    const double left = AddressTextsLeft();
    DrawTextCentred(gc, "IP: " + m_network->ipText, m_font, colour, left, m_addressRoom,
                    m_textOffset.y + kIpTextY);
    DrawTextCentred(gc, "Mask: " + m_network->maskText, m_font, colour, left, m_addressRoom,
                    m_textOffset.y + kMaskTextY);
}

wxRect rkEthernetPort::TextArea() const
{
    if (m_socketCount == SOCKETS_INFO_BUTTON)
        return wxRect(m_position, wxSize(kInfoButtonSize, kInfoButtonSize));
    if (m_socketCount < 1)
        return wxRect();
    // Adds m_position to move from the port's coordinates to the node's; the cast drops the
    // fraction of a half-pixel left edge.
    return wxRect(m_position.x + static_cast<int>(AddressTextsLeft()),
                  m_position.y + m_textOffset.y + kIpTextY, m_addressRoom, kAddressLinesHeight);
}

bool rkEthernetPort::OnClick(rkCanvasControl*, wxPoint)
{
    // With no change of the user's held, the dialog opens on what the device holds now:
    // a choice a change at the device overtook (while a dialog held it) is nobody's.
    if (!m_network->netChanged)
        ChooseReportedNetSettings(*m_network);
    rkCanvasControl* root = GetRoot();
    root->ShowDialog(new rkEthernetPortDialog(root, this));
    // A false return lets the node see the press too.
    return false;
}

bool rkEthernetPort::HitTest(wxPoint point, wxSize size)
{
    return m_socketCount != SOCKETS_HIDDEN && rkCanvasControl::HitTest(point, size);
}

void rkEthernetPort::UpdateAddressTexts()
{
    m_network->ipText = FormatIPv4(m_network->ip);
    m_network->maskText = FormatIPv4(m_network->mask);
}

// Sets netChanged, so StateColour draws red and the next OnClick leaves the held values alone. The
// node's pending flag is set whether or not anything is sent now.
void rkEthernetPort::MarkChanged()
{
    rkBaseNode* node = GetNode();
    m_network->netChanged = true;
    node->m_pendingChanges = true;
    if (g_autoSend)
        node->SendHeldNetworkSettings();
    Refresh();
}

uint32_t rkEthernetPort::GetDefaultAddress() const
{
    const uint8_t* mac = m_network->mac;
    // With a hardware address ending 12:34:56 hex, this is 0x02123456, that is 2.18.52.86.
    return 0x02000000u | (uint32_t(mac[3]) << 16) | (uint32_t(mac[4]) << 8) | mac[5];
}
