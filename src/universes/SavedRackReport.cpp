/*
 * Writes the report of a saved rack from the command line and returns 0 or 1. It first refuses an
 * output path that is the rack file itself, then reads the file. Facts and the universe map are
 * built the same way as for the live rack. The report goes to the stream, or atomically to the
 * output path.
 */
#include "universes/SavedRackReport.h"

#include "settings/FileText.h"
#include "settings/RackFile.h"
#include "universes/SavedRackFacts.h"

#include <ostream>

int ReportSavedRack(const std::string& rackPath, ReportFormat format,
                    const std::string& outputPath, std::ostream& out, std::ostream& err)
{
    // Checked before reading, so the rack file is never replaced by its own report.
    if (!outputPath.empty() && IsSameFile(rackPath, outputPath))
    {
        err << "patchdesk: " << outputPath << " is the rack file itself; the report would "
            << "replace it\n";
        return 1;
    }
    const RackFileResult read = ReadRackFile(rackPath);
    if (!read.rack)
    {
        err << "patchdesk: " << read.error << '\n';
        return 1;
    }
    const RackFacts facts = FactsOfSavedRack(*read.rack);
    const std::string report = ReportText(format, facts, BuildUniverseMap(facts));
    if (outputPath.empty())
    {
        // The flush makes a failed write show up in the stream's state before it is tested.
        out << report << std::flush;
        if (out)
            return 0;
        err << "patchdesk: the report could not be written to standard output\n";
        return 1;
    }
    const std::string failure = WriteFileAtomically(outputPath, report);
    if (failure.empty())
        return 0;
    err << "patchdesk: " << failure << '\n';
    return 1;
}
