#include "app/ControlPanel.h"

#include "app/Globals.h"

rkControlPanel::rkControlPanel(wxWindow* parent, wxWindowID id) : wxWindow(parent, id)
{
    SetMinSize(wxSize(static_cast<int>(800 * g_uiScale), static_cast<int>(60 * g_uiScale)));
}
