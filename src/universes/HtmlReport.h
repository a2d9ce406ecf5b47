#pragma once
// The rack as one self-contained HTML page for handover: the universe table, the
// conflicts and a table of ports per device. Built as a libxml2 HTML tree and serialised
// by it, so every text is escaped by the library.

#include "universes/RackFacts.h"
#include "universes/UniverseMap.h"

#include <string>

std::string HtmlReport(const RackFacts& rack, const UniverseMap& map);
