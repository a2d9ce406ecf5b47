#pragma once
// "Auto <label>", a switch and a button carrying the label: while the switch is on the
// button is disabled; switching off enables it for a manual run.

#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasSwitch.h"

class rkCanvasSwitchAndButton : public rkCanvasControl
{
public:
    rkCanvasSwitchAndButton(rkCanvasControl* parent, const wxPoint& position,
                            const wxSize& size, const wxString& label);

    // Places the children at the first paint, once the caption is measured.
    wxSize Draw(wxGraphicsContext* gc) override;
    bool OnClick(rkCanvasControl* sender, wxPoint where) override;

    rkCanvasSwitch* m_switch;  // children, owned through the list
    rkCanvasButton* m_button;

private:
    wxString Caption() const;
};
