#pragma once
// A one-line text field, the one control that takes keyboard focus (a press on it).
// Printable characters are appended unless an ancestor's FilterChar answers 0; control
// characters (Enter, Escape...) are no text and are dropped before anyone is asked.
// Every change bubbles up as OnClick with the point (0,0). Owners read and write m_text
// directly.

#include "common/Controls/CanvasControl.h"

class rkCanvasTextControl : public rkCanvasControl
{
public:
    rkCanvasTextControl(rkCanvasControl* parent, const wxString& text, const wxPoint& position,
                        const wxSize& size);

    // Raises no notification.
    void AppendText(const wxString& text);
    wxSize Draw(wxGraphicsContext* gc) override;
    // keyCode is a Unicode character (the panel's CanvasKeyCode); 9 moves the focus to
    // the next sibling, 127 erases the last character.
    void OnChar(int keyCode) override;

    wxString m_text;
};
