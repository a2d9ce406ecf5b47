/*
 * Reads the shared settings file into a config for read-modify-write, and writes the config back
 * through an atomic replace. Failures come back as short reasons rather than log messages.
 */
#include "app/SettingsFileAccess.h"

#include "settings/AtomicFile.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>

std::unique_ptr<wxFileConfig> ReadSettingsForUpdate(const wxString& path)
{
    // A file that cannot be read is written anew; the reader of each group reports it.
    wxLogNull quiet;
    if (wxFileName::FileExists(path))
    {
        wxFileInputStream file(path);
        if (file.IsOk())
            return std::make_unique<wxFileConfig>(file);
    }
    // An empty stream gives an empty config, so callers always get a config to fill.
    wxStringInputStream empty(wxString{});
    return std::make_unique<wxFileConfig>(empty);
}

wxString WriteSettings(const wxString& path, wxFileConfig& config)
{
    if (!wxFileName::Mkdir(wxPathOnly(path), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return "its folder cannot be made.";
    wxMemoryOutputStream text;
    if (!config.Save(text))
        return "it cannot be written.";
    // The config is saved to memory first, so that its whole text reaches WriteFileAtomically in
    // one piece.
    std::string bytes(size_t(text.GetLength()), '\0');
    text.CopyTo(bytes.data(), bytes.size());
    return wxString::FromUTF8(WriteFileAtomically(path.utf8_string(), bytes));
}
