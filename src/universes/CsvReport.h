#pragma once
// The rack as CSV for paperwork: a header row, then one row per port in rack order, the
// device's columns (device is its place in the rack, from 1) before the port's. Fields
// are quoted by libcsv. UTF-8 after a byte order mark, which tells spreadsheets the
// encoding; every character visible (see VisibleText) and a field that a spreadsheet would
// run as a formula (starting with = + - @, a tab or a carriage return) behind an apostrophe.

#include "universes/PortRows.h"
#include "universes/RackFacts.h"

#include <string>

constexpr char CSV_BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

// The header row: device, model, name, identity, address, then PortColumns().
TextRow CsvReportColumns();
std::string CsvReport(const RackFacts& rack);
