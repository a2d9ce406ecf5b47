#pragma once
// Every setting of a device as one flat table of named fields ("dmx2.code", "sw5.partner",
// "name"), read from the simulated device or from the program's picture of it, so the two
// can be compared field by field and a difference printed by name.

#include <map>
#include <string>

namespace devsim {
struct DeviceState;
}
class rkBaseNode;
class rkCanvasControl;

using SettingFields = std::map<std::string, std::string>;

// What the device holds. A looped port keeps its VLAN and a normal one its old partner:
// the device stores both whatever the role.
SettingFields DeviceFields(const devsim::DeviceState& state);

// What the program shows of a node, read fields only: its name, lock and display once
// the status was read, its address, and each DMX and switch port the device reported.
// A module shows its DMX ports alone. A switch port shows the VLAN or the partner, as its
// role uses one of them.
SettingFields ProgramFields(const rkBaseNode& node);

// The fields of the one item a dialog edits: a DMX port, a switch port, the node's
// settings or its address as the user chose it (the values an OK sends). Empty for a
// control that is none of these.
SettingFields EditedItemFields(const rkCanvasControl* edited);

// The node an edited item belongs to (a module's, not its host's).
rkBaseNode* NodeOfItem(const rkCanvasControl* edited);

// "field: before -> after" lines for every field that differs.
std::string FieldChanges(const SettingFields& before, const SettingFields& after);
