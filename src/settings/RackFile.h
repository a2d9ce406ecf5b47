#pragma once
// The saved rack as a file: JSON with a format name and version, devices by model and then
// hardware address, keys in a fixed order and fixed indentation, so two saves of one rack
// are equal byte for byte whatever order the devices answered in, and a diff of two saves
// shows what changed. Read strictly: anything but a whole saved rack of a version
// this program knows is refused, and nothing of it is returned.

#include "settings/SavedRack.h"

#include <optional>
#include <string>

struct RackFileResult
{
    std::optional<SavedRack> rack;  // absent when refused
    std::string error;              // why it was refused, naming the device and the setting
};

// The file's text, ending with a newline; the devices by model, then hardware address.
// What a device reported that no file holds is made to fit: a name is written visibly
// escaped and cut to the bytes a device keeps, network settings no device can have are
// left out as if not read.
std::string WriteRackJson(const SavedRack& rack);
// The error names no file: the caller knows which one it read.
RackFileResult ReadRackJson(const std::string& text);

// Whether a file can hold what a device of the model reports for its DMX port of the index
// (from 0) or its switch port of the number. A device may report codes no setting of the
// program makes (VLAN 0, a role above Filter, sACN 64000); such a port is left out of a
// save, as if not reported, rather than writing a file that would then be refused.
bool DmxPortFitsFile(int32_t model, int32_t index, const DmxPortSettings& settings);
bool SwitchPortFitsFile(int32_t model, int32_t number, const SwitchPortSettings& settings);

// Replaces the file whole or not at all. Empty on success, otherwise why not, naming it.
std::string SaveRackFile(const std::string& path, const SavedRack& rack);
// ReadRackJson of the file's text; the error starts with the file's path. Only a regular
// file up to MAX_READ_BYTES is read (see FileText.h).
RackFileResult ReadRackFile(const std::string& path);
