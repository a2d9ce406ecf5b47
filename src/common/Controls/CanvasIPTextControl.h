#pragma once
// A text field for an IPv4 address: green while its text is a usable address, red
// otherwise, recomputed at every paint so it follows each key.

#include "common/Controls/CanvasTextControl.h"

class rkCanvasIPTextControl : public rkCanvasTextControl
{
public:
    rkCanvasIPTextControl(rkCanvasControl* parent, const wxString& text,
                          const wxPoint& position, const wxSize& size);

    wxSize Draw(wxGraphicsContext* gc) override;
};
