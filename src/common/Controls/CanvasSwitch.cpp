/*
 * Draws a switch of two halves and toggles it on each press; the captions are measured at paint
 * and reused for centring.
 */
#include "common/Controls/CanvasSwitch.h"

#include "common/Colours.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

rkCanvasSwitch::rkCanvasSwitch(rkCanvasControl* parent, bool on, const wxPoint& position,
                               const wxSize& size)
    : rkCanvasControl(parent, position, size, wxEmptyString), m_offWidth(-1.0),
      m_captionHeight(0.0), m_on(on)
{
}

wxSize rkCanvasSwitch::Draw(wxGraphicsContext* gc)
{
    const wxColour line = m_mouseState == 1 ? m_hoverColour : m_colour;
    gc->SetFont(ControlFont(), *wxBLACK);
    // Measures only while a width is still -1; "On" goes into m_textWidth and "Off" into
    // m_offWidth, both sharing one height.
    if (m_textWidth == -1.0 || m_offWidth == -1.0)
    {
        gc->GetTextExtent("On", &m_textWidth, &m_captionHeight);
        gc->GetTextExtent("Off", &m_offWidth, &m_captionHeight);
    }
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    gc->SetPen(wxPen(line, 1, wxPENSTYLE_SOLID));
    gc->DrawRectangle(0, 0, m_size.x, m_size.y);
    DrawHalf(gc, true, line);
    DrawHalf(gc, false, line);
    return m_size;
}

bool rkCanvasSwitch::OnClick(rkCanvasControl*, wxPoint)
{
    m_on = !m_on;
    // False lets the press bubble on to owners that read m_on.
    return false;
}

wxRect rkCanvasSwitch::HalfRect(bool onHalf) const
{
    // Width 61 gives halves of 30 at 0 and at 30, leaving column 60 to the outline.
    const int half = m_size.x / 2;
    return wxRect(onHalf ? 0 : half, 0, half, m_size.y);
}

void rkCanvasSwitch::DrawHalf(wxGraphicsContext* gc, bool onHalf, const wxColour& line)
{
    const wxRect rect = HalfRect(onHalf);
    const bool lit = onHalf == m_on;
    const double captionWidth = onHalf ? m_textWidth : m_offWidth;
    // The lit half is filled with the line colour under a black caption; the other is black under
    // a line-coloured caption.
    gc->SetBrush(wxBrush(lit ? line : *wxBLACK, wxBRUSHSTYLE_SOLID));
    gc->DrawRectangle(rect.x, rect.y, rect.width, rect.height);
    gc->SetFont(ControlFont(), lit ? *wxBLACK : line);
    gc->DrawText(onHalf ? "On" : "Off", rect.x + (rect.width - captionWidth) * 0.5,
                 (rect.height - m_captionHeight) * 0.5 + 1.0);
}
