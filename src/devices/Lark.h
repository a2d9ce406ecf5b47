#pragma once
// The ten-port rack node; its last two ports only receive DMX.

#include "devices/BaseNode19Inch.h"

class rkLark : public rkBaseNode19Inch
{
public:
    explicit rkLark(rkCanvasControl* parent);
};
