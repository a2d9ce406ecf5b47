#pragma once
// Marks the universe view draws over a port of the rack, in the port's own coordinates
// (the caller translates to the port's top-left corner). They set their own pen and brush.

#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxGraphicsContext;

// A frame just outside the port's box.
void DrawPortOutline(wxGraphicsContext* gc, wxSize portSize, const wxColour& colour);
// A small warning triangle at the port's lower right, beside the connector.
void DrawWarningMark(wxGraphicsContext* gc, wxSize portSize, const wxColour& colour);
