#pragma once
// Writing a report so that the target is either the old file or the whole new one: the
// text goes to a temporary file in the same folder, is synced, and is renamed over it.

#include "universes/RackFacts.h"
#include "universes/UniverseMap.h"

#include <string>

enum class ReportFormat
{
    Csv,
    Html,
};

// Empty on success, otherwise why the file could not be written, naming it.
std::string WriteFileAtomically(const std::string& path, const std::string& content);
// The rack's report in the format, written so. Empty on success, otherwise why not.
std::string WriteReport(const std::string& path, ReportFormat format, const RackFacts& rack,
                        const UniverseMap& map);
