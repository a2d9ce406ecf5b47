#pragma once
// The two-port desktop node in a light grey housing.

#include "devices/BaseNode.h"

class rkTern : public rkBaseNode
{
public:
    explicit rkTern(rkCanvasControl* parent);

    wxSize DrawFront(wxGraphicsContext* gc) override;
    wxSize DrawBack(wxGraphicsContext* gc) override;
    int DrawFrontLabel(wxGraphicsContext* gc) override;
};
