#pragma once
// Writing a report whole or not at all (see settings/AtomicFile.h).

#include "settings/AtomicFile.h"
#include "universes/RackFacts.h"
#include "universes/UniverseMap.h"

#include <string>

enum class ReportFormat
{
    Csv,
    Html,
};

// The rack's report in the format.
std::string ReportText(ReportFormat format, const RackFacts& rack, const UniverseMap& map);
// The rack's report in the format, written so. Empty on success, otherwise why not.
std::string WriteReport(const std::string& path, ReportFormat format, const RackFacts& rack,
                        const UniverseMap& map);
