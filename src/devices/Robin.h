#pragma once
// The three-port desktop node in a wide black housing.

#include "devices/BaseNode.h"

class rkRobin : public rkBaseNode
{
public:
    explicit rkRobin(rkCanvasControl* parent);

    wxSize DrawFront(wxGraphicsContext* gc) override;
    wxSize DrawBack(wxGraphicsContext* gc) override;
};
