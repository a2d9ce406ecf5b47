#include "common/CanvasText.h"

#include <wx/graphics.h>

#include <algorithm>

namespace
{
constexpr double SMALLEST_SHARE = 0.7;
constexpr double SHARE_STEP = 0.05;

double Width(wxGraphicsContext* gc, const wxString& text)
{
    double width = 0.0;
    double height = 0.0;
    gc->GetTextExtent(text, &width, &height);
    return width;
}

// Distance from the top of a line of the context's font to its baseline.
double Ascent(wxGraphicsContext* gc)
{
    double width = 0.0;
    double height = 0.0;
    double descent = 0.0;
    gc->GetTextExtent("M", &width, &height, &descent);
    return height - descent;
}

// The longest start of the text that fits with an ellipsis after it, cut between words
// unless that would drop more than half of what fits.
wxString Shortened(wxGraphicsContext* gc, const wxString& text, double room)
{
    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    wxString byLetter = ellipsis;
    size_t fitting = 0;
    for (size_t keep = text.length(); keep-- > 0 && 2 * keep >= fitting;)
    {
        wxString start = text.Left(keep);
        const wxString candidate = start.Trim() + ellipsis;
        if (Width(gc, candidate) > room)
            continue;
        if (fitting == 0)
        {
            fitting = keep;
            byLetter = candidate;
        }
        if (text[keep] == ' ')
            return candidate;
    }
    return byLetter;
}
} // namespace

rkFittedText FitText(wxGraphicsContext* gc, const wxString& text, const wxFont& font,
                     const wxColour& colour, double room)
{
    gc->SetFont(font, colour);
    rkFittedText fitted{text, font, Width(gc, text), 0.0};
    if (fitted.width <= room)
        return fitted;
    const double fullAscent = Ascent(gc);
    // Widths grow about in proportion to the size, so the first guess is near.
    double share = std::max(SMALLEST_SHARE, room / fitted.width);
    for (;;)
    {
        fitted.font = font.Scaled(static_cast<float>(share));
        gc->SetFont(fitted.font, colour);
        fitted.width = Width(gc, text);
        if (fitted.width <= room || share <= SMALLEST_SHARE)
            break;
        share = std::max(SMALLEST_SHARE, share - SHARE_STEP);
    }
    if (fitted.width > room)
    {
        fitted.text = Shortened(gc, text, room);
        fitted.width = Width(gc, fitted.text);
    }
    fitted.baselineShift = fullAscent - Ascent(gc);
    return fitted;
}

void DrawTextIn(wxGraphicsContext* gc, const wxString& text, const wxFont& font,
                const wxColour& colour, double x, double y, double room)
{
    const rkFittedText fitted = FitText(gc, text, font, colour, room);
    gc->DrawText(fitted.text, x, y + fitted.baselineShift);
}

void DrawTextCentred(wxGraphicsContext* gc, const wxString& text, const wxFont& font,
                     const wxColour& colour, double left, double room, double y)
{
    const rkFittedText fitted = FitText(gc, text, font, colour, room);
    gc->DrawText(fitted.text, left + (room - fitted.width) / 2.0, y + fitted.baselineShift);
}
