/*
 * Draws a push button as a plate with its caption centred in m_size; an enabled plate is light
 * grey and a disabled one dark grey, and while pressed the plate turns black and the caption takes
 * the plate's colour.
 */
#include "common/Controls/CanvasButton.h"

#include "common/Colours.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

rkCanvasButton::rkCanvasButton(rkCanvasControl* parent, const wxPoint& position,
                               const wxSize& size, const wxString& caption)
    : rkCanvasControl(parent, position, size, caption), m_captionWidth(-1.0),
      m_captionHeight(0.0)
{
}

wxSize rkCanvasButton::Draw(wxGraphicsContext* gc)
{
    const wxColour plate = m_enabled ? LightGreyColour() : DarkGreyColour();
    const wxColour contrast = *wxBLACK;
    const bool pressed = m_mouseState == 2;
    gc->SetFont(ControlFont(), pressed ? plate : contrast);
    // Measured once with the control font, on the first draw; the size stays until m_captionWidth
    // is set back to -1.0.
    if (m_captionWidth == -1.0)
        gc->GetTextExtent(m_label, &m_captionWidth, &m_captionHeight);
    gc->SetPen(wxPen(plate, 1, wxPENSTYLE_SOLID));
    gc->SetBrush(wxBrush(pressed ? contrast : plate, wxBRUSHSTYLE_SOLID));
    gc->DrawRectangle(0, 0, m_size.x, m_size.y);
    // An 80 x 20 button with a 40 x 14 caption puts the text at (20, 4); the extra pixel moves it
    // down.
    gc->DrawText(m_label, (m_size.x - m_captionWidth) * 0.5,
                 (m_size.y - m_captionHeight) * 0.5 + 1.0);
    return m_size;
}
