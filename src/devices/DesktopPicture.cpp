/*
 * Draws the desktop units' housings with a wxGraphicsContext. Each housing is a rounded body in
 * its own pen and brush, drawn on the front strip or moved down onto the back strip, with a black
 * caption at captionX. The small units add a black status window and then let the node draw its
 * own label.
 */
#include "devices/DesktopPicture.h"

#include "common/Colours.h"
#include "devices/BaseNode.h"

#include <wx/graphics.h>

namespace
{
constexpr double HOUSING_RADIUS = 5;
constexpr double BACK_STRIP_Y = 75;
constexpr double CAPTION_Y = 30;
constexpr int LABEL_POINTS = 15;
constexpr int LABEL_LINE_HEIGHT = 15;

void DrawHousing(wxGraphicsContext* gc, const rkDesktopHousing& housing)
{
    gc->SetPen(housing.pen);
    gc->SetBrush(housing.brush);
    gc->DrawRoundedRectangle(housing.body.m_x, housing.body.m_y, housing.body.m_width,
                             housing.body.m_height, HOUSING_RADIUS);
}
} // namespace

void DrawDesktopFront(wxGraphicsContext* gc, const rkDesktopHousing& housing,
                      const wxFont& captionFont)
{
    DrawHousing(gc, housing);
    gc->SetFont(captionFont, *wxBLACK);
    gc->DrawText("Front", housing.captionX, CAPTION_Y);
}

void DrawDesktopBack(wxGraphicsContext* gc, const rkDesktopHousing& housing,
                     const wxFont& captionFont)
{
    gc->PushState();
    // The shift moves the body 75 down onto the back strip. PopState undoes it, so the caption's y
    // is added by hand: 75 + 30 = 105.
    gc->Translate(0, BACK_STRIP_Y);
    DrawHousing(gc, housing);
    gc->PopState();
    gc->SetFont(captionFont, *wxBLACK);
    gc->DrawText("Back", housing.captionX, BACK_STRIP_Y + CAPTION_Y);
}

void DrawSmallUnitFront(rkBaseNode& node, wxGraphicsContext* gc, const rkDesktopHousing& housing)
{
    DrawDesktopFront(gc, housing, node.m_font);
    gc->SetPen(housing.windowPen);
    gc->SetBrush(*wxBLACK_BRUSH);
    gc->DrawRectangle(345, 40, 20, 20);
    // Called last, so the node's label is drawn over the housing and the window.
    node.DrawFrontLabel(gc);
}

void DrawTwoLineLabel(wxGraphicsContext* gc, const wxColour& colour, wxPoint at,
                      const wxString& name)
{
    gc->SetFont(CanvasFont(LABEL_POINTS), colour);
    gc->DrawText("LinkRay", at.x, at.y);
    gc->DrawText(name, at.x, at.y + LABEL_LINE_HEIGHT);
}

rkDesktopHousing SmallUnitHousing(const wxPen& pen, const wxBrush& brush)
{
    // The body sits at x 320 and is 130 by 70. The caption starts at x 285, which is 35 to its
    // left.
    return {wxRect2DDouble(320, 0, 130, 70), pen, brush, 285};
}
