#pragma once
// Common part of the Kite and the Osprey: the badge label, hidden until the first node
// status, and, as a module inside a modular switch, only the front strip.

#include "devices/BadgeLabel.h"
#include "devices/BaseNode19Inch.h"

struct rkModelLayout;

class rkBadgeNode : public rkBaseNode19Inch
{
public:
    rkBadgeNode(rkCanvasControl* parent, int dmxPortCount, const rkModelLayout& layout);

    wxSize Draw(wxGraphicsContext* gc) override;
    int DrawFrontLabel(wxGraphicsContext* gc) override;

    rkBadgeLabel m_badge;
};
