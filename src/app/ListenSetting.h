#pragma once
// "Listen for DMX", kept in the settings file under [Signal]: on unless the file says
// off, so that a missing or unreadable file leaves it on.

#include <wx/string.h>

bool LoadListenForDmx(const wxString& path);
// An empty text when all went well, else what is wrong.
wxString SaveListenForDmx(const wxString& path, bool listen);
