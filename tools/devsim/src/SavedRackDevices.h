// The devices of a rack saved by PatchDesk: each device the file holds, with the settings
// it was saved with and the simulator's defaults for what was not read.
#pragma once

#include "Device.h"

#include "settings/SavedRack.h"

#include <string>
#include <vector>

namespace devsim {

// Appends the rack's devices. A device is played on its saved IP address, so one saved
// without an address (or under DHCP) is refused, as is a model or port the simulator
// does not know; the error names the device by position and hardware address.
bool AddSavedRackDevices(const SavedRack& rack, std::vector<DeviceState>& out, std::string& error);

}  // namespace devsim
