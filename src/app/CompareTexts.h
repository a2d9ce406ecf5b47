#pragma once
// The words of a comparison with a saved rack, the same in the compare window and on the
// command line.

#include "settings/SavedRack.h"

#include <wx/string.h>

#include <vector>

class rkBaseNode;

wxString HardwareText(const HardwareAddress& mac);
// Model, name, hardware address and the state given: "LinkRay Robin \"FOH\"
// 02:00:0a:4d:00:0b, 10.77.0.11 on line".
wxString DescribeDevice(const wxString& model, const SavedDevice& device, const wxString& state);
// Its address and whether it can be written now: what tells a dead unit from its
// replacement.
wxString LinkStateText(const rkBaseNode& node);
// A saved device with its address in the file. The file holds the model's code: a device
// of that model in the live rack (with its product name in liveModels) tells its name.
wxString DescribeSavedDevice(const SavedDevice& device, const SavedRack& live,
                             const std::vector<wxString>& liveModels);
// "1 change", "2 changes".
wxString Plural(size_t count, const char* one, const char* many);
// What an Apply writes: "3 changes on 2 devices, 1 address move".
wxString ChangesSummary(size_t changes, size_t devices, size_t moves);
