/*
 * Builds the dialog's rows from what the port supports and writes each choice and typed number
 * straight into the port's m_settings; OK tidies them, settles the loop pairing and marks the port
 * changed. Keypad presses become key codes and pass through FilterChar like typed keys, reaching
 * EnterVlanKey or EnterPartnerKey according to the focused field. UpdateFieldStates runs at
 * opening and after each role change. The settings and VLAN copied at opening let Cancel, and an
 * OK on a looped port, put values back.
 */
#include "ports/SwitchPortDialog.h"

#include "app/Globals.h"
#include "common/Colours.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasNumberKeyboard.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasTextControl.h"
#include "devices/BaseNode.h"
#include "ports/SwitchPort.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace
{
// Erase shortens a VLAN by one digit but clears a partner entirely.
const int EraseKey = 127;
const int MaxVlan = 4094;
const int MinSegmentsWidth = 250;
const int DialogHeight = 290;
const int KeypadY = 150;
const int FieldWidth = 95;
const int FieldHeight = 20;

bool IsDigit(int keyCode)
{
    return keyCode >= '0' && keyCode <= '9';
}

wxColour DisabledFieldColour()
{
    return wxColour(50, 50, 50);
}

// Item positions equal the Speed codes, so the selected index is stored as the speed; SFP (3) is
// offered only with a combo cage.
wxArrayString SpeedItems(const rkSwitchPort& port)
{
    wxArrayString items;
    items.Add("Auto");
    items.Add("10");
    items.Add("100");
    if (port.m_hasComboCage)
        items.Add("SFP");
    return items;
}

wxArrayString RoleItems(const rkSwitchPort& port)
{
    // Positions 0 to 2 equal ROLE_DISABLED, ROLE_NORMAL and ROLE_LOOP; ROLE_FILTER is not offered.
    wxArrayString items;
    items.Add("Disabled");
    items.Add("Normal");
    items.Add(port.m_hasVlan ? "Trunk/Loop" : "Loop");
    return items;
}
} // namespace

rkSwitchPortDialog::rkSwitchPortDialog(rkCanvasControl* parent, rkSwitchPort* port)
    : rkCanvasDialog(parent, wxSize(0, 0)), m_port(port),
      m_font(ControlFont()),
      // A partner left over from an earlier loop is no pairing to undo.
      m_oldPartner(port->m_settings.role == SwitchPortSettings::ROLE_LOOP
                       ? port->m_settings.loopPartner
                       : 0),
      m_openedVlan(port->m_settings.vlan), m_opened(port->m_settings)
{
    // Opened on a port with nothing of the user's held: its speed is theirs once pressed.
    if (!port->IsHeld())
        port->m_speedFollowsDevice = true;
    CreateSegments();
    // Set before CreateFields, which centres the keypad and fields on m_size.x; the width is the
    // role row's plus Scaled(40), the row starting at x Scaled(20).
    SetSize(wxSize(Scaled(40) + m_roleControl->m_size.x, Scaled(DialogHeight)));
    CreateFields();
    m_okButton = Adopt(new rkCanvasButton(this, ScaledPoint(20, 260), ScaledSize(40, 20), "OK"));
    UpdateFieldStates();
}

void rkSwitchPortDialog::CreateSegments()
{
    if (m_port->m_hasSpeedSetting)
    {
        m_speedControl =
            Adopt(new rkCanvasSegementedControl(this, SpeedItems(*m_port), m_port->m_settings.speed,
                                                ScaledPoint(20, 30), ScaledSize(40, 20)));
    }
    m_roleControl =
        Adopt(new rkCanvasSegementedControl(this, RoleItems(*m_port), m_port->m_settings.role,
                                            ScaledPoint(20, 60), ScaledSize(40, 20)));
    // Both rows as wide as the role row needs, and never narrower than the minimum.
    m_roleControl->SetBaseSize(ScaledSize(MinSegmentsWidth, 20));
    // The minimum width comes first; the size LayoutSegments then returns becomes the base, and
    // the segments are laid out again at it.
    m_roleControl->SetBaseSize(m_roleControl->LayoutSegments());
    m_roleControl->LayoutSegments();
    if (m_speedControl)
    {
        // The speed row takes the role row's final width so both rows line up.
        m_speedControl->SetBaseSize(m_roleControl->m_baseSize);
        m_speedControl->LayoutSegments();
    }
}

