#include "app/ListenSetting.h"

#include "app/SettingsFileAccess.h"

namespace
{
const char* const KEY = "/Signal/ListenForDmx";
}

bool LoadListenForDmx(const wxString& path)
{
    return ReadSettingsForUpdate(path)->ReadBool(KEY, true);
}

wxString SaveListenForDmx(const wxString& path, bool listen)
{
    std::unique_ptr<wxFileConfig> config = ReadSettingsForUpdate(path);
    config->Write(KEY, listen);
    return WriteSettings(path, *config);
}
