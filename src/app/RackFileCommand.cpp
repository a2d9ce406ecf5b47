/*
 * Runs the "Save rack" and "Compare" file dialogs for the rack panel. Saving first names the
 * devices still being read and lets the user stop. It then asks for a path, adds a json extension
 * when none was typed, checks with MayWriteAfterEnding, and writes the live rack. Reading asks for
 * an existing file, then returns the parsed rack or shows the reason it was refused.
 */
#include "app/RackFileCommand.h"

#include "app/AskForFile.h"
#include "app/LiveRack.h"
#include "app/RackPanel.h"
#include "devices/BaseNode.h"
#include "settings/RackFile.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <utility>

namespace
{
const char* const WILDCARD = "Saved racks (*.json)|*.json|All files (*)|*";

// Only devices without a host are listed, so modules are never named. An empty list skips the
// question and returns true.
bool SaveDespiteUnread(wxWindow* parent, rkRackPanel* rack)
{
    wxArrayString reading;
    for (const rkBaseNode* node : rack->Nodes())
        if (!node->m_host && StillBeingRead(*node))
            reading.Add(node->NoticeName());
    if (reading.empty())
        return true;
    wxMessageDialog warning(parent,
                            "These devices are still being read; what they have not reported "
                            "yet is left out of the file:\n\n" +
                                wxJoin(reading, '\n') + "\n\nSave anyway?",
                            "Save rack", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    return warning.ShowModal() == wxID_YES;
}
}  // namespace

void AskAndSaveRack(wxWindow* parent, rkRackPanel* rack)
{
    if (!SaveDespiteUnread(parent, rack))
        return;
    wxFileDialog dialog(parent, "Save rack", wxEmptyString, "rack.json", WILDCARD,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    std::optional<wxFileName> file = AskForFile(dialog);
    if (!file)
        return;
    // The path exactly as typed is taken before any extension is added, so MayWriteAfterEnding
    // gets both the typed path and the final one.
    const wxString typed = file->GetFullPath();
    if (!file->HasExt())
        file->SetExt("json");
    if (!MayWriteAfterEnding(parent, "Save rack", typed, *file))
        return;
    // An empty string from SaveRackFile means the file was written. Any other string is the
    // message shown to the user.
    const std::string failure =
        SaveRackFile(file->GetFullPath().utf8_string(), LiveRack(rack->Nodes()));
    if (!failure.empty())
        wxMessageBox(wxString::FromUTF8(failure), "Save rack", wxOK | wxICON_ERROR, parent);
}

std::optional<SavedRack> AskAndReadRack(wxWindow* parent, wxString& fileName)
{
    wxFileDialog dialog(parent, "Compare with a saved rack", wxEmptyString, wxEmptyString, WILDCARD,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    const std::optional<wxFileName> file = AskForFile(dialog);
    if (!file)
        return std::nullopt;
    RackFileResult read = ReadRackFile(file->GetFullPath().utf8_string());
    if (!read.rack)
        wxMessageBox(wxString::FromUTF8(read.error), "Compare", wxOK | wxICON_ERROR, parent);
    // The file name is set even when the file was refused; in that case the returned rack is
    // empty.
    fileName = file->GetFullName();
    return std::move(read.rack);
}
