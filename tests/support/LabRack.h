#pragma once
// The rack of the lab's main window as an end-to-end test looks at it: a device by its
// address, the end of every read-back, a control scrolled into view, and the picture.

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <cstddef>
#include <vector>

class rkBaseNode;
class rkCanvasControl;
class rkBaseCanvasPanel;
class rkRackPanel;

// The stand-alone device (not a module) at the dotted address, or null.
rkBaseNode* LabNodeAt(rkRackPanel* rack, const char* address);
// Exactly this many stand-alone devices, each alive with its read-back done.
bool LabAllReadBack(rkRackPanel* rack, size_t devices);
// Scrolls the rack so that the control's top sits near the top of the window.
void ScrollIntoView(rkRackPanel* rack, const rkCanvasControl* control);
// Where the control appears in the rack's window, in client pixels.
wxRect ClientRectOf(rkRackPanel* rack, const rkCanvasControl* control);
// The rack painted as the window shows it (an open dialog on top), client-sized.
wxImage PaintRackWindow(rkRackPanel* rack);
// Any canvas window painted whole off screen, as a full repaint of it draws it.
wxImage PaintWindow(rkBaseCanvasPanel* panel);
// The texts the device's picture shows, in the order they are drawn.
std::vector<wxString> DrawnTexts(rkBaseNode* node);
// Pixels of a clearly red colour (held changes are drawn in wxRED).
int CountRed(const wxImage& image, const wxRect& within);
