#include "ports/DMXPortDialog.h"

#include "common/Colours.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasHexKeyboard.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasTextControl.h"
#include "ports/DMXPort.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace
{
constexpr int kHeight = 360;
constexpr int kMargin = 20;
constexpr int kMaxShowNetEntry = 127;
constexpr int kMaxSacnEntry = 63999;
// A full Art-Net entry reads like "1-F"; the next key starts another.
constexpr size_t kFullArtNetEntry = 3;

wxArrayString Items(std::initializer_list<const char*> texts)
{
    wxArrayString items;
    for (const char* text : texts)
        items.Add(text);
    return items;
}

bool IsDecimalKey(int key)
{
    return key >= '0' && key <= '9';
}

// Upper case only: the keypad shows no lower-case letters.
bool IsHexKey(int key)
{
    return IsDecimalKey(key) || (key >= 'A' && key <= 'F');
}

int HexValue(int key)
{
    return IsDecimalKey(key) ? key - '0' : key - 'A' + 10;
}

wxString Decimal(int value)
{
    return wxString::Format("%d", value);
}

wxString Nibbles(int universe)
{
    return wxString::Format("%X-%X", (universe >> 4) & 0xF, universe & 0xF);
}

struct UniverseRange
{
    int low;
    int high;
    int fallback;  // taken by a universe outside the range
    bool Holds(int universe) const { return universe >= low && universe <= high; }
};

// What the keys may enter for the protocol.
UniverseRange EntryRange(int protocol)
{
    switch (protocol)
    {
    case DmxPortSettings::PROTOCOL_SHOWNET:
        return {1, kMaxShowNetEntry, 1};
    case DmxPortSettings::PROTOCOL_SACN:
        return {1, kMaxSacnEntry, 1};
    default: return {0, rkDMXPort::MAX_ARTNET_UNIVERSE, 0};
    }
}

// What a device may report and be sent back for the protocol.
UniverseRange HeldRange(int protocol)
{
    switch (protocol)
    {
    case DmxPortSettings::PROTOCOL_SHOWNET:
        return {1, rkDMXPort::MAX_SHOWNET_UNIVERSE, 1};
    case DmxPortSettings::PROTOCOL_SACN:
        return {1, rkDMXPort::MAX_SACN_UNIVERSE, 1};
    default: return EntryRange(protocol);
    }
}

wxString FirstEntryText(const rkDMXPort& port)
{
    return port.m_settings.protocol == DmxPortSettings::PROTOCOL_ARTNET
               ? Nibbles(port.m_settings.universe)
               : Decimal(port.m_settings.universe);
}
} // namespace

rkDMXPortDialog::rkDMXPortDialog(rkCanvasControl* parent, rkDMXPort* port)
    : rkCanvasDialog(parent, wxSize(0, 0)), m_port(port), m_opened(port->m_settings)
{
    m_directionControl = Adopt(new rkCanvasSegementedControl(
        this, Items({"Disabled", "Input", "Output"}), port->m_settings.direction,
        wxPoint(kMargin, 30), wxSize(40, 20)));
    // Sized for three segments even when Output is taken away below.
    const int width = 2 * kMargin + m_directionControl->LayoutSegments().x;
    if (port->m_inputOnly)
        m_directionControl->SetItems(Items({"Disabled", "Input"}));
    SetSize(wxSize(width, kHeight));

    m_protocolControl = Adopt(new rkCanvasSegementedControl(
        this, Items({"Art-Net", "sACN", "Shownet"}), port->m_settings.protocol,
        wxPoint(kMargin, 60), wxSize(40, 20)));
    m_keypad = Adopt(new rkCanvasHexKeyboard(this, wxPoint(0, 120)));
    m_keypad->SetPosition(wxPoint((width - m_keypad->m_size.x) / 2, 120));
    m_universeText = Adopt(new rkCanvasTextControl(this, FirstEntryText(*port),
                                                         wxPoint(m_keypad->m_position.x, 90),
                                                         wxSize(m_keypad->m_size.x, 20)));
    m_okButton = Adopt(new rkCanvasButton(this, wxPoint(22, 310), wxSize(40, 40), "OK"));
}

wxSize rkDMXPortDialog::Draw(wxGraphicsContext* gc)
{
    gc->SetBrush(*wxBLACK_BRUSH);
    gc->SetPen(wxPen(*wxWHITE, 2));
    gc->DrawRectangle(0, 0, m_size.x, m_size.y);
    gc->SetFont(ControlFont(), *wxWHITE);
    gc->DrawText(Title(), 45, 10);
    return m_size;
}

bool rkDMXPortDialog::OnClick(rkCanvasControl* sender, wxPoint)
{
    if (sender == m_okButton)
        Accept();
    else if (sender == m_directionControl)
        m_port->m_settings.direction = m_directionControl->m_selection;
    else if (sender == m_protocolControl)
    {
        const int previous = m_port->m_settings.protocol;
        m_port->m_settings.protocol = m_protocolControl->m_selection;
        ApplyProtocol(previous);
    }
    else if (sender == m_keypad)
        TakeKeypadKey();
    else
        return false;
    m_touched = m_touched || sender != m_okButton;
    return true;
}

