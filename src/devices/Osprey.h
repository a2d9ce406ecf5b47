#pragma once
// The eight-port rack node with its ports on the front; also the DMX module the modular
// switch creates inside itself.

#include "devices/BadgeNode.h"

class rkOsprey : public rkBadgeNode
{
public:
    explicit rkOsprey(rkCanvasControl* parent);
};
