#include "app/ControlPanel.h"

#include "app/Globals.h"
#include "common/Controls/CanvasControl.h"

rkControlPanel::rkControlPanel(wxWindow* parent, wxWindowID id)
    : rkBaseCanvasPanel(parent, id, "Control")
{
    m_root = new rkCanvasControl(nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString);
    SetMinSize(wxSize(static_cast<int>(800 * g_uiScale), static_cast<int>(60 * g_uiScale)));
}

rkControlPanel::~rkControlPanel()
{
    delete m_root;
}
