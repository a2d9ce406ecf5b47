#include "universes/ReportFile.h"

#include "universes/CsvReport.h"
#include "universes/HtmlReport.h"

std::string WriteReport(const std::string& path, ReportFormat format, const RackFacts& rack,
                        const UniverseMap& map)
{
    return WriteFileAtomically(path, format == ReportFormat::Csv ? CsvReport(rack)
                                                                 : HtmlReport(rack, map));
}