void rkSwitchPortDialog::CreateFields()
{
    m_keypad = Adopt(new rkCanvasNumberKeyboard(this, ScaledPoint(60, 120)));
    // The keypad, partner and VLAN fields share this x, centred for a keypad 60 wide.
    const int x = (m_size.x - Scaled(60)) / 2;
    m_keypad->SetPosition(wxPoint(x, Scaled(KeypadY)));

    m_partnerText = new rkCanvasTextControl(this, wxEmptyString, wxPoint(x, Scaled(90)),
                                            ScaledSize(FieldWidth, FieldHeight));
    m_partnerText->SetEnabled(false);
    m_partnerText->m_disabledColour = DisabledFieldColour();
    AddChild(m_partnerText);
    if (!m_port->m_hasVlan)
        return;
    m_vlanText =
        new rkCanvasTextControl(this, wxString::Format("%d", m_port->m_settings.vlan),
                                wxPoint(x, Scaled(120)), ScaledSize(FieldWidth, FieldHeight));
    m_vlanText->m_disabledColour = DisabledFieldColour();
    AddChild(m_vlanText);
}

rkBaseNode* rkSwitchPortDialog::GetNode() const
{
    return static_cast<rkBaseNode*>(m_port->m_parent);
}

const rkCanvasControl* rkSwitchPortDialog::EditedControl() const
{
    return m_port;
}

wxSize rkSwitchPortDialog::Draw(wxGraphicsContext* gc)
{
    gc->SetBrush(*wxBLACK_BRUSH);
    gc->SetPen(wxPen(*wxWHITE, 2));
    gc->DrawRectangle(0, 0, m_size.x, m_size.y);

    const wxString title = "Configure switch port " + m_port->m_portText;
    const wxFont titleFont = CanvasFont(12);
    gc->SetFont(titleFont, *wxWHITE);
    double width = 0.0;
    double height = 0.0;
    gc->GetTextExtent(title, &width, &height);
    gc->DrawText(title, (m_size.x - width) * 0.5, Scaled(10));

    gc->SetFont(m_font, LightGreyColour());
    gc->DrawText("Loop Partner", Scaled(20), Scaled(95));
    if (m_port->m_hasVlan)
        gc->DrawText("VLAN", Scaled(20), Scaled(125));
    return m_size;
}

bool rkSwitchPortDialog::OnClick(rkCanvasControl* sender, wxPoint)
{
    if (sender == m_okButton)
    {
        Accept();
        return true;
    }
    // OK itself does not set m_touched, so opening the dialog and pressing OK sends nothing.
    m_touched = m_touched || sender == m_roleControl ||
                (m_speedControl && sender == m_speedControl) || sender == m_keypad;
    if (sender == m_roleControl)
    {
        // The index is the role code, written at once so the port's picture changes before OK.
        m_port->m_settings.role = m_roleControl->m_selection;
        UpdateFieldStates();
        Refresh();
        return true;
    }
    if (m_speedControl && sender == m_speedControl)
    {
        // Pressing a speed makes it the user's, so FollowSpeed no longer overwrites it.
        m_port->m_speedFollowsDevice = false;
        m_port->m_settings.speed = m_speedControl->m_selection;
        Refresh();
        return true;
    }
    if (sender == m_keypad)
    {
        // Keypad keys go where typed keys go: into the focused field, or nowhere.
        FilterChar('0' + m_keypad->TakeKey());
        Refresh();
        return true;
    }
    return false;
}

void rkSwitchPortDialog::Accept()
{
    // Nothing touched, nothing is the user's to send.
    if (!m_touched)
    {
        ClearFocus();
        Refresh();
        GetRoot()->CloseDialog();
        return;
    }
    // A looped port's entry carries its partner, not its VLAN: a VLAN typed before
    // Trunk/Loop was chosen is dropped, or a later release to Normal would send it.
    if (m_port->m_settings.role == SwitchPortSettings::ROLE_LOOP)
        m_port->m_settings.vlan = m_openedVlan;
    // Typing can leave 0: a first key that is neither a digit nor erase clears the VLAN to 0,
    // which goes out as 1.
    if (m_port->m_settings.vlan == 0)
        m_port->m_settings.vlan = 1;
    // A port named as its own partner becomes a Trunk, passed on as index -1.
    if (m_port->m_settings.loopPartner == m_port->m_portIndex + 1)
        m_port->m_settings.loopPartner = 0;
    rkBaseNode* node = GetNode();
    // Port 3 looped to 6 at opening, with 8 typed, calls this with (2, 7, 6): port 6 is released
    // if it still names 3, and port 8 is looped back to 3.
    SetLoopPartner(m_port->m_portIndex, m_port->m_settings.loopPartner - 1, m_oldPartner,
                   node->m_switchPorts, node->m_switchPortCount);
    m_port->MarkChanged();
    // Closed last: after this the port may go at any time and is not touched again.
    ClearFocus();
    Refresh();
    GetRoot()->CloseDialog();
}

