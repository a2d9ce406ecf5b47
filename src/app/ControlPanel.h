#pragma once
// The strip of global commands at the top of the main window.

#include "common/BaseCanvasPanel.h"

class rkControlPanel : public rkBaseCanvasPanel
{
public:
    rkControlPanel(wxWindow* parent, wxWindowID id);
    ~rkControlPanel() override;
};
