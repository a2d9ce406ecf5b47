#pragma once
// The rack as CSV for paperwork: a header row, then one row per port in rack order, the
// device's columns (device is its place in the rack, from 1) before the port's. Fields
// are quoted by libcsv.

#include "universes/PortRows.h"
#include "universes/RackFacts.h"

#include <string>

// The header row: device, model, name, identity, address, then PortColumns().
TextRow CsvReportColumns();
std::string CsvReport(const RackFacts& rack);
