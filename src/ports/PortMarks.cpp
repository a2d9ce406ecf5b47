/*
 * Overlays drawn on a port in the port's own coordinates: a rounded outline around it and a
 * warning triangle in its lower right.
 */
#include "ports/PortMarks.h"

#include "common/Colours.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace
{
constexpr double OUTLINE_GAP = 3;
constexpr double OUTLINE_WIDTH = 3;
constexpr double MARK_WIDTH = 16;
constexpr double MARK_HEIGHT = 14;
} // namespace

void DrawPortOutline(wxGraphicsContext* gc, wxSize portSize, const wxColour& colour)
{
    gc->SetPen(wxPen(colour, OUTLINE_WIDTH));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    // Grows the box by the gap on each side: a 40 x 60 port gets a 46 x 66 outline starting at
    // (-3, -3).
    gc->DrawRoundedRectangle(-OUTLINE_GAP, -OUTLINE_GAP, portSize.x + 2 * OUTLINE_GAP,
                             portSize.y + 2 * OUTLINE_GAP, 6);
}

void DrawWarningMark(wxGraphicsContext* gc, wxSize portSize, const wxColour& colour)
{
    // Lower right, where the round connector leaves the box's corner free; inside the
    // box, since neighbouring ports sit as close as its width.
    const double right = portSize.x - 1;
    // For a 40 x 60 port: right 39, bottom 56, apex at (31, 42), base from 23 to 39.
    const double bottom = portSize.y - 4;
    const double apexX = right - MARK_WIDTH / 2;
    wxGraphicsPath triangle = gc->CreatePath();
    triangle.MoveToPoint(apexX, bottom - MARK_HEIGHT);
    triangle.AddLineToPoint(right, bottom);
    triangle.AddLineToPoint(right - MARK_WIDTH, bottom);
    triangle.CloseSubpath();
    gc->SetPen(wxPen(BlackColour(), 1));
    gc->SetBrush(wxBrush(colour));
    gc->DrawPath(triangle);
    gc->SetPen(wxPen(BlackColour(), 2));
    // On the 40 x 60 example, the bar runs from y 47 to 51 and the dot from 53 to 54.
    gc->StrokeLine(apexX, bottom - MARK_HEIGHT + 5, apexX, bottom - 5);
    gc->StrokeLine(apexX, bottom - 3, apexX, bottom - 2);
}
