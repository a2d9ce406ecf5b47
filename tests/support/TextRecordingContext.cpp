/*
 * Records every text drawn through the wrapped context. Each DoDrawText is drawn by the target
 * first, then its origin is mapped through the target's transform to device pixels and handed to
 * Letters. Letters repaints the text alone on a white bitmap, finds the pixels darker than INKED,
 * and keeps their bounding box and a per-pixel mask. The font reaches Letters through two calls:
 * CreateFont remembers the wxFont and SetFont adopts it, so CreateFont has to come first.
 * LettersTouch then compares two recorded texts pixel by pixel over the overlap of their boxes.
 */
#include "support/TextRecordingContext.h"

#include <wx/dcmemory.h>

#include <cmath>
#include <memory>

namespace
{
// Keeps anti-aliased edges, and glyphs that overhang their advance, inside the bitmap. Letters
// subtracts it again when it places the box in device pixels.
constexpr int PAD = 4;               // room around the letters in the private painting
// Only the red channel is compared, which is enough because the private painting is black on
// white.
constexpr unsigned char INKED = 128;  // at least half covered by a letter
} // namespace

// Pixels outside the box are never ink. Inside it, the offset from the box corner indexes the
// row-by-row mask: with the box at (10,20) and width 5, pixel (12,21) reads index 1*5+2 = 7. An
// empty box contains no pixel, so its empty mask is never indexed.
bool rkDrawnText::Inks(wxPoint pixel) const
{
    if (!box.Contains(pixel))
        return false;
    return ink[static_cast<size_t>((pixel.y - box.y) * box.width + (pixel.x - box.x))];
}

// Only the overlap of the two boxes can hold a pixel inked by both. When the boxes don't meet, the
// intersection has zero size, so the loops don't run and the result is false.
bool LettersTouch(const rkDrawnText& a, const rkDrawnText& b)
{
    const wxRect both = a.box.Intersect(b.box);
    for (int y = both.GetTop(); y <= both.GetBottom(); ++y)
        for (int x = both.GetLeft(); x <= both.GetRight(); ++x)
            if (a.Inks({x, y}) && b.Inks({x, y}))
                return true;
    return false;
}

// The base shares the target's renderer. The base's m_width and m_height come from size rather
// than from the target.
rkTextRecordingContext::rkTextRecordingContext(wxGraphicsContext* target, wxSize size)
    : wxGraphicsContext(target->GetRenderer()), m_target(target)
{
    m_width = size.x;
    m_height = size.y;
}

// Letters needs the wxFont itself to paint on a second context, so the font is remembered here
// before the target makes the graphics font. The field is mutable because this override is const.
wxGraphicsFont rkTextRecordingContext::CreateFont(const wxFont& font,
                                                  const wxColour& colour) const
{
    m_createdFont = font;
    return m_target->CreateFont(font, colour);
}

// A graphics font that did not pass through CreateFont here is recorded as whatever font was
// created last. The base gets the font too, so that its state matches the target's.
void rkTextRecordingContext::SetFont(const wxGraphicsFont& font)
{
    // Fonts reach a context as wxGraphicsContext::SetFont(wxFont, colour) makes them.
    m_textFont = m_createdFont;
    wxGraphicsContext::SetFont(font);
    m_target->SetFont(font);
}

// The target draws first, so recording never changes what is painted. Empty text is drawn but not
// recorded. The position is in user space, so it is mapped through the target's current transform:
// after Translate(100, 50) and Scale(2, 2), the point (10, 5) becomes (120, 60).
void rkTextRecordingContext::DoDrawText(const wxString& text, wxDouble x, wxDouble y)
{
    m_target->DrawText(text, x, y);
    if (text.empty())
        return;
    const wxGraphicsMatrix matrix = m_target->GetTransform();
    wxDouble deviceX = x;
    wxDouble deviceY = y;
    matrix.TransformPoint(&deviceX, &deviceY);
    m_texts.push_back(Letters(text, {deviceX, deviceY}));
}

// Takes the transform's diagonal entries as the x and y scale. The text extent, which is in user
// units, is multiplied by them to size the private bitmap.
rkDrawnText rkTextRecordingContext::Letters(const wxString& text, wxPoint2DDouble at) const
{
    wxDouble scaleX = 1.0;
    wxDouble scaleY = 1.0;
    m_target->GetTransform().Get(&scaleX, nullptr, nullptr, &scaleY);
    wxDouble width = 0.0;
    wxDouble height = 0.0;
    m_target->GetTextExtent(text, &width, &height, nullptr, nullptr);
    // Flooring splits the device position into a whole pixel and a fraction. The fraction is
    // applied again in the private painting, so anti-aliasing falls on the same pixels: x 120.4
    // gives origin 120 and a translate of PAD + 0.4.
    const wxPoint origin(static_cast<int>(std::floor(at.m_x)),
                         static_cast<int>(std::floor(at.m_y)));
    // Adds PAD on each side, plus one pixel for the fraction. For example, an extent of 30 x 12 at
    // scale 2 gives 60 + 8 + 1 = 69 by 24 + 9 = 33 pixels.
    const wxSize size(static_cast<int>(std::ceil(width * scaleX)) + 2 * PAD + 1,
                      static_cast<int>(std::ceil(height * scaleY)) + 2 * PAD + 1);

    // The same text alone, black on white, at the same place within its pixel.
    wxBitmap bitmap(size, 24);
    {
        // The inner block destroys the graphics context and the memory DC before ConvertToImage,
        // so the painting is flushed into the bitmap and the bitmap is no longer selected.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> alone(wxGraphicsContext::Create(dc));
        alone->Translate(PAD + at.m_x - origin.x, PAD + at.m_y - origin.y);
        alone->Scale(scaleX, scaleY);
        // Passing a wxFont and colour makes the font through this new context, which is
        // independent of the target.
        alone->SetFont(m_textFont, *wxBLACK);
        alone->DrawText(text, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();

    // The first ink pixel becomes the box, and each later one widens it by union.
    wxRect letters;
    for (int py = 0; py < size.y; ++py)
        for (int px = 0; px < size.x; ++px)
            if (image.GetRed(px, py) < INKED)
                letters = letters.IsEmpty() ? wxRect(px, py, 1, 1)
                                            : letters.Union(wxRect(px, py, 1, 1));
    // Text whose painting leaves no pixel below the threshold keeps an empty box and an empty
    // mask, and Inks and LettersTouch treat such a record as touching nothing.
    rkDrawnText drawn{text, wxRect(), {}};
    if (letters.IsEmpty())
        return drawn;
    // Converts the box from bitmap pixels back to device pixels by undoing the PAD shift from
    // origin: letters at (5,6) with origin (120,60) land at (121,62).
    drawn.box = wxRect(origin.x - PAD + letters.x, origin.y - PAD + letters.y, letters.width,
                       letters.height);
    drawn.ink.resize(static_cast<size_t>(letters.width * letters.height));
    for (int py = 0; py < letters.height; ++py)
        for (int px = 0; px < letters.width; ++px)
            drawn.ink[static_cast<size_t>(py * letters.width + px)] =
                image.GetRed(letters.x + px, letters.y + py) < INKED;
    return drawn;
}
