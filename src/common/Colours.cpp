#include "common/Colours.h"

#include <map>
#include <utility>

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

wxFont CanvasFont(int points, wxFontWeight weight)
{
    // Made once per size and weight and shared (fonts are counted references): every
    // port of every device asks for one when it is made and when it is drawn. Kept until
    // the process ends, after the toolkit, so never destroyed.
    static auto* const made = new std::map<std::pair<int, int>, wxFont>;
    wxFont& font = (*made)[{points, weight}];
    if (!font.IsOk())
    {
        // The toolkit turns points into pixels at 96 per inch; the canvas wants 72.
        constexpr double POINTS_PER_PIXEL = 72.0 / 96.0;
        font = wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight);
        font.SetFractionalPointSize(points * POINTS_PER_PIXEL);
    }
    return font;
}

wxFont ControlFont()
{
    return CanvasFont(12);
}
