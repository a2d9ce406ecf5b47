/*
 * Builds and runs the Ethernet port's settings dialog. The constructor copies the held values
 * (newIp, newMask, newDhcp) into m_opened and fills the controls from them. OnClick routes each
 * press to a helper that writes straight into the shared NodeNetConfig and rebuilds the port's
 * texts. Accept and Cancel both close through the root. Accept calls MarkChanged only when
 * m_touched is set, and Cancel writes the copy taken at opening back.
 */
#include "ports/EthernetPortDialog.h"

#include "common/Colours.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasIPTextControl.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/IPv4.h"
#include "net/NodeNetConfig.h"
#include "ports/EthernetPort.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace
{
constexpr uint32_t kDefaultMask = 0xFF000000;  // 255.0.0.0, with the 2.x.y.z default
// Segment indexes, in the order AddressingModes adds the texts.
constexpr int kSelectionManual = 0;
constexpr int kSelectionDhcp = 1;
const wxSize kFieldSize(95, 20);

wxArrayString AddressingModes()
{
    wxArrayString modes;
    modes.Add("Manual");
    modes.Add("DHCP");
    return modes;
}
} // namespace

rkEthernetPortDialog::rkEthernetPortDialog(rkCanvasControl* root, rkEthernetPort* port)
    : rkCanvasDialog(root, wxSize(0, 0)), m_port(port), m_font(ControlFont()),
      m_opened{port->m_network->newIp, port->m_network->newMask, port->m_network->newDhcp}
{
    const NodeNetConfig& net = *port->m_network;
    // "Subnet Mask" is the wider of the two labels, so its width sets the column where both fields
    // start.
    const int labelWidth = MeasureText("Subnet Mask", m_font).x;
    // Fields start 30 pixels past the label. The dialog is labelWidth + 145 wide, which leaves 145
    // - 30 - 95 = 20 pixels after each field.
    const int fieldsLeft = labelWidth + 30;
    // The user's choices, which OK sends: the device's own values unless a change is held.
    const int selection = net.newDhcp ? kSelectionDhcp : kSelectionManual;
    m_dhcpControl = Adopt(new rkCanvasSegementedControl(this, AddressingModes(), selection,
                                                              wxPoint(60, 30), wxSize(40, 20)));
    m_ipText = Adopt(new rkCanvasIPTextControl(this, FormatIPv4(net.newIp),
                                                     wxPoint(fieldsLeft, 60), kFieldSize));
    m_maskText = Adopt(new rkCanvasIPTextControl(this, FormatIPv4(net.newMask),
                                                       wxPoint(fieldsLeft, 90), kFieldSize));
    m_defaultButton = Adopt(new rkCanvasButton(this, wxPoint(fieldsLeft, 120), kFieldSize,
                                                     "Set to Default"));
    m_okButton = Adopt(new rkCanvasButton(this, wxPoint(20, 120), wxSize(40, 20), "OK"));
    // Manual addressing enables the two fields; DHCP greys them from the start.
    EnableFields(!net.newDhcp);
    SetSize(wxSize(labelWidth + 145, 150));
}

wxSize rkEthernetPortDialog::Draw(wxGraphicsContext* gc)
{
    gc->SetBrush(wxBrush(*wxBLACK, wxBRUSHSTYLE_SOLID));
    gc->SetPen(wxPen(*wxWHITE, 2, wxPENSTYLE_SOLID));
    gc->DrawRectangle(0, 0, m_size.x, m_size.y);
    gc->SetFont(m_font, *wxWHITE);
    gc->DrawText("Configure network settings", 30, 10);
    gc->SetFont(m_font, LightGreyColour());
    gc->DrawText("IP Address", 20, 65);
    gc->DrawText("Subnet Mask", 20, 95);
    return m_size;
}

bool rkEthernetPortDialog::OnClick(rkCanvasControl* sender, wxPoint)
{
    NodeNetConfig& net = *m_port->m_network;
    if (sender == m_okButton)
        Accept();
    else if (sender == m_defaultButton)
        SetToDefault();
    else if (sender == m_dhcpControl)
        TakeDhcpChoice();
    else if (sender == m_ipText)
        TakeAddress(m_ipText, net.newIp);
    else if (sender == m_maskText)
        TakeAddress(m_maskText, net.newMask);
    else
        return false;
    // A field counts once its address changed (TakeAddress): a press alone only looks.
    m_touched = m_touched || sender == m_defaultButton || sender == m_dhcpControl;
    return true;
}

const rkCanvasControl* rkEthernetPortDialog::EditedControl() const
{
    return m_port;
}

void rkEthernetPortDialog::Accept()
{
    // Closes before MarkChanged, which may send the held settings at once while g_autoSend is on.
    Refresh();
    GetRoot()->CloseDialog();
    // Nothing touched, nothing is the user's to send.
    if (m_touched)
        m_port->MarkChanged();
    ClearFocus();
}

void rkEthernetPortDialog::Cancel()
{
    // Puts back all three values, whichever were touched, then rebuilds the port's texts so they
    // show the restored address and mask.
    NodeNetConfig& net = *m_port->m_network;
    net.newIp = m_opened.ip;
    net.newMask = m_opened.mask;
    net.newDhcp = m_opened.dhcp;
    m_port->UpdateAddressTexts();
    m_port->Refresh();
    Refresh();
    GetRoot()->CloseDialog();
    ClearFocus();
}

void rkEthernetPortDialog::SetToDefault()
{
    NodeNetConfig& net = *m_port->m_network;
    net.newDhcp = false;
    net.newMask = kDefaultMask;
    net.newIp = m_port->GetDefaultAddress();
    m_port->UpdateAddressTexts();
    m_dhcpControl->m_selection = kSelectionManual;
    EnableFields(true);
    m_ipText->m_text = FormatIPv4(net.newIp);
    m_maskText->m_text = FormatIPv4(net.newMask);
}

void rkEthernetPortDialog::TakeDhcpChoice()
{
    NodeNetConfig& net = *m_port->m_network;
    // Any selection other than Manual, -1 included, counts as DHCP and is then shown as the DHCP
    // segment.
    net.newDhcp = m_dhcpControl->m_selection != kSelectionManual;
    m_dhcpControl->m_selection = net.newDhcp ? kSelectionDhcp : kSelectionManual;
    EnableFields(!net.newDhcp);
}

void rkEthernetPortDialog::TakeAddress(const rkCanvasIPTextControl* field, uint32_t& value)
{
    const uint32_t address = ParseIPv4(field->m_text);
    if (address == 0 || address == value)
        return;
    value = address;
    m_touched = true;
    m_port->UpdateAddressTexts();
}

void rkEthernetPortDialog::EnableFields(bool enabled)
{
    // Keys typed after choosing DHCP must not still reach a field that went grey.
    if (!enabled && (m_ipText->m_focused || m_maskText->m_focused))
        ClearFocus();
    // Enabling leaves the focus alone; only disabling drops it, in the step above.
    m_ipText->SetEnabled(enabled);
    m_maskText->SetEnabled(enabled);
}
