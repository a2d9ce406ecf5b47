// Rack descriptions: one device per line (or per --device option) as
// key=value fields separated by blanks or commas; values may be "quoted". A rack file
// may also be a rack saved by PatchDesk (JSON).
#pragma once

#include "Device.h"

#include <string>
#include <vector>

namespace devsim {

bool ParseDeviceLine(const std::string& text, DeviceState& out, std::string& error);
// Appends the file's devices; '#' starts a comment, blank lines are skipped. A file whose
// first character after blanks is '{' is read as a saved rack.
bool LoadRackFile(const std::string& path, std::vector<DeviceState>& out, std::string& error);
// A module's ports as a rack line leaves them: output, Art-Net universe = wire number.
std::vector<DmxPortConfig> DefaultModulePorts(size_t slot, size_t count);
// Two devices may not share an address, nor a model code and device identifier.
bool CheckRack(const std::vector<DeviceState>& devices, std::string& error);

}  // namespace devsim
