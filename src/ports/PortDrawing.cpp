/*
 * Shared pieces of port pictures, each drawn at fixed offsets from the context's origin, which the
 * caller moves into place.
 */
#include "ports/PortDrawing.h"

#include "common/Colours.h"

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/pen.h>

void DrawRJ45Socket(wxGraphicsContext* gc, double left, bool housed, const wxColour& fill)
{
    if (housed)
    {
        gc->SetBrush(*wxBLACK_BRUSH);
        // The 36-wide circle runs from left+2 to left+38, centred in the 40-wide slot, as is the
        // 24-wide body from left+8 to left+32.
        gc->DrawEllipse(left + 2, 30, 36, 36);
    }
    gc->SetBrush(wxBrush(fill));
    gc->DrawRectangle(left + 8, 42, 24, 12);
    gc->DrawRectangle(left + 16, 54, 8, 4);  // the latch notch under the middle
}

void DrawSfpCage(wxGraphicsContext* gc, wxPoint offset, const wxColour& fill)
{
    gc->SetBrush(wxBrush(fill));
    gc->DrawRectangle(offset.x + 6, offset.y + 40, 28, 16);
}

void DrawInfoButton(wxGraphicsContext* gc, const wxColour& colour)
{
    gc->SetPen(wxPen(colour, 1));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    gc->SetFont(CanvasFont(18), colour);
    // Drawn at the origin, so the caller translates the context to the button's position first.
    gc->DrawText("i", 8, 3);
    gc->DrawEllipse(0, 0, 20, 20);
}
