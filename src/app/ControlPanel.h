#pragma once
// The strip of global commands at the top of the main window.

#include <wx/window.h>

class rkControlPanel : public wxWindow
{
public:
    rkControlPanel(wxWindow* parent, wxWindowID id);
};
