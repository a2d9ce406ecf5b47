#pragma once
// The desktop units' pictures: one rounded housing on the front strip and the same
// housing on the back strip, each with its caption beside it.

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/geometry.h>
#include <wx/pen.h>
#include <wx/string.h>

class wxGraphicsContext;
class rkBaseNode;

struct rkDesktopHousing
{
    wxRect2DDouble body;  // on the front strip
    wxPen pen;
    wxBrush brush;
    double captionX;
    wxPen windowPen = *wxBLACK_PEN;  // outline of the small units' status window
};

// The housing with "Front" beside it.
void DrawDesktopFront(wxGraphicsContext* gc, const rkDesktopHousing& housing,
                      const wxFont& captionFont);
// The housing on the back strip with "Back" beside it.
void DrawDesktopBack(wxGraphicsContext* gc, const rkDesktopHousing& housing,
                     const wxFont& captionFont);
// The small units: housing, caption, the status window and the node's own label.
void DrawSmallUnitFront(rkBaseNode& node, wxGraphicsContext* gc, const rkDesktopHousing& housing);
// "LinkRay" over the model name in 15-point bold.
void DrawTwoLineLabel(wxGraphicsContext* gc, const wxColour& colour, wxPoint at,
                      const wxString& name);

// The housing both small units share, in their own pen and brush.
rkDesktopHousing SmallUnitHousing(const wxPen& pen, const wxBrush& brush);
