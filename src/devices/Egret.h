#pragma once
// The eight-port rack node with its ports on the back.

#include "devices/BaseNode19Inch.h"

class rkEgret : public rkBaseNode19Inch
{
public:
    explicit rkEgret(rkCanvasControl* parent);
};
