#pragma once
// Paints into a bitmap off screen and reads pixels back, for drawing tests.

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <functional>
#include <string>

class wxGraphicsContext;
class wxWindow;

// The background every off-screen picture starts from.
wxColour OffScreenBackground();

wxImage PaintOffScreen(wxSize size, const std::function<void(wxGraphicsContext*)>& paint);

// "r,g,b", so a failure prints the colour.
std::string Rgb(const wxColour& colour);
std::string PixelAt(const wxImage& image, wxPoint at);

// Pixels of exactly this colour inside the rectangle (bold text has some fully covered).
int CountPixels(const wxImage& image, const wxRect& rect, const wxColour& colour);
// Pixels inside the rectangle that differ from the background.
int CountDrawn(const wxImage& image, const wxRect& rect);
// Saves a picture beside the test binaries (whatever the working folder) to be looked
// at; the path, or an empty text on failure.
wxString SaveBesideTests(const wxImage& image, const wxString& fileName);
// The smallest rectangle holding every pixel that differs from the background.
wxRect DrawnBounds(const wxImage& image, const wxRect& within);
// What the screen shows of a top-level window, decorations left out.
wxImage Grab(wxWindow* window);
// Two windows side by side as the user sees them, for the README.
wxImage SideBySide(const wxImage& left, const wxImage& right);
// One window above the other: side by side, a page would shrink wide windows until no
// port number could be read.
wxImage Stacked(const wxImage& top, const wxImage& bottom);
