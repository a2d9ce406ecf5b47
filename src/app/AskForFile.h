#pragma once
// A native file dialog asked for one file.

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <optional>

// Shows the dialog: the file it was answered with, or nothing when it was cancelled or
// the answer names no file.
inline std::optional<wxFileName> AskForFile(wxFileDialog& dialog)
{
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    // GTK's chooser tells the path only once it was on screen; a dialog answered without
    // showing it (wxTEST_DIALOG) keeps the path it was given in the toolkit's own record.
    const wxString chosen = dialog.GetPath();
    wxFileName file(chosen.empty() ? dialog.wxFileDialogBase::GetPath() : chosen);
    if (!file.HasName())
        return std::nullopt;
    return file;
}

// Whether the file a save dialog was answered with may be written once the program gave it
// its ending: the dialog's own overwrite check saw only the name typed, so an ending added
// after it ("show" written as "show.json") must not replace a file unasked.
inline bool MayWriteAfterEnding(wxWindow* parent, const wxString& title, const wxString& typed,
                                const wxFileName& file)
{
    if (file.GetFullPath() == typed || !file.FileExists())
        return true;
    wxMessageDialog ask(parent,
                        "A file named \"" + file.GetFullName() + "\" already exists in " +
                            file.GetPath() + ".\n\nReplace it?",
                        title, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    return ask.ShowModal() == wxID_YES;
}
