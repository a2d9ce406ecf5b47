#pragma once
// A push button: a plate with a centred caption. It does not act on a press itself; the
// owner hears it through OnClick bubbling and the panel's OnControlPressed.

#include "common/Controls/CanvasControl.h"

class rkCanvasButton : public rkCanvasControl
{
public:
    rkCanvasButton(rkCanvasControl* parent, const wxPoint& position, const wxSize& size,
                   const wxString& caption);

    wxSize Draw(wxGraphicsContext* gc) override;

    // Measured once; set back to -1.0 to re-centre a changed caption.
    double m_captionWidth;
    double m_captionHeight;
};
