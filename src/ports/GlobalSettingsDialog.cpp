/*
 * Builds and runs the node settings dialog. The constructor picks rows by m_uiStyle and copies the
 * node's settings and the summary's touched bits. OnClick writes each edit straight into
 * m_node->m_settings and sets the matching touched bit. FollowNode copies the node's values into
 * the untouched fields while the dialog is open. Accept closes and lets the summary send when any
 * bit is set. Cancel restores only the touched fields and the old bits. FilterChar caps the name
 * by its UTF-8 length.
 */
#include "ports/GlobalSettingsDialog.h"

#include "app/Globals.h"
#include "common/Colours.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasSwitch.h"
#include "common/Controls/CanvasTextControl.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <algorithm>
#include <iterator>

namespace
{
enum
{
    STYLE_KEYS = 1,   // the lock from here on
    STYLE_PANEL = 2,  // the display time-out from here on
};

// FilterChar lets this key through unconditionally, even when the name is at its length limit.
constexpr int ERASE_KEY = 127;

struct DisplayChoice
{
    const char* text;
    int32_t displayMode;
};

// Segment order follows this table; SegmentOfDisplayMode and OnClick map between a segment index
// and a displayMode through it.
const DisplayChoice DISPLAY_CHOICES[] = {{"Always On", 1}, {"5 Sec", 2}, {"1 Min", 5}};
constexpr int DISPLAY_CHOICE_COUNT = int(std::size(DISPLAY_CHOICES));

wxArrayString DisplayTexts()
{
    wxArrayString texts;
    for (const DisplayChoice& choice : DISPLAY_CHOICES)
        texts.Add(choice.text);
    return texts;
}
} // namespace

rkGlobalSettingsDialog::rkGlobalSettingsDialog(rkCanvasControl* parent, rkBaseNode* node)
    : rkCanvasDialog(parent, wxSize(0, 0)), m_node(node), m_font(CanvasFont(12)),
      m_opened(node->m_settings), m_openedTouched(node->m_summary->m_touched)
{
    const int labelWidth = MeasureText("Display", m_font).x;
    // Controls start 30 scaled pixels past the "Display" label's width.
    const int left = labelWidth + Scaled(30);
    m_nameText = Adopt(new rkCanvasTextControl(this, wxString::FromUTF8(node->m_settings.name),
                                               wxPoint(left, Scaled(30)), ScaledSize(210, 20)));
    m_okButton = Adopt(new rkCanvasButton(this, ScaledPoint(20, 120), ScaledSize(40, 20), "OK"));

    int contentWidth = Scaled(210);
    int rows = 0;
    // Style 2 and up get a display row at y 60, and the name field is given the width of the
    // segments.
    if (node->m_uiStyle >= STYLE_PANEL)
    {
        m_displayControl = Adopt(new rkCanvasSegementedControl(
            this, DisplayTexts(), SegmentOfDisplayMode(node->m_settings.displayMode),
            wxPoint(left, Scaled(60)), wxSize(Scaled(40), Scaled(20))));
        const int segmentsWidth = m_displayControl->LayoutSegments().x;
        m_nameText->SetSize(wxSize(segmentsWidth, Scaled(20)));
        contentWidth = std::max(contentWidth, segmentsWidth);
        rows = 1;
    }
    // Style 1 and up get the lock, placed below any display row: at 60 for style 1, at 90 for
    // styles 2 and 3.
    if (node->m_uiStyle >= STYLE_KEYS)
    {
        m_lockSwitch =
            Adopt(new rkCanvasSwitch(this, node->m_settings.locked,
                                     wxPoint(left, Scaled(60 + 30 * rows)), ScaledSize(71, 20)));
        ++rows;
    }
    // OK follows the last row. Style 0 puts it at 60 in a 100-high dialog; style 3 puts it at 120
    // in a 160-high one (all scaled).
    m_okButton->SetPosition(wxPoint(Scaled(20), Scaled(60 + 30 * rows)));
    SetSize(wxSize(Scaled(50) + contentWidth + labelWidth, Scaled(100 + 30 * rows)));
}

int rkGlobalSettingsDialog::SegmentOfDisplayMode(int32_t displayMode)
{
    // Linear search of the three choices; a mode outside the table, 0 included, gives -1.
    for (int i = 0; i < DISPLAY_CHOICE_COUNT; ++i)
        if (DISPLAY_CHOICES[i].displayMode == displayMode)
            return i;
    return -1;
}

wxSize rkGlobalSettingsDialog::Draw(wxGraphicsContext* gc)
{
    gc->SetPen(wxPen(*wxWHITE, 2));
    gc->SetBrush(*wxBLACK_BRUSH);
    gc->DrawRectangle(0, 0, m_size.x, m_size.y);

    gc->SetFont(m_font, *wxWHITE);
    const wxString title = "Node Settings";
    double titleWidth = 0.0;
    double titleHeight = 0.0;
    gc->GetTextExtent(title, &titleWidth, &titleHeight);
    // Centres the title across the dialog's width.
    gc->DrawText(title, (m_size.x - int(titleWidth)) / 2, Scaled(10));
    gc->DrawText("Name", Scaled(20), Scaled(35));
    // Label y values 65 and 95 sit beside the rows the constructor placed at 60 and 90.
    if (m_node->m_uiStyle >= STYLE_PANEL)
    {
        // A device that never told its time-out gets the segments without a label.
        if (m_node->m_settings.displayMode != 0)
            gc->DrawText("Display", Scaled(20), Scaled(65));
        gc->DrawText("Lock", Scaled(20), Scaled(95));
    }
    else if (m_node->m_uiStyle == STYLE_KEYS)
        gc->DrawText("Lock", Scaled(20), Scaled(65));
    return m_size;
}

