/*
 * Puts the window level with the main window's top, just past its right edge, pulled left so it
 * ends at the screen's edge, but never past the screen's left edge.
 */
#include "app/WindowPlacement.h"

#include <wx/display.h>
#include <wx/window.h>

#include <algorithm>

void PlaceBeside(wxWindow* window, wxWindow* mainWindow)
{
    const wxRect main = mainWindow->GetScreenRect();
    const wxRect screen = wxDisplay(mainWindow).GetClientArea();
    const int x = std::min(main.GetRight() + 1, screen.GetRight() + 1 - window->GetSize().x);
    window->SetPosition(wxPoint(std::max(screen.GetLeft(), x), main.GetTop()));
}
