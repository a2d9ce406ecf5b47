/*
 * Asks for a report file and settles its format from the typed extension, or else from the
 * dialog's chosen type. It then snapshots the rack, builds the universe map and writes the report,
 * showing any failure in an error box.
 */
#include "app/ReportCommand.h"

#include "app/AskForFile.h"
#include "app/RackPanel.h"
#include "app/RackSnapshot.h"
#include "universes/ReportFile.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace
{
// In the order of the dialog's wildcard.
const ReportFormat FORMATS[] = {ReportFormat::Csv, ReportFormat::Html};
const char* const EXTENSIONS[] = {"csv", "html"};
} // namespace

void AskAndWriteReport(wxWindow* parent, rkRackPanel* rack)
{
    wxFileDialog dialog(parent, "Report", wxEmptyString, "rack.csv",
                        "CSV, one row per port (*.csv)|*.csv|HTML page (*.html)|*.html",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    std::optional<wxFileName> chosen = AskForFile(dialog);
    if (!chosen)
        return;
    wxFileName& file = *chosen;
    const wxString typed = file.GetFullPath();
    // A filter index outside the two known types falls back to CSV.
    size_t type = size_t(dialog.GetFilterIndex()) < 2 ? size_t(dialog.GetFilterIndex()) : 0;
    // A name that says its format wins over the type left chosen in the dialog.
    if (file.GetExt().Lower() == "html" || file.GetExt().Lower() == "htm")
        type = 1;
    else if (file.GetExt().Lower() == "csv")
        type = 0;
    else
        file.SetExt(EXTENSIONS[type]);
    // Receives both the path as typed and the path that may have been given an extension. When it
    // returns false, nothing is written.
    if (!MayWriteAfterEnding(parent, "Report", typed, file))
        return;
    // The snapshot is taken only after the dialog closes, so the report shows the rack as it is at
    // writing time.
    const RackSnapshot snapshot = TakeSnapshot(rack->Nodes());
    const std::string failure =
        WriteReport(std::string(file.GetFullPath().utf8_str()), FORMATS[type], snapshot.facts,
                    BuildUniverseMap(snapshot.facts));
    // WriteReport returns an empty text on success; any other text is shown as it is.
    if (!failure.empty())
        wxMessageBox(wxString::FromUTF8(failure), "Report", wxOK | wxICON_ERROR, parent);
}
