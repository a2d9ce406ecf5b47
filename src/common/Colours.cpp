#include "common/Colours.h"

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

wxFont ControlFont()
{
    return wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false,
                  wxEmptyString, wxFONTENCODING_DEFAULT);
}
