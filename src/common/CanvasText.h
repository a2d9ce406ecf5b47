#pragma once
// One line of canvas text made to fit the room its picture leaves it, so no text runs
// into another: drawn at its font's size when it fits, otherwise smaller (down to 70 % of
// that size), otherwise at 70 % and cut short with an ellipsis. Rooms and positions are
// canvas units in the context's current coordinates; every function leaves the context
// set to the font it drew with.

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

class wxGraphicsContext;

struct rkFittedText
{
    wxString text;
    wxFont font;
    double width;
    double baselineShift;  // moves a smaller text down onto the full-size text's baseline
};

rkFittedText FitText(wxGraphicsContext* gc, const wxString& text, const wxFont& font,
                     const wxColour& colour, double room);

// Left edge at x; y is the top of the text at its full size.
void DrawTextIn(wxGraphicsContext* gc, const wxString& text, const wxFont& font,
                const wxColour& colour, double x, double y, double room);
// Centred in the room that starts at left.
void DrawTextCentred(wxGraphicsContext* gc, const wxString& text, const wxFont& font,
                     const wxColour& colour, double left, double room, double y);
