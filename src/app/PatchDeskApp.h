#pragma once

#include <wx/app.h>

class PatchDeskApp : public wxApp
{
public:
    bool OnInit() override;
};

// "Brio-NET PatchDesk 1.16"
wxString MainWindowTitle();
