#pragma once
// A device's ports as rows of texts for the reports, DMX ports first, then switch ports,
// each as the rack shows it. The CSV puts the device's own columns before them; the HTML
// page gives each device a table of them.

#include "universes/RackFacts.h"

#include <string>
#include <vector>

using TextRow = std::vector<std::string>;

// port, kind, direction, protocol, universe, role, speed, vlan, partner
const TextRow& PortColumns();
std::vector<TextRow> PortRows(const DeviceFacts& device);
