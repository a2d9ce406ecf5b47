#pragma once
// Where a window that works beside the rack first appears.

class wxWindow;

// At the right of the main window, over its right edge where the screen ends first.
void PlaceBeside(wxWindow* window, wxWindow* mainWindow);
