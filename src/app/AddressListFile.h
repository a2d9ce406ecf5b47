#pragma once
// Where the list of added device addresses is kept between runs: a wxFileConfig file in
// the user's XDG config folder ($XDG_CONFIG_HOME/patchdesk/patchdesk.conf, else
// ~/.config/...). One key per entry under [AddedDevices], in the list's order.
//
// A file that cannot be read changes nothing and is not written over by reading: Load
// says what is wrong, and only a Save (the user changed the list) replaces it.

#include "common/AddressRange.h"

#include <wx/string.h>

#include <vector>

class rkAddressListFile
{
public:
    explicit rkAddressListFile(const wxString& path);

    // The file in the user's config folder, by the XDG layout whatever the platform's
    // default is.
    static wxString UserFilePath();

    // The entries kept, or none when there is no file; an empty text when all went well,
    // else what is wrong (and then no entries).
    wxString Load(std::vector<AddressRange>& entries) const;
    // Replaces the file in one step (a temporary file renamed over it); an empty text
    // when all went well, else what is wrong.
    wxString Save(const std::vector<AddressRange>& entries) const;

    const wxString& Path() const { return m_path; }

private:
    wxString m_path;
};
