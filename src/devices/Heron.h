#pragma once
// The six-port rack node with its ports on the front.

#include "devices/BaseNode19Inch.h"

class rkHeron : public rkBaseNode19Inch
{
public:
    explicit rkHeron(rkCanvasControl* parent);

    int DrawFrontLabel(wxGraphicsContext* gc) override;
};
