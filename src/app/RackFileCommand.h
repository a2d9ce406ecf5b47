#pragma once
// "Save rack..." and "Compare...": the native file dialogs around the rack file. A file
// that cannot be written or read says why in a message box; nothing of a refused file is
// used.

#include "settings/SavedRack.h"

#include <wx/string.h>

#include <optional>

class wxWindow;
class rkRackPanel;

// Names the devices still being read first, and goes on only if the user wants to.
void AskAndSaveRack(wxWindow* parent, rkRackPanel* rack);
// The saved rack the user chose, and the file's name for the window's title.
std::optional<SavedRack> AskAndReadRack(wxWindow* parent, wxString& fileName);
