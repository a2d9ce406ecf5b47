#pragma once
// Common picture of the rack-mount devices: a one-unit front panel with rack ears over
// the back panel, each a 770 x 70 strip; models place their ports on either strip.

#include "devices/BaseNode.h"

class rkBaseNode19Inch : public rkBaseNode
{
public:
    static constexpr int WIDTH = 770;
    static constexpr int STRIP_HEIGHT = 70;
    static constexpr int BACK_STRIP_Y = 75;

    rkBaseNode19Inch(rkCanvasControl* parent, int dmxPortCount, int switchPortCount);

    wxSize DrawFront(wxGraphicsContext* gc) override;
    wxSize DrawBack(wxGraphicsContext* gc) override;
};
