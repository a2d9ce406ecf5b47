#pragma once
// The eight-port switch without VLANs, speed settings or combo cages.

#include "devices/Plover.h"

class rkPetrel : public rkPlover
{
public:
    explicit rkPetrel(rkCanvasControl* parent);
};
