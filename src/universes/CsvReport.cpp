#include "universes/CsvReport.h"

#include <csv.h>

namespace
{
void AppendRow(std::string& out, const TextRow& fields)
{
    for (size_t i = 0; i < fields.size(); ++i)
    {
        if (i > 0)
            out += ',';
        // Always quoted: a field's worst case is every byte a doubled quote, plus two.
        std::string quoted(fields[i].size() * 2 + 2, '\0');
        quoted.resize(csv_write(&quoted[0], quoted.size(), fields[i].data(), fields[i].size()));
        out += quoted;
    }
    out += "\r\n";
}

TextRow Joined(TextRow first, const TextRow& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
} // namespace

TextRow CsvReportColumns()
{
    return Joined({"device", "model", "name", "identity", "address"}, PortColumns());
}

std::string CsvReport(const RackFacts& rack)
{
    std::string out;
    AppendRow(out, CsvReportColumns());
    for (size_t d = 0; d < rack.size(); ++d)
    {
        const DeviceFacts& device = rack[d];
        const TextRow deviceFields = {std::to_string(d + 1), device.model, device.name,
                                      device.identity, device.address};
        for (const TextRow& port : PortRows(device))
            AppendRow(out, Joined(deviceFields, port));
    }
    return out;
}