bool rkGlobalSettingsDialog::OnClick(rkCanvasControl* sender, wxPoint)
{
    if (sender == m_okButton)
    {
        Accept();
        return true;
    }
    rkCanvasUIControl* summary = m_node->m_summary;
    if (sender == m_nameText)
    {
        // A press that only puts the cursor in the field leaves the name the device's.
        const std::string typed = m_nameText->m_text.utf8_string();
        // The typed text is written back even when unchanged; only a real difference sets
        // FIELD_NAME.
        if (typed != m_node->m_settings.name)
            summary->m_touched |= rkCanvasUIControl::FIELD_NAME;
        m_node->m_settings.name = typed;
        return true;
    }
    if (sender == m_displayControl)
    {
        const int segment = m_displayControl->m_selection;
        // The segment already shown, pressed again, leaves the time-out the device's.
        if (segment >= 0 && segment < DISPLAY_CHOICE_COUNT &&
            DISPLAY_CHOICES[segment].displayMode != m_node->m_settings.displayMode)
        {
            m_node->m_settings.displayMode = DISPLAY_CHOICES[segment].displayMode;
            summary->m_touched |= rkCanvasUIControl::FIELD_DISPLAY;
        }
        return true;
    }
    if (sender == m_lockSwitch)
    {
        // Every press on the switch sets FIELD_LOCK, with no comparison to the value shown before.
        m_node->m_settings.locked = m_lockSwitch->m_on;
        summary->m_touched |= rkCanvasUIControl::FIELD_LOCK;
        return true;
    }
    return false;
}

void rkGlobalSettingsDialog::FollowNode()
{
    const rkCanvasUIControl* summary = m_node->m_summary;
    // Only fields the summary does not hold are overwritten, so a touched field keeps the user's
    // value through device reports. Controls the style did not create are null and skipped.
    if (!summary->Holds(rkCanvasUIControl::FIELD_NAME))
        m_nameText->m_text = wxString::FromUTF8(m_node->m_settings.name);
    if (m_displayControl && !summary->Holds(rkCanvasUIControl::FIELD_DISPLAY))
        m_displayControl->m_selection = SegmentOfDisplayMode(m_node->m_settings.displayMode);
    if (m_lockSwitch && !summary->Holds(rkCanvasUIControl::FIELD_LOCK))
        m_lockSwitch->m_on = m_node->m_settings.locked;
    Refresh();
}

void rkGlobalSettingsDialog::Accept()
{
    Refresh();
    GetRoot()->CloseDialog();
    // Closed by its own OK, the node is still there: only its deletion closes otherwise.
    // Nothing touched, nothing is the user's to send.
    if (m_node->m_summary->m_touched != 0)
        m_node->m_summary->MarkChanged();
    ClearFocus();
}

void rkGlobalSettingsDialog::Cancel()
{
    // An untouched field follows the device's reports, even while the dialog is open; a
    // touched one gets back what it held.
    rkCanvasUIControl* summary = m_node->m_summary;
    NodeSettings& settings = m_node->m_settings;
    // m_touched is read before it is reset below, since its bits name the fields to restore.
    if (summary->m_touched & rkCanvasUIControl::FIELD_NAME)
        settings.name = m_opened.name;
    if (summary->m_touched & rkCanvasUIControl::FIELD_LOCK)
        settings.locked = m_opened.locked;
    if (summary->m_touched & rkCanvasUIControl::FIELD_DISPLAY)
        settings.displayMode = m_opened.displayMode;
    summary->m_touched = m_openedTouched;
    m_node->Refresh();
    Refresh();
    GetRoot()->CloseDialog();
    ClearFocus();
}

int rkGlobalSettingsDialog::FilterChar(int keyCode)
{
    if (GetRoot()->m_focus != m_nameText)
        return -1;
    if (keyCode == ERASE_KEY)
        return 1;
    // The limit is the message's 17 bytes, so the name sent is the name shown: a letter
    // outside ASCII takes two or more of them.
    const wxString longer = m_nameText->m_text + wxUniChar(keyCode);
    // Example: 16 ASCII letters plus "é" make 18 bytes in UTF-8, over the 17 allowed, so 0. A 17th
    // ASCII letter makes exactly 17, so 1.
    return longer.utf8_str().length() <= NAME_LENGTH ? 1 : 0;
}

const rkCanvasControl* rkGlobalSettingsDialog::EditedControl() const
{
    // The root checks this node to close the dialog when the node goes.
    return m_node;
}
