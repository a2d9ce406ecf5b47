/*
 * Opens the real main window at once and, at the end, destroys it and runs the event loop until wx
 * has deleted it; Nodes and StatusLine read its rack and its status bar.
 */
#include "support/OwnMainFrame.h"

#include "app/MainFrame.h"
#include "support/EventLoop.h"
#include "support/RackNodes.h"

#include <wx/statusbr.h>

OwnMainFrame::OwnMainFrame() : frame(new rkMainFrame("PatchDesk under test"))
{
    frame->Show(true);
}

// A frame already gone is skipped. Destroy only schedules the deletion, so the loop runs until the
// frame leaves wxTopLevelWindows, at most 3000 ms; watched is only compared, never used after
// Destroy.
OwnMainFrame::~OwnMainFrame()
{
    if (!wxTopLevelWindows.Find(frame))
        return;
    const wxWindow* watched = frame;
    frame->Destroy();
    RunLoopUntil([watched] { return !wxTopLevelWindows.Find(watched); }, 3000);
}

std::vector<rkBaseNode*> OwnMainFrame::Nodes()
{
    return RackNodes(frame->GetRackPanel());
}

wxString OwnMainFrame::StatusLine()
{
    return frame->GetStatusBar()->GetStatusText(0);
}
