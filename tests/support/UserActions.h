#pragma once
// A user at the real window: the pointer moves to a canvas control's on-screen
// position and clicks there, and keys are typed, through XTest (wxUIActionSimulator).
// The control must be visible in its panel (scrolled into view, not under a dialog
// unless it belongs to that dialog).

#include <wx/gdicmn.h>
#include <wx/uiaction.h>

class rkBaseCanvasPanel;
class rkCanvasControl;
class rkCanvasSegementedControl;

class UserActions
{
public:
    // The centre of the control in the panel's client pixels: dialogs sit in client
    // pixels, everything else in canvas units under the panel's scale and scroll.
    static wxPoint ClientPointOf(rkBaseCanvasPanel* panel, const rkCanvasControl* control);

    // Moves there, clicks, and lets the events arrive.
    void Click(rkBaseCanvasPanel* panel, const rkCanvasControl* control);
    void ClickAt(rkBaseCanvasPanel* panel, wxPoint client);
    // The middle of one segment.
    void ClickSegment(rkBaseCanvasPanel* panel, const rkCanvasSegementedControl* control,
                      int index);
    // Printable text, as typed on the keyboard.
    void Type(const wxString& text);
    // One key, e.g. WXK_BACK, WXK_RETURN, WXK_LEFT, with modifiers such as wxMOD_SHIFT.
    void Key(int keyCode, int modifiers = wxMOD_NONE);

private:
    wxUIActionSimulator m_input;
};
