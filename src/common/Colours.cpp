#include "common/Colours.h"

#include <gdk/gdk.h>

#include <map>
#include <tuple>

namespace
{
constexpr double TOOLKIT_DPI = 96.0;

// The toolkit draws every text this much larger than its points say: the desktop's text
// scaling (the screen resolution GDK reports over 96 dots per inch).
double DesktopTextScale()
{
    GdkScreen* screen = gdk_screen_get_default();
    const double resolution = screen ? gdk_screen_get_resolution(screen) : -1.0;
    return resolution > 0.0 ? resolution / TOOLKIT_DPI : 1.0;
}

// Made once per value and shared (colours are counted references): every control holds
// four, and a colour of its own each cost a thousand devices several megabytes. Kept
// until the process ends, after the toolkit, so never destroyed.
wxColour Shared(unsigned char red, unsigned char green, unsigned char blue)
{
    static auto* const made = new std::map<std::tuple<int, int, int>, wxColour>;
    wxColour& colour = (*made)[{red, green, blue}];
    if (!colour.IsOk())
        colour = wxColour(red, green, blue, 255);
    return colour;
}
} // namespace

wxColour LightGreyColour()
{
    return Shared(170, 170, 170);
}

wxColour DarkGreyColour()
{
    return Shared(70, 70, 70);
}

wxColour BlackColour()
{
    return Shared(0, 0, 0);
}

wxColour ValidAddressColour()
{
    return Shared(100, 160, 100);
}

wxColour InvalidAddressColour()
{
    return Shared(160, 100, 100);
}

wxColour CaptionGreyColour()
{
    return Shared(150, 150, 150);
}

wxColour UniverseOutlineColour()
{
    return Shared(0, 170, 255);
}

wxColour CompareOutlineColour()
{
    return Shared(230, 60, 230);
}

wxColour ConflictColour()
{
    return Shared(255, 170, 0);
}

wxColour NoteColour()
{
    return Shared(200, 200, 200);
}

wxColour FocusRingColour()
{
    return Shared(255, 255, 255);
}

wxFont CanvasFont(int points, wxFontWeight weight)
{
    // Made once per size, weight and text scaling and shared (fonts are counted
    // references): every port of every device asks for one when it is made and when it
    // is drawn. Kept until the process ends, after the toolkit, so never destroyed.
    static auto* const made = new std::map<std::tuple<int, int, double>, wxFont>;
    const double textScale = DesktopTextScale();
    wxFont& font = (*made)[{points, weight, textScale}];
    if (!font.IsOk())
    {
        // The toolkit turns points into pixels at 96 per inch times the desktop's text
        // scaling; the canvas wants one pixel per point, so its texts keep their places.
        constexpr double POINTS_PER_PIXEL = 72.0 / TOOLKIT_DPI;
        font = wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight);
        font.SetFractionalPointSize(points * POINTS_PER_PIXEL / textScale);
    }
    return font;
}

wxFont ControlFont()
{
    return CanvasFont(12);
}

wxColour SourceColour(int index)
{
    static const unsigned char hues[][3] = {
        {70, 130, 200}, {200, 110, 60}, {90, 170, 90}, {170, 90, 170}, {190, 170, 60}, {60, 170, 170}};
    const auto& hue = hues[static_cast<size_t>(index) % (sizeof(hues) / sizeof(hues[0]))];
    return wxColour(hue[0], hue[1], hue[2]);
}

wxColour SignalLiveColour()
{
    return wxColour(60, 200, 90);
}

wxColour SignalStaleColour()
{
    return wxColour(255, 170, 0);
}

wxColour SignalNoneColour()
{
    return wxColour(110, 110, 110);
}
