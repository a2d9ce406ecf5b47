#pragma once
// Pieces that several device pictures share, drawn in the caller's coordinates with the
// pen the caller has set.

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxGraphicsContext;

// An RJ45 socket in a 40-wide slot starting at left, optionally in a black round housing.
void DrawRJ45Socket(wxGraphicsContext* gc, double left, bool housed, const wxColour& fill);
// An SFP cage in a 40-wide slot at offset.
void DrawSfpCage(wxGraphicsContext* gc, wxPoint offset, const wxColour& fill);
// The 20 x 20 circled "i" in one colour; sets its own pen, brush and font.
void DrawInfoButton(wxGraphicsContext* gc, const wxColour& colour);
