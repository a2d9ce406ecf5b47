/*
 * Points XDG_CONFIG_HOME at a new temporary folder while the object lives, then restores the old
 * value and deletes the folder.
 */
#include "support/ScratchConfig.h"

#include "support/NetworkNamespace.h"

#include <cstdlib>

ScratchConfig::ScratchConfig()
{
    char folder[] = "/tmp/pd-config-XXXXXX";
    if (mkdtemp(folder))
        m_folder = folder;
    if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
    {
        m_previous = previous;
        m_hadPrevious = true;
    }
    setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
}

ScratchConfig::~ScratchConfig()
{
    // A variable that was unset is unset again rather than set to an empty value.
    if (m_hadPrevious)
        setenv("XDG_CONFIG_HOME", m_previous.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (!m_folder.empty())
        RunCommand("rm -rf '" + m_folder + "'");
}
