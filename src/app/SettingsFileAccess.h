#pragma once
// The settings file is shared: the added devices and the listening switch each keep a
// group in it. A writer reads what is there, changes its own group, and replaces the
// file in one step, so that no writer drops another's group.

#include <wx/fileconf.h>
#include <wx/string.h>

#include <memory>

// What the file holds, or an empty config when it is missing or cannot be read.
std::unique_ptr<wxFileConfig> ReadSettingsForUpdate(const wxString& path);
// Replaces the file (a temporary file renamed over it); an empty text when all went
// well, else what is wrong.
wxString WriteSettings(const wxString& path, wxFileConfig& config);
