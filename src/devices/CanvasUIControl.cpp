/*
 * Draws a node's summary control in the style named by the node's m_uiStyle, and opens the node
 * settings dialog on a click. The panel styles place texts from a fixed layout and cut each one at
 * the next text on its line. The control also records which settings fields the user touched:
 * BeginEdit clears them only when nothing is held, MarkChanged flags the node and may send at
 * once, and MarkSent moves the change into settling.
 */
#include "devices/CanvasUIControl.h"

#include "app/Globals.h"
#include "common/CanvasText.h"
#include "common/Colours.h"
#include "devices/BaseNode.h"
#include "ports/GlobalSettingsDialog.h"
#include "ports/PortDrawing.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <algorithm>
#include <vector>

namespace
{
enum SummaryStyle
{
    STYLE_INFO = 0,
    STYLE_KEYS = 1,
    STYLE_PANEL = 2,
    STYLE_COMPACT = 3,
};

// The name is cut to 17 characters before it is fitted to its room.
constexpr size_t kNameLength = 17;
constexpr int kTextGap = 2;   // between a text and the next text or the panel's edge
constexpr int kRimWidth = 2;  // a whole pixel each side of the outline, never a faint half

// Where the texts of a panel style go, and the panel behind them.
struct PanelLayout
{
    wxRect panel;
    wxPoint name;
    wxPoint status;
    wxPoint id;
    wxPoint display;
    wxPoint locked;
};

// In the wide layout, the ID shares the status line and "Locked" shares the name line. The status
// room is 92 - 3 - 2 = 87.
const PanelLayout kWideLayout{{0, 2, 130, 36}, {3, 3}, {3, 16}, {92, 16}, {3, 29}, {92, 3}};
// In the compact layout, the ID and "Locked" share the bottom line. The ID's room is 40 - 2 - 2 =
// 36 when locked, and 75 - 2 - 2 = 71 otherwise.
const PanelLayout kCompactLayout{{0, 0, 75, 50}, {2, 2}, {2, 15}, {2, 41}, {2, 28}, {40, 41}};

// "Setup" starts in the third key and may run on to the settings circle.
const wxPoint kSetupAt(223, 16);
constexpr int kKeysCircleX = 255;
// 255 - 223 - 2 = 30, which runs past the third key's edge at 250 up to the circle.
const int kSetupRoom = kKeysCircleX - kSetupAt.x - kTextGap;

// A text's room: up to the next text on its line, else to the panel's edge.
double Room(const PanelLayout& layout, wxPoint at, bool locked)
{
    // Only the ID, and "Locked" when it is drawn, can end another text.
    std::vector<wxPoint> starts{layout.id};
    if (locked)
        starts.push_back(layout.locked);
    // GetRight is x + width - 1, so this is the panel's outer edge: 130 in the wide layout.
    int end = layout.panel.GetRight() + 1;
    for (const wxPoint& start : starts)
        if (start.y == at.y && start.x > at.x)
            end = std::min(end, start.x);
    // For example, the wide name at x 3 gets 92 - 3 - 2 = 87 when locked, and 130 - 3 - 2 = 125
    // otherwise.
    return end - at.x - kTextGap;
}

wxString IdText(int32_t id)
{
    // An ID of 0 shows as "ID: -".
    return id != 0 ? wxString::Format("ID: %d", id) : wxString("ID: -");
}

wxString DisplayText(int32_t displayMode, bool compact)
{
    switch (displayMode)
    {
    case 1:
        return compact ? "Display: On" : "Display: Always On";
    case 2:
        return compact ? "Display: 5 sec" : "Display: 5 seconds";
    case 5:
        return compact ? "Display: 1 min" : "Display: 1 minute";
    // Any other display mode leaves its line blank.
    default:
        return wxEmptyString;
    }
}
} // namespace

rkCanvasUIControl::rkCanvasUIControl(rkBaseNode* node)
    : rkCanvasButton(node, wxPoint(0, 0), wxSize(40, 20), "Button"), m_node(node),
      m_font(CanvasFont(9))
{
}

wxSize rkCanvasUIControl::Draw(wxGraphicsContext* gc)
{
    if (!m_node)
        return m_size;
    // Info and keys styles size themselves, the panel styles have fixed sizes, and an unknown
    // style keeps the last size.
    switch (m_node->m_uiStyle)
    {
    case STYLE_INFO:
        SetSize(DrawInfoStyle(gc));
        break;
    case STYLE_KEYS:
        SetSize(DrawKeysStyle(gc));
        break;
    case STYLE_PANEL:
        DrawPanel(gc, false);
        DrawSettingsCircle(gc, 150, 5);
        SetSize(wxSize(180, 40));
        break;
    case STYLE_COMPACT:
        DrawPanel(gc, true);
        DrawSettingsCircle(gc, 90, 10);
        SetSize(wxSize(120, 50));
        break;
    default:
        break;
    }
    return m_size;
}

