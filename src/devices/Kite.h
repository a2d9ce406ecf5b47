#pragma once
// The four-port rack node with its ports on the back.

#include "devices/BadgeNode.h"

class rkKite : public rkBadgeNode
{
public:
    explicit rkKite(rkCanvasControl* parent);
};
