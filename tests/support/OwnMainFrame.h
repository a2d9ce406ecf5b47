#pragma once
// The real main window on whatever links the test made (unlike LabFrame, which makes its
// own), shown at once and closed at the end.

#include <wx/string.h>

#include <vector>

class rkBaseNode;
class rkMainFrame;

class OwnMainFrame
{
public:
    OwnMainFrame();
    ~OwnMainFrame();
    OwnMainFrame(const OwnMainFrame&) = delete;
    OwnMainFrame& operator=(const OwnMainFrame&) = delete;

    std::vector<rkBaseNode*> Nodes();
    wxString StatusLine();

    rkMainFrame* frame;
};