void rkSwitchPortDialog::Cancel()
{
    // Reports keep off a port being edited; the pairing is settled only by OK.
    m_port->m_settings = m_opened;
    m_port->Refresh();
    ClearFocus();
    Refresh();
    GetRoot()->CloseDialog();
}

int rkSwitchPortDialog::FilterChar(int keyCode)
{
    const rkCanvasControl* focus = GetRoot()->m_focus;
    if (!focus || (focus != m_vlanText && focus != m_partnerText))
        return -1;
    // Tab can reach a disabled field; what is typed there must not change the port.
    if (!focus->m_enabled)
        return 0;
    // Even a key that changes nothing, such as a letter, counts as use, so OK will send.
    m_touched = true;
    if (focus == m_vlanText)
        EnterVlanKey(keyCode);
    else
        EnterPartnerKey(keyCode);
    return 0;
}

void rkSwitchPortDialog::UpdateFieldStates()
{
    const rkCanvasControl* focus = GetRoot()->m_focus;
    if (m_port->m_settings.role == SwitchPortSettings::ROLE_LOOP)
    {
        m_partnerText->SetEnabled(true);
        if (m_vlanText && focus == m_vlanText)
            SetFocusTo(m_partnerText);
        if (m_vlanText)
            m_vlanText->SetEnabled(false);
        if (m_port->m_settings.loopPartner != 0)
            ShowNumber(m_partnerText, m_port->m_settings.loopPartner);
        return;
    }
    if (m_vlanText)
    {
        m_vlanText->SetEnabled(true);
        if (focus == m_partnerText)
            SetFocusTo(m_vlanText);
    }
    m_partnerText->SetEnabled(false);
    // Only the text goes: loopPartner stays in the settings, is shown again if Trunk/Loop is
    // chosen back, and is dropped at OK by SetLoopPartner for a port that is not looped.
    m_partnerText->m_text.clear();
}

void rkSwitchPortDialog::EnterVlanKey(int keyCode)
{
    // The dialog's first key replaces the opened value; the flag is shared, so after a first key
    // in the partner field, VLAN digits append.
    if (m_firstKey)
    {
        m_firstKey = false;
        m_port->m_settings.vlan = 0;
        m_vlanText->m_text.clear();
    }
    if (keyCode == EraseKey)
    {
        const int vlan = m_port->m_settings.vlan;
        // 123 becomes 12; a single digit becomes 1, never 0.
        m_port->m_settings.vlan = vlan >= -9 && vlan <= 9 ? 1 : vlan / 10;
        ShowNumber(m_vlanText, m_port->m_settings.vlan);
    }
    else if (IsDigit(keyCode))
    {
        const int digit = keyCode - '0';
        int vlan = m_port->m_settings.vlan * 10 + digit;
        // Past 4094 the entry starts over at the new digit: 409 then 5 makes 4095, so 5 is kept. A
        // result of 0 is stored as 1.
        if (vlan > MaxVlan)
            vlan = digit;
        m_port->m_settings.vlan = vlan == 0 ? 1 : vlan;
        ShowNumber(m_vlanText, m_port->m_settings.vlan);
    }
}

void rkSwitchPortDialog::EnterPartnerKey(int keyCode)
{
    // The first key only clears the opened partner; it is not entered as a digit.
    if (keyCode == EraseKey || m_firstKey)
    {
        m_firstKey = false;
        m_port->m_settings.loopPartner = 0;
        m_partnerText->m_text.clear();
        Refresh();
        return;
    }
    if (!IsDigit(keyCode))
        return;
    const int digit = keyCode - '0';
    if (digit == 0 && m_port->m_settings.loopPartner == 0)
        return;
    const int count = GetNode()->m_switchPortCount;
    // With 8 ports, 1 then 2 makes 12, so the entry becomes 2; a 9 fails even alone and clears the
    // field.
    int partner = m_port->m_settings.loopPartner * 10 + digit;
    if (partner > count)
        partner = digit;  // the entry starts over with this digit
    if (partner > count)
    {
        // Not even the digit alone names a port of this switch.
        m_port->m_settings.loopPartner = 0;
        m_partnerText->m_text.clear();
        Refresh();
        return;
    }
    m_port->m_settings.loopPartner = partner;
    ShowNumber(m_partnerText, partner);
}

void rkSwitchPortDialog::ShowNumber(rkCanvasTextControl* field, int value)
{
    field->m_text = wxString::Format("%d", value);
    Refresh();
}
