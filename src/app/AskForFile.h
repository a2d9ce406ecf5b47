#pragma once
// A native file dialog asked for one file.

#include <wx/filedlg.h>
#include <wx/filename.h>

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
