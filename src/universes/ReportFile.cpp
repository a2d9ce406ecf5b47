/*
 * Picks the report builder by format and writes its text atomically. Any format other than Csv
 * gets the HTML page, and only the HTML page reads the universe map.
 */
#include "universes/ReportFile.h"

#include "universes/CsvReport.h"
#include "universes/HtmlReport.h"

std::string ReportText(ReportFormat format, const RackFacts& rack, const UniverseMap& map)
{
    return format == ReportFormat::Csv ? CsvReport(rack) : HtmlReport(rack, map);
}

std::string WriteReport(const std::string& path, ReportFormat format, const RackFacts& rack,
                        const UniverseMap& map)
{
    return WriteFileAtomically(path, ReportText(format, rack, map));
}
