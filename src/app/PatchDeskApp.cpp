#include "app/PatchDeskApp.h"

#include "app/MainFrame.h"

#include <wx/image.h>

wxString MainWindowTitle()
{
    return wxString("Brio-NET PatchDesk ") + "1.16";
}

bool PatchDeskApp::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    wxImage::AddHandler(new wxPNGHandler);
    auto* frame = new rkMainFrame(MainWindowTitle());
    frame->Show(true);
    return true;
}