wxColour rkCanvasUIControl::PanelColour() const
{
    // A mouse state of 1 wins over a held change. Only the compact style gets the dark panel.
    if (m_mouseState == 1)
        return wxColour(0, 0, 255);
    if (m_changed)
        return *wxRED;
    return m_node->m_uiStyle == STYLE_COMPACT ? wxColour(30, 30, 30) : wxColour(30, 175, 250);
}

wxPen rkCanvasUIControl::OutlinePen() const
{
    // Circle and keys are black on black front panels: a light rim shows where they are.
    return wxPen(LightGreyColour(), kRimWidth);
}

wxSize rkCanvasUIControl::DrawInfoStyle(wxGraphicsContext* gc)
{
    // As in PanelColour, mouse state 1 overrides the changed red.
    wxColour colour = m_changed ? *wxRED : m_colour;
    if (m_mouseState == 1)
        colour = LightGreyColour();
    DrawInfoButton(gc, colour);
    return wxSize(20, 20);
}

wxSize rkCanvasUIControl::DrawKeysStyle(wxGraphicsContext* gc)
{
    DrawPanel(gc, false);
    gc->SetPen(OutlinePen());
    gc->SetBrush(*wxBLACK_BRUSH);
    // Three 30-pixel keys at 150, 185 and 220 end at 250, just before the circle at 255.
    for (double x : {150.0, 185.0, 220.0})
        gc->DrawRectangle(x, 5, 30, 30);
    DrawTextIn(gc, "Setup", m_font, *wxWHITE, kSetupAt.x, kSetupAt.y, kSetupRoom);
    gc->SetFont(CanvasFont(16), *wxWHITE);
    gc->DrawText("A", 159, 13);
    gc->DrawText("B", 194, 13);
    DrawSettingsCircle(gc, kKeysCircleX, 5);
    return wxSize(285, 40);
}

void rkCanvasUIControl::DrawPanel(wxGraphicsContext* gc, bool compact)
{
    const PanelLayout& layout = compact ? kCompactLayout : kWideLayout;
    const wxColour panel = PanelColour();
    gc->SetPen(wxPen(panel, 1));
    gc->SetBrush(wxBrush(panel));
    gc->DrawRectangle(layout.panel.x, layout.panel.y, layout.panel.width, layout.panel.height);

    // Read once, so a text's room and whether "Locked" is drawn always agree.
    const bool locked = m_node->m_settings.locked;
    const auto text = [&](const wxString& value, wxPoint at) {
        DrawTextIn(gc, value, m_font, *wxWHITE, at.x, at.y, Room(layout, at, locked));
    };
    text(m_node->ShownName().Left(kNameLength), layout.name);
    text(m_node->m_statusText, layout.status);
    text(IdText(m_node->m_id), layout.id);
    text(DisplayText(m_node->m_settings.displayMode, compact), layout.display);
    if (locked)
        text("Locked", layout.locked);
}

void rkCanvasUIControl::DrawSettingsCircle(wxGraphicsContext* gc, double x, double y)
{
    gc->SetPen(OutlinePen());
    gc->SetBrush(*wxBLACK_BRUSH);
    gc->DrawEllipse(x, y, 30, 30);
}

bool rkCanvasUIControl::OnClick(rkCanvasControl*, wxPoint)
{
    // Until the device has told its settings, OK would send defaults in their place.
    if (!m_node || !m_node->m_statusRead)
        return false;
    // Runs before the dialog opens, so the touched fields start from what is still held.
    BeginEdit();
    rkCanvasControl* root = GetRoot();
    root->ShowDialog(new rkGlobalSettingsDialog(root, m_node));
    return false;
}

void rkCanvasUIControl::BeginEdit()
{
    // Bits of a change still unsent, being edited or settling survive, so Holds keeps reporting
    // those fields.
    if (!IsHeld())
        m_touched = 0;
}

void rkCanvasUIControl::ShowReported()
{
    // The dialog is refreshed only when it is open for this node.
    auto* dialog = dynamic_cast<rkGlobalSettingsDialog*>(GetRoot()->m_dialog);
    if (dialog && dialog->m_node == m_node)
        dialog->FollowNode();
}

bool rkCanvasUIControl::Holds(unsigned field) const
{
    // A touched field counts only while the change is changed, edited or settling.
    return (m_touched & field) != 0 && IsHeld();
}

bool rkCanvasUIControl::IsHeld() const
{
    return m_changed || m_node->IsBeingEdited() || m_settling.Settling();
}

void rkCanvasUIControl::MarkSent()
{
    // Settling starts from m_changed before it is cleared; the other order would always start it
    // with false.
    m_settling.Start(m_changed);
    m_changed = false;
}

void rkCanvasUIControl::MarkChanged()
{
    // Marked with no field touched (Apply writes the settings whole), all are the caller's.
    if (m_touched == 0)
        m_touched = FIELD_NAME | FIELD_LOCK | FIELD_DISPLAY;
    m_changed = true;
    m_node->m_pendingChanges = true;
    // With automatic sending on, the node's settings go out at once, after its settings status is
    // read.
    if (g_autoSend)
        m_node->SendNodeSettings();
    Refresh();
}
