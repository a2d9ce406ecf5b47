#pragma once
// The modular switch under the BrioNET name. No model code creates it.

#include "devices/Condor.h"

class bnCondor : public rkCondor
{
public:
    explicit bnCondor(rkCanvasControl* parent);

    void SetSwitchPortCount(int count) override;
};
