#pragma once
// Where the list of added device addresses is kept between runs: a wxFileConfig file in
// the user's XDG config folder ($XDG_CONFIG_HOME/patchdesk/patchdesk.conf, else
// ~/.config/...). One key per entry under [AddedDevices] (Address1, Address2, ...), in the
// list's order; other keys and groups are not the list's and a save keeps them.
//
// A bad entry loses only itself: Load takes every good entry, copies the file as it was to
// BadCopyPath() and says what is wrong. Reading never writes over the file; only a Save
// (the user changed the list) replaces it.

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
    // else what is wrong, how many entries are used and where the copy of the file is.
    wxString Load(std::vector<AddressRange>& entries) const;
    // Replaces the file in one step (a temporary file renamed over it), keeping its other
    // keys; an empty text when all went well, else what is wrong.
    wxString Save(const std::vector<AddressRange>& entries) const;

    const wxString& Path() const { return m_path; }
    // Where Load keeps a copy of a file with a bad entry: beside it, ".bad" appended.
    wxString BadCopyPath() const;

private:
    wxString m_path;
};
