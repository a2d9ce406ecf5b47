/*
 * Supports pixel checks in drawing tests. PaintOffScreen draws through a graphics context onto a
 * bitmap filled with OffScreenBackground, and the counting and bounds helpers treat any pixel not
 * of that colour as drawn. Pixels are compared as "r,g,b" text from Rgb, and every scan is clipped
 * to the image. Grab copies a window's area from the screen, SaveBesideTests writes a PNG next to
 * the test binary, and SideBySide and Stacked join two images on a dark grey fill.
 */
#include "support/OffScreen.h"

#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/window.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <memory>

wxColour OffScreenBackground()
{
    return wxColour(30, 30, 60);
}

wxImage PaintOffScreen(wxSize size, const std::function<void(wxGraphicsContext*)>& paint)
{
    // A 24-bit depth keeps comparisons to red, green and blue alone.
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        // The background is filled before painting, so untouched pixels keep OffScreenBackground
        // exactly.
        dc.SetBackground(wxBrush(OffScreenBackground()));
        dc.Clear();
        // The context must be gone before the DC lets go of the bitmap.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        paint(gc.get());
    }
    return bitmap.ConvertToImage();
}

std::string Rgb(const wxColour& colour)
{
    return wxString::Format("%d,%d,%d", colour.Red(), colour.Green(), colour.Blue()).ToStdString();
}

std::string PixelAt(const wxImage& image, wxPoint at)
{
    return Rgb(wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y),
                        image.GetBlue(at.x, at.y)));
}

namespace
{
template <typename Visit>
void ForEachPixel(const wxImage& image, const wxRect& rect, Visit visit)
{
    // Clipping keeps every read inside the image, and a rect wholly outside visits nothing.
    const wxRect inside = rect.Intersect(wxRect(image.GetSize()));
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x)
            visit(wxPoint(x, y), PixelAt(image, wxPoint(x, y)));
}
} // namespace

int CountPixels(const wxImage& image, const wxRect& rect, const wxColour& colour)
{
    int count = 0;
    const std::string wanted = Rgb(colour);
    ForEachPixel(image, rect, [&](wxPoint, const std::string& pixel) { count += pixel == wanted; });
    return count;
}

int CountDrawn(const wxImage& image, const wxRect& rect)
{
    // The area comes from rect's own size, so the count is exact only for a rect inside the image:
    // 10 by 10 with 30 background pixels gives 70.
    return rect.GetWidth() * rect.GetHeight() - CountPixels(image, rect, OffScreenBackground());
}

wxRect DrawnBounds(const wxImage& image, const wxRect& within)
{
    // Starts empty; the first drawn pixel seeds it and each later one is joined in, so an
    // all-background area returns an empty rect.
    wxRect bounds;
    const std::string background = Rgb(OffScreenBackground());
    ForEachPixel(image, within, [&](wxPoint at, const std::string& pixel) {
        if (pixel == background)
            return;
        bounds = bounds.IsEmpty() ? wxRect(at, wxSize(1, 1)) : bounds.Union(wxRect(at, wxSize(1, 1)));
    });
    return bounds;
}

wxString SaveBesideTests(const wxImage& image, const wxString& fileName)
{
    // The PNG handler is added only when absent, so repeated saves never register it twice.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const wxString path = wxPathOnly(wxStandardPaths::Get().GetExecutablePath()) + "/" + fileName;
    // An empty path means the save failed.
    return image.SaveFile(path, wxBITMAP_TYPE_PNG) ? path : wxString();
}

wxImage Grab(wxWindow* window)
{
    const wxRect area = window->GetScreenRect();
    wxBitmap bitmap(area.GetSize(), 24);
    {
        wxMemoryDC memory(bitmap);
        wxScreenDC screen;
        // The pixels come from the screen, so whatever covers the window's area at that moment is
        // what is grabbed.
        memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    }
    return bitmap.ConvertToImage();
}

wxImage SideBySide(const wxImage& left, const wxImage& right)
{
    wxImage both(left.GetWidth() + right.GetWidth(), std::max(left.GetHeight(), right.GetHeight()));
    // The fill comes first, so the part the shorter image leaves uncovered shows as 40,40,40.
    both.SetRGB(wxRect(both.GetSize()), 40, 40, 40);
    both.Paste(left, 0, 0);
    both.Paste(right, left.GetWidth(), 0);
    return both;
}

wxImage Stacked(const wxImage& top, const wxImage& bottom)
{
    wxImage both(std::max(top.GetWidth(), bottom.GetWidth()), top.GetHeight() + bottom.GetHeight());
    both.SetRGB(wxRect(both.GetSize()), 40, 40, 40);
    both.Paste(top, 0, 0);
    both.Paste(bottom, 0, top.GetHeight());
    return both;
}
