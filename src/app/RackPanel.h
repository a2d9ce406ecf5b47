#pragma once
// The rack view below the control strip.

#include <wx/window.h>

class rkRackPanel : public wxWindow
{
public:
    rkRackPanel(wxWindow* parent, wxWindowID id);

    // Devices neither hidden nor lost from view; the rack holds none yet.
    int CountVisibleDevices() const;
};
