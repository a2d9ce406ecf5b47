/*
 * Picks the field's colour from whether ParseIPv4 gives a non-zero result, then lets the text
 * field draw with it.
 */
#include "common/Controls/CanvasIPTextControl.h"

#include "common/Colours.h"
#include "common/IPv4.h"

rkCanvasIPTextControl::rkCanvasIPTextControl(rkCanvasControl* parent, const wxString& text,
                                             const wxPoint& position, const wxSize& size)
    : rkCanvasTextControl(parent, text, position, size)
{
}

wxSize rkCanvasIPTextControl::Draw(wxGraphicsContext* gc)
{
    m_colour = ParseIPv4(m_text) != 0 ? ValidAddressColour() : InvalidAddressColour();
    return rkCanvasTextControl::Draw(gc);
}
