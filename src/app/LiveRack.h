#pragma once
// The rack as the program holds it, in the saved form: what each device reported, with
// the user's changes not sent yet; a value the device has not reported is absent. A
// modular switch carries its modules by slot; modules are no devices of their own.

#include "settings/RackCompare.h"
#include "settings/SavedRack.h"

#include <vector>

class rkBaseNode;

SavedRack LiveRack(const std::vector<rkBaseNode*>& nodes);
// Model, device ID and hardware address of a device, nothing else.
SavedDevice LiveIdentity(const rkBaseNode& node);
// The saved form of one stand-alone device.
SavedDevice LiveDevice(const rkBaseNode& node);
// Its read-back has not finished: some of what it holds may still be defaults.
bool StillBeingRead(const rkBaseNode& node);
// The stand-alone device of that identity in the rack, or null: a device is looked up
// when it is needed, never kept by its place or its node.
rkBaseNode* FindNode(const std::vector<rkBaseNode*>& nodes, const DeviceIdentity& identity);
