#pragma once
// A saved rack as the facts the rack would show of it: every port the model draws, the
// ones the file does not hold as not read, the modules after their switch. The report of
// a saved file is then the report the rack writes, with no window or device behind it.

#include "settings/SavedRack.h"
#include "universes/RackFacts.h"

// A DMX port as the rack shows it: numbered by its index on the node, the low four bits
// shown.
DmxPortFacts DmxPortFactsOf(int32_t index, bool read, const DmxPortSettings& settings);

// Devices of a model the rack does not know are left out, as the rack leaves them out.
RackFacts FactsOfSavedRack(const SavedRack& rack);
