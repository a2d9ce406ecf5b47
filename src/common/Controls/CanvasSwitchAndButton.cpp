/*
 * Combines a caption, a switch and a button. The switch's press reaches OnClick, which enables the
 * button only while the switch is off.
 */
#include "common/Controls/CanvasSwitchAndButton.h"

#include "common/Colours.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

rkCanvasSwitchAndButton::rkCanvasSwitchAndButton(rkCanvasControl* parent,
                                                 const wxPoint& position, const wxSize& size,
                                                 const wxString& label)
    : rkCanvasControl(parent, position, size, label),
      m_switch(new rkCanvasSwitch(this, true, wxPoint(0, 0), wxSize(60, 20))),
      m_button(new rkCanvasButton(this, wxPoint(0, 0), wxSize(60, 20), label))
{
    // The switch starts on, so the button starts disabled.
    m_button->SetEnabled(false);
    AddChild(m_switch);
    AddChild(m_button);
}

wxSize rkCanvasSwitchAndButton::Draw(wxGraphicsContext* gc)
{
    gc->SetFont(ControlFont(), CaptionGreyColour());
    if (m_textWidth == -1.0)
    {
        gc->GetTextExtent(Caption(), &m_textWidth, &m_textHeight);
        // Placed once, while m_textWidth is still -1: the switch 10 scaled units after the caption
        // and the button 80 after it.
        m_switch->SetPosition(wxPoint(int(m_textWidth + 10 * m_scale), 0));
        m_button->SetPosition(wxPoint(int(m_textWidth + 80 * m_scale), 0));
    }
    gc->DrawText(Caption(), 0, 4.0);
    // The size is recomputed on every paint from the caption and both children.
    SetSize(wxSize(int(m_textWidth + m_switch->m_size.x + m_button->m_size.x + 20 * m_scale),
                   int(20 * m_scale)));
    return m_size;
}

bool rkCanvasSwitchAndButton::OnClick(rkCanvasControl* sender, wxPoint)
{
    // Only the switch's toggle is swallowed; a button press returns false and bubbles on to the
    // owner.
    if (sender != m_switch)
        return false;
    m_button->SetEnabled(!m_switch->m_on);
    return true;
}

wxString rkCanvasSwitchAndButton::Caption() const
{
    return "Auto " + m_label;
}
