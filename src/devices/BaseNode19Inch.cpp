/*
 * Draws the shared rack-mount look. The constructor sizes the control to hold a front strip and a
 * back strip 75 pixels lower, and moves the summary control onto the front panel. DrawFront paints
 * the ears with grey mounting slots and a "Front" caption, then the black panel face and the
 * model's label. DrawBack paints only the back panel face and its caption.
 */
#include "devices/BaseNode19Inch.h"

#include "common/Colours.h"
#include "devices/CanvasUIControl.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace
{
constexpr int EAR_WIDTH = 35;
// 770 - 2 * 35 = 700, so the panel face spans x 35 to 735, between the ears.
constexpr int PANEL_WIDTH = rkBaseNode19Inch::WIDTH - 2 * EAR_WIDTH;
// x 5 and x 745 put a 20-pixel slot on each 35-pixel ear, near the top and the bottom.
const wxPoint MOUNTING_SLOTS[] = {{5, 8}, {5, 52}, {745, 8}, {745, 52}};
const wxPoint LABEL_ORIGIN(40, 45);
const wxPoint SUMMARY_POSITION(520, 15);

void FillWith(wxGraphicsContext* gc, const wxColour& colour)
{
    gc->SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    gc->SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
}

void DrawPanelSurface(wxGraphicsContext* gc)
{
    gc->DrawRectangle(EAR_WIDTH, 0, PANEL_WIDTH, rkBaseNode19Inch::STRIP_HEIGHT);
}
} // namespace

rkBaseNode19Inch::rkBaseNode19Inch(rkCanvasControl* parent, int dmxPortCount,
                                   int switchPortCount)
    : rkBaseNode(parent, dmxPortCount, switchPortCount)
{
    // 75 + 70 = 145 holds both strips with a 5-pixel gap between them.
    SetSize(wxSize(WIDTH, BACK_STRIP_Y + STRIP_HEIGHT));
    m_summary->SetPosition(SUMMARY_POSITION);
}

wxSize rkBaseNode19Inch::DrawFront(wxGraphicsContext* gc)
{
    gc->SetPen(*wxBLACK_PEN);
    gc->SetBrush(*wxBLACK_BRUSH);
    gc->DrawRectangle(0, 0, WIDTH, STRIP_HEIGHT);
    DrawPanelSurface(gc);
    FillWith(gc, DarkGreyColour());
    for (const wxPoint& slot : MOUNTING_SLOTS)
        gc->DrawRoundedRectangle(slot.x, slot.y, 20, 10, 4);
    gc->SetFont(m_font, DarkGreyColour());
    gc->DrawText("Front", 4, 30);
    // The face is filled again in black after the grey slots and caption, which sit only on the
    // ears.
    FillWith(gc, BlackColour());
    DrawPanelSurface(gc);
    // The translation is undone by PopState, so DrawFrontLabel draws from its own (0, 0), which
    // lands at (40, 45) on the face.
    gc->PushState();
    gc->Translate(LABEL_ORIGIN.x, LABEL_ORIGIN.y);
    DrawFrontLabel(gc);
    gc->PopState();
    return m_size;
}

wxSize rkBaseNode19Inch::DrawBack(wxGraphicsContext* gc)
{
    gc->PushState();
    // DrawPanelSurface draws at y 0, so this shift moves it down onto the back strip.
    gc->Translate(0, BACK_STRIP_Y);
    gc->SetPen(*wxBLACK_PEN);
    gc->SetBrush(*wxBLACK_BRUSH);
    DrawPanelSurface(gc);
    gc->PopState();
    gc->SetFont(m_font, *wxBLACK);
    gc->DrawText("Back", 4, BACK_STRIP_Y + 30);
    return m_size;
}
