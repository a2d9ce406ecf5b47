#pragma once
// The device nodes of a rack, hidden ones included, in rack order.

#include "app/RackPanel.h"
#include "devices/BaseNode.h"

#include <vector>

inline std::vector<rkBaseNode*> RackNodes(rkRackPanel* rack)
{
    rkCanvasControlList list;
    rack->CollectDevices(list, true);
    std::vector<rkBaseNode*> nodes;
    for (rkCanvasControl* device : list)
        nodes.push_back(dynamic_cast<rkBaseNode*>(device));
    return nodes;
}
