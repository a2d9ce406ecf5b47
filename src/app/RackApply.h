#pragma once
// Writes a wanted device, in the saved form, into its node the way the dialogs do: each
// part that differs is marked changed, so with "Auto Update" on it is sent at once and
// with it off it is drawn red until "Update". The address goes last, so the device is
// not moved before its other settings arrived. Parts the device has not reported and
// parts open in a dialog are left as they are; the identity in wanted is not used.

struct SavedDevice;
class rkBaseNode;

// False, and nothing written, for a device that is lost, out of reach or not read back.
bool ApplySavedDevice(rkBaseNode& node, const SavedDevice& wanted);
