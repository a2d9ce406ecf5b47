#pragma once
// The one-port desktop node. Its port is number 1 on the wire.

#include "devices/BaseNode.h"

class rkFinch : public rkBaseNode
{
public:
    explicit rkFinch(rkCanvasControl* parent);

    wxSize DrawFront(wxGraphicsContext* gc) override;
    wxSize DrawBack(wxGraphicsContext* gc) override;
    int DrawFrontLabel(wxGraphicsContext* gc) override;
};
