#pragma once
// The rack's visible devices copied as plain facts for the universe map and the reports,
// with the DMX port control each DMX port fact came from. The pointers are borrowed from
// the rack and are valid only until it next removes a device.

#include "universes/RackFacts.h"

#include <vector>

class rkBaseNode;
class rkDMXPort;

struct RackSnapshot
{
    RackFacts facts;
    std::vector<std::vector<rkDMXPort*>> dmxPorts;  // [device][port], as in facts
};

RackSnapshot TakeSnapshot(const std::vector<rkBaseNode*>& nodes);
