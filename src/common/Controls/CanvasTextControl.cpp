/*
 * Keeps a one-line text field's string and paints it as a filled box, bordered in white two pixels
 * wide while focused. OnChar sorts each key: Tab hands the focus on through the parent, while DEL
 * and printable characters edit m_text only after FilterChar lets them through. Every edit then
 * notifies the parents and repaints.
 */
#include "common/Controls/CanvasTextControl.h"

#include "common/Colours.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace
{
const int TabKey = 9;
const int EraseKey = 127;

// Not a control character (C0, DEL, C1) and a character at all.
bool IsPrintable(int keyCode)
{
    // For example, 0x0A and 0x85 count as control characters and are dropped, while 0xE9 passes.
    const bool control = keyCode < 0x20 || (keyCode >= 0x7F && keyCode <= 0x9F);
    const bool surrogate = keyCode >= 0xD800 && keyCode <= 0xDFFF;
    return !control && !surrogate && keyCode <= 0x10FFFF;
}
} // namespace

rkCanvasTextControl::rkCanvasTextControl(rkCanvasControl* parent, const wxString& text,
                                         const wxPoint& position, const wxSize& size)
    : rkCanvasControl(parent, position, size, wxEmptyString), m_text(text)
{
    m_focusable = true;
}

void rkCanvasTextControl::AppendText(const wxString& text)
{
    m_text += text;
    Refresh();
}

wxSize rkCanvasTextControl::Draw(wxGraphicsContext* gc)
{
    const wxColour fill = m_enabled ? m_colour : m_disabledColour;
    gc->SetFont(ControlFont(), m_enabled ? *wxBLACK : m_textColour);
    gc->SetBrush(wxBrush(fill, wxBRUSHSTYLE_SOLID));
    gc->SetPen(m_focused ? wxPen(*wxWHITE, 2, wxPENSTYLE_SOLID)
                         : wxPen(fill, 1, wxPENSTYLE_SOLID));
    gc->DrawRectangle(0, 0, m_size.x, m_size.y);
    gc->DrawText(m_text, 3.0, 5.0);
    return m_size;
}

void rkCanvasTextControl::OnChar(int keyCode)
{
    if (keyCode == 0)
        return;
    if (keyCode == TabKey)
    {
        if (m_parent)
            FocusNext(m_parent, this);
        return;
    }
    // DEL is itself a control character, so it has to be let past the printable test by name.
    if (keyCode != EraseKey && !IsPrintable(keyCode))
        return;
    // Erasing also goes through the filter, so FilterChar can refuse a DEL as well.
    if (FilterChar(keyCode) == 0)
        return;
    if (keyCode == EraseKey)
    {
        if (!m_text.empty())
            m_text.RemoveLast();
    }
    else
        m_text += wxUniChar(keyCode);
    NotifyParents(wxPoint(0, 0));
    Refresh();
}
