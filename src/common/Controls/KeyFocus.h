#pragma once
// What the keyboard's focus ring may rest on, in which order, and how it looks.
//
// The ring rests on leaves a click could reach: shown, enabled (with every ancestor),
// and taking a click at their centre. Positions are compared in the coordinates of the
// tree's root, which for a dialog's controls include the dialog's own place.

#include <wx/gdicmn.h>

#include <vector>

class rkCanvasControl;
class wxGraphicsContext;

// The group's leaves that take the ring, top row first, each row left to right; the
// group itself when it is such a leaf.
std::vector<rkCanvasControl*> FocusLeaves(rkCanvasControl* group);
// The leaf the arrow (dx, dy, one of them ±1) reaches from the given one: the closest
// whose centre lies that way, a step across the arrow counting double; null when none.
rkCanvasControl* NearestToward(const std::vector<rkCanvasControl*>& leaves,
                               const rkCanvasControl* from, int dx, int dy);
// The direction of an arrow key, (0, 0) for any other key.
wxPoint ArrowDirection(int keyCode);
// The entry after (or before) the given one, wrapping; the first (or last) when the given
// one is not there; null for none.
rkCanvasControl* StepThrough(const std::vector<rkCanvasControl*>& order,
                             const rkCanvasControl* from, bool forward);
// The ring around a box of the given size at the origin, in the context's units.
void DrawFocusRing(wxGraphicsContext* gc, wxSize size);
