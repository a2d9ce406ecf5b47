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
} // namespace

wxColour LightGreyColour()
{
    return wxColour(170, 170, 170, 255);
}

wxColour DarkGreyColour()
{
    return wxColour(70, 70, 70, 255);
}

wxColour BlackColour()
{
    return wxColour(0, 0, 0, 255);
}

wxColour ValidAddressColour()
{
    return wxColour(100, 160, 100, 255);
}

wxColour InvalidAddressColour()
{
    return wxColour(160, 100, 100, 255);
}

wxColour CaptionGreyColour()
{
    return wxColour(150, 150, 150, 255);
}

wxColour UniverseOutlineColour()
{
    return wxColour(0, 170, 255, 255);
}

wxColour CompareOutlineColour()
{
    return wxColour(230, 60, 230, 255);
}

wxColour ConflictColour()
{
    return wxColour(255, 170, 0, 255);
}

wxColour NoteColour()
{
    return wxColour(200, 200, 200, 255);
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
