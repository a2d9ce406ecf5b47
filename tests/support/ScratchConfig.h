#pragma once
// A fresh, empty XDG config folder for as long as the object lives: the program keeps
// its settings there instead of in the user's own. The folder before is set back after.

#include <string>

class ScratchConfig
{
public:
    ScratchConfig();
    ~ScratchConfig();
    ScratchConfig(const ScratchConfig&) = delete;
    ScratchConfig& operator=(const ScratchConfig&) = delete;

    const std::string& Folder() const { return m_folder; }
    // The program's settings file in it.
    std::string SettingsFile() const { return m_folder + "/patchdesk/patchdesk.conf"; }

private:
    std::string m_folder;
    std::string m_previous;
    bool m_hadPrevious = false;
};
