#include "app/RackPanel.h"

rkRackPanel::rkRackPanel(wxWindow* parent, wxWindowID id) : wxWindow(parent, id)
{
}

int rkRackPanel::CountVisibleDevices() const
{
    return 0;
}
