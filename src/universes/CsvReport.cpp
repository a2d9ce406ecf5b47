#include "universes/CsvReport.h"

#include "settings/NameText.h"

#include <csv.h>

namespace
{
// Spreadsheets take a cell that starts with one of these as a formula and run it.
const char FORMULA_STARTS[] = "=+-@\t\r";

// A field as the cell shows it: every character visible, a formula start made text.
std::string CellText(const std::string& field)
{
    std::string text = VisibleText(field);
    if (!text.empty() && std::string(FORMULA_STARTS).find(text[0]) != std::string::npos)
        text.insert(0, 1, '\'');
    return text;
}

void AppendRow(std::string& out, const TextRow& fields)
{
    for (size_t i = 0; i < fields.size(); ++i)
    {
        if (i > 0)
            out += ',';
        const std::string cell = CellText(fields[i]);
        // Always quoted: a field's worst case is every byte a doubled quote, plus two.
        std::string quoted(cell.size() * 2 + 2, '\0');
        quoted.resize(csv_write(&quoted[0], quoted.size(), cell.data(), cell.size()));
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
    std::string out = CSV_BYTE_ORDER_MARK;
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