int rkDMXPortDialog::FilterChar(int keyCode)
{
    if (GetRoot()->m_focus != m_universeText)
        return -1;
    // The dialog writes the field itself, so the field never inserts the key.
    EnterUniverseKey(keyCode);
    m_touched = true;
    return 0;
}

const rkCanvasControl* rkDMXPortDialog::EditedControl() const
{
    return m_port;
}

void rkDMXPortDialog::ApplyProtocol(int previousProtocol)
{
    const int protocol = m_port->m_settings.protocol;
    if (protocol == DmxPortSettings::PROTOCOL_NONE)
        return;
    // Pressed again, the protocol keeps whatever universe the device may hold; a new one
    // takes only what could be typed. A port read without protocol holds -1, which no
    // protocol can carry.
    const UniverseRange range =
        protocol == previousProtocol ? HeldRange(protocol) : EntryRange(protocol);
    const int universe = m_port->m_settings.universe;
    const int inRange = range.Holds(universe) ? universe : range.fallback;
    if (protocol != DmxPortSettings::PROTOCOL_ARTNET)
        SetUniverse(inRange, Decimal(inRange));
    else
        SetUniverse(inRange, inRange < 16 ? wxString::Format("%X", inRange) : Nibbles(inRange));
}

bool rkDMXPortDialog::EnterUniverseKey(int key)
{
    switch (m_port->m_settings.protocol)
    {
    case DmxPortSettings::PROTOCOL_SHOWNET:
        return IsDecimalKey(key) && EnterDecimalDigit(key - '0', kMaxShowNetEntry);
    case DmxPortSettings::PROTOCOL_SACN:
        return IsDecimalKey(key) && EnterDecimalDigit(key - '0', kMaxSacnEntry);
    case DmxPortSettings::PROTOCOL_ARTNET:
        return IsHexKey(key) && EnterArtNetKey(key);
    default:
        return true;  // no protocol, nothing to enter into
    }
}

wxString rkDMXPortDialog::Title() const
{
    const int number = m_port->m_portIndex + 1;
    if (m_moduleSlot == 0)
        return wxString::Format("Set Universe for Port %d", number);
    // Module slots are lettered: slot 1 is A.
    return wxString::Format("Set Universe for Port %c-%d", char('@' + m_moduleSlot), number & 0xF);
}

void rkDMXPortDialog::TakeKeypadKey()
{
    const int value = m_keypad->TakeKey();
    if (value < 0)
        return;
    const int key = value < 10 ? '0' + value : 'A' + value - 10;
    const int universe = m_port->m_settings.universe;
    const wxString text = m_universeText->m_text;
    if (m_firstKey)
    {
        m_firstKey = false;
        SetUniverse(0, wxEmptyString);
    }
    if (!EnterUniverseKey(key))
        SetUniverse(universe, text);
}

void rkDMXPortDialog::Accept()
{
    Refresh();
    GetRoot()->CloseDialog();
    // Still alive: the root deletes a closed dialog only at the next dialog change. Nothing
    // touched, nothing is the user's to send.
    if (m_touched)
        m_port->MarkChanged();
    ClearFocus();
}

void rkDMXPortDialog::Cancel()
{
    // Reports keep off a port being edited, so what it held at the opening still stands.
    m_port->m_settings = m_opened;
    m_port->Refresh();
    Refresh();
    GetRoot()->CloseDialog();
    ClearFocus();
}

void rkDMXPortDialog::SetUniverse(int universe, const wxString& text)
{
    m_port->m_settings.universe = universe;
    m_universeText->m_text = text;
    Refresh();
}

bool rkDMXPortDialog::EnterDecimalDigit(int digit, int maxEntry)
{
    const long long entry = m_port->m_settings.universe * 10LL + digit;
    if (entry >= 1 && entry <= maxEntry)
    {
        SetUniverse(int(entry), Decimal(int(entry)));
        return true;
    }
    // Too big: the digit starts a new number, which cannot begin with 0 (ShowNet 0 would
    // go out as no protocol at all).
    if (digit == 0)
        return false;
    SetUniverse(digit, Decimal(digit));
    return true;
}

bool rkDMXPortDialog::EnterArtNetKey(int key)
{
    const int digit = HexValue(key);
    wxString text = m_universeText->m_text;
    if (text.length() == kFullArtNetEntry)
        text.clear();
    if (text.empty())
        SetUniverse(digit, wxUniChar(key));
    else if (text.length() == 1)
        SetUniverse(m_port->m_settings.universe * 16 + digit, text + "-" + wxUniChar(key));
    else
        return false;  // not an entry the keys build
    return true;
}
