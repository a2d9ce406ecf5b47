/*
 * Draws one DMX connector, opens its settings dialog on click, tracks whether the user's settings
 * still wait to be sent, and converts settings to and from a 16-bit universe code whose high byte
 * names the protocol. MarkChanged flags the port, its node and the node's host, then sends at once
 * under g_autoSend. MarkSent starts the settling period, and IsHeld joins changed, being edited
 * and settling, so a device report keeps off the port.
 */
#include "ports/DMXPort.h"

#include "app/Globals.h"
#include "common/CanvasText.h"
#include "common/Colours.h"
#include "devices/BaseNode.h"
#include "ports/DMXPortDialog.h"
#include "ports/PortDrawing.h"
#include "settings/SettingTexts.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace
{
constexpr int kWidth = 40;
constexpr int kHeight = 70;

// The five pins of an XLR connector, top-left corners of 2 x 2 ellipses.
const wxPoint kPins[] = {{7, 48}, {11, 56}, {19, 60}, {27, 56}, {31, 48}};
} // namespace

rkDMXPort::rkDMXPort(rkBaseNode* node, int portIndex)
    : rkCanvasControl(node, wxPoint(0, 0), wxSize(kWidth, kHeight), wxEmptyString),
      m_portIndex(portIndex), m_font(ControlFont())
{
}

rkBaseNode* rkDMXPort::GetNode() const
{
    return static_cast<rkBaseNode*>(m_parent);
}

wxSize rkDMXPort::Draw(wxGraphicsContext* gc)
{
    const bool hovered = m_mouseState == 1;
    const wxColour outline = m_changed ? *wxRED : DarkGreyColour();
    const wxColour text = hovered ? LightGreyColour() : outline;

    gc->SetBrush(wxBrush(m_inputOnly ? DarkGreyColour() : *wxBLACK));
    gc->SetPen(wxPen(text, 2));
    gc->DrawEllipse(2, 30, 36, 36);

    if (hovered)
        gc->SetBrush(wxBrush(LightGreyColour()));
    else if (m_inputOnly)
    {
        gc->SetBrush(*wxBLACK_BRUSH);
        gc->SetPen(wxPen(*wxBLACK, 2));
    }
    else
        gc->SetBrush(wxBrush(DarkGreyColour()));
    for (const wxPoint& pin : kPins)
        gc->DrawEllipse(pin.x, pin.y, 2, 2);

    const wxColour number = (m_inputOnly && !hovered) ? *wxBLACK : text;
    // The index's high nibble can carry a module slot, so only the low nibble of the number shows:
    // index 0x12 draws as 3.
    DrawTextCentred(gc, wxString::Format("%d", (m_portIndex + 1) & 0xF), m_font, number, 0,
                    kWidth, 34);

    // Unread, the port is not known to be Disabled: a quiet dash where its direction
    // goes says it is not read yet.
    if (!m_read)
        DrawTextCentred(gc, "-", m_font, text, 0, kWidth, 5);
    // A Disabled port, or any direction other than input or output, draws no direction and no
    // universe.
    if (!m_read || (m_settings.direction != DmxPortSettings::DIRECTION_INPUT &&
                    m_settings.direction != DmxPortSettings::DIRECTION_OUTPUT))
        return m_size;
    // Neighbouring ports sit as close as 40 apart: each text keeps over its own connector.
    DrawTextCentred(gc, m_settings.direction == DmxPortSettings::DIRECTION_OUTPUT ? "Out" : "In",
                    m_font, text, 0, kWidth, 5);
    DrawTextCentred(gc, GetUniverseText(), m_font, text, 0, kWidth, 17);
    return m_size;
}

bool rkDMXPort::OnClick(rkCanvasControl*, wxPoint)
{
    // Unread settings are defaults: OK would send them and could black out an output.
    if (!m_read)
        return false;
    rkCanvasControl* root = GetRoot();
    rkDMXPortDialog* dialog = new rkDMXPortDialog(root, this);
    // Only a port on a node with a host gets a module slot, taken from bits 4 to 7 of its index:
    // index 0x23 gives slot 2, titled B in the dialog.
    if (GetNode()->m_host)
        dialog->m_moduleSlot = (m_portIndex >> 4) & 0xF;
    root->ShowDialog(dialog);
    return false;
}

wxString rkDMXPort::GetUniverseText() const
{
    return wxString::FromUTF8(UniverseText(m_settings.protocol, m_settings.universe));
}

void rkDMXPort::MarkChanged()
{
    rkBaseNode* node = GetNode();
    m_changed = true;
    node->m_pendingChanges = true;
    if (node->m_host)
        node->m_host->m_pendingChanges = true;
    if (g_autoSend)
        node->SendPortSettings(this);
    Refresh();
}

bool rkDMXPort::IsHeld() const
{
    return m_changed || IsBeingEdited() || m_settling.Settling();
}

void rkDMXPort::MarkSent()
{
    // Start reads m_changed before it is cleared, so settling begins only for a port that had a
    // change.
    m_settling.Start(m_changed);
    m_changed = false;
}

uint16_t rkDMXPort::ToUniverseCode() const
{
    // A negative universe, such as the -1 held with no protocol, gives code 0, which reads back as
    // no protocol.
    if (m_settings.universe < 0)
        return 0;
    switch (m_settings.protocol)
    {
    case DmxPortSettings::PROTOCOL_ARTNET:
        // Art-Net universe 5 gives 0x0205; above 0xFF the code would spill into sACN's range, so
        // it gives 0.
        return m_settings.universe <= MAX_ARTNET_UNIVERSE ? uint16_t(0x0200 + m_settings.universe)
                                                          : 0;
    case DmxPortSettings::PROTOCOL_SACN:
        return m_settings.universe <= MAX_SACN_UNIVERSE ? uint16_t(0x0300 + m_settings.universe)
                                                        : 0;
    case DmxPortSettings::PROTOCOL_SHOWNET:
        // Universe 1 is code 0x0100; universe 0 gives 0x00FF, which reads back as none.
        return m_settings.universe <= MAX_SHOWNET_UNIVERSE ? uint16_t(m_settings.universe + 255)
                                                           : 0;
    default:
        return 0;
    }
}

void rkDMXPort::SetFromUniverseCode(uint16_t code)
{
    // The high byte picks the protocol, and any byte of 3 or more counts as sACN: 0x0305 is sACN
    // universe 5, and 0x1000 is sACN universe 3328.
    switch (code >> 8)
    {
    case 0:
        m_settings.protocol = DmxPortSettings::PROTOCOL_NONE;
        m_settings.universe = -1;
        break;
    case 1:
        m_settings.protocol = DmxPortSettings::PROTOCOL_SHOWNET;
        // This undoes ToUniverseCode's +255: 0x0105 gives universe 6.
        m_settings.universe = code - 255;
        break;
    case 2:
        m_settings.protocol = DmxPortSettings::PROTOCOL_ARTNET;
        m_settings.universe = code - 0x0200;
        break;
    default:
        m_settings.protocol = DmxPortSettings::PROTOCOL_SACN;
        m_settings.universe = code - 0x0300;
        break;
    }
}
