#pragma once
// The report of a saved rack file, for the command line: the same text the rack's
// "Report..." writes for the same devices, with no display needed.

#include "universes/ReportFile.h"

#include <iosfwd>
#include <string>

// Writes the report to out, or with an output path atomically to that file. Returns the
// exit status: 0 when written; 1 when the rack file was refused, the output is the rack
// file itself or the report could not be written, which err then says, and nothing was
// written.
int ReportSavedRack(const std::string& rackPath, ReportFormat format,
                    const std::string& outputPath, std::ostream& out, std::ostream& err);
