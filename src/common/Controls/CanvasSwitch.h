#pragma once
// A two-state switch: a left half "On" and a right half "Off", the current state lit.
// Every press toggles it and bubbles on, so the owners read m_on.

#include "common/Controls/CanvasControl.h"

class rkCanvasSwitch : public rkCanvasControl
{
public:
    rkCanvasSwitch(rkCanvasControl* parent, bool on, const wxPoint& position,
                   const wxSize& size);

    wxSize Draw(wxGraphicsContext* gc) override;
    bool OnClick(rkCanvasControl* sender, wxPoint where) override;

    // The half that shows the given state; an odd width leaves the last column to
    // the outline.
    wxRect HalfRect(bool onHalf) const;

    double m_offWidth;  // "On" is measured into m_textWidth
    double m_captionHeight;
    bool m_on;

private:
    void DrawHalf(wxGraphicsContext* gc, bool onHalf, const wxColour& line);
};
