/*
 * Reads and writes two values of the settings file. Each save first reads the whole file through
 * ReadSettingsForUpdate, so the other keys are written back as they were, and returns
 * WriteSettings's text as its problem.
 */
#include "app/ListenSetting.h"

#include "app/SettingsFileAccess.h"
#include "signal/UniverseNumbers.h"

namespace
{
const char* const LISTEN_KEY = "/Signal/ListenForDmx";
const char* const ADDED_KEY = "/Signal/AddedUniverses";
} // namespace

bool LoadListenForDmx(const wxString& path)
{
    // The default of true applies when the key is absent.
    return ReadSettingsForUpdate(path)->ReadBool(LISTEN_KEY, true);
}

wxString SaveListenForDmx(const wxString& path, bool listen)
{
    std::unique_ptr<wxFileConfig> config = ReadSettingsForUpdate(path);
    config->Write(LISTEN_KEY, listen);
    return WriteSettings(path, *config);
}

std::set<int> LoadAddedUniverses(const wxString& path)
{
    const wxString text = ReadSettingsForUpdate(path)->Read(ADDED_KEY, wxString());
    std::string problem;
    // The parse problem is dropped: a list that does not parse gives an empty set, as does a
    // missing key.
    return ParseUniverseNumbers(text.utf8_string(), problem).value_or(std::set<int>());
}

wxString SaveAddedUniverses(const wxString& path, const std::set<int>& universes)
{
    std::unique_ptr<wxFileConfig> config = ReadSettingsForUpdate(path);
    config->Write(ADDED_KEY, wxString::FromUTF8(UniverseNumbersText(universes)));
    return WriteSettings(path, *config);
}
