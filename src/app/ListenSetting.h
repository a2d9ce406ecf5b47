#pragma once
// What the program listens to, kept in the settings file under [Signal]: "Listen for
// DMX", on unless the file says off, so that a missing or unreadable file leaves it on;
// and the sACN universes the user added to watch, none unless the file names some.

#include <wx/string.h>

#include <set>

bool LoadListenForDmx(const wxString& path);
// An empty text when all went well, else what is wrong.
wxString SaveListenForDmx(const wxString& path, bool listen);

// A list that does not read as universe numbers adds none.
std::set<int> LoadAddedUniverses(const wxString& path);
wxString SaveAddedUniverses(const wxString& path, const std::set<int>& universes);
