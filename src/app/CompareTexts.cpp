/*
 * Builds the words that the compare window and the command line share: hardware addresses as six
 * lower-case hex pairs, device lines with model, name, address and state, link states, and counted
 * nouns. DescribeSavedDevice borrows a product name from the live rack, so the saved and live
 * sides name a model alike.
 */
#include "app/CompareTexts.h"

#include "common/IPv4.h"
#include "devices/BaseNode.h"

wxString HardwareText(const HardwareAddress& mac)
{
    return wxString::Format("%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4],
                            mac[5]);
}

wxString DescribeDevice(const wxString& model, const SavedDevice& device, const wxString& state)
{
    // A device saved without node settings shows "-" where its name would be.
    const wxString name = device.node ? wxString::FromUTF8(device.node->name) : wxString("-");
    return model + " \"" + name + "\" " + HardwareText(device.mac) + ", " + state;
}

wxString LinkStateText(const rkBaseNode& node)
{
    const wxString address = FormatIPv4(node.m_net.ip);
    // Lost is tested first, so a lost device reads "lost" whatever IsReachable would say.
    if (node.m_linkState == LINK_LOST)
        return address + " lost";
    return address + (node.IsReachable() ? " on line" : " out of reach");
}

wxString DescribeSavedDevice(const SavedDevice& device, const SavedRack& live,
                             const std::vector<wxString>& liveModels)
{
    const wxString address = device.net ? FormatIPv4(device.net->ip) + " in the file"
                                        : wxString("no address in the file");
    // The first live device with the same model code lends its product name, so liveModels must be
    // indexed as live.devices. With no such device the code is printed as four upper-case hex
    // digits: model 0x1A2 gives "Model 0x01A2".
    for (size_t i = 0; i < live.devices.size(); ++i)
        if (live.devices[i].model == device.model)
            return DescribeDevice(liveModels[i], device, address);
    return DescribeDevice(wxString::Format("Model 0x%04X", device.model), device, address);
}

wxString Plural(size_t count, const char* one, const char* many)
{
    return wxString::Format("%zu %s", count, count == 1 ? one : many);
}

wxString ChangesSummary(size_t changes, size_t devices, size_t moves)
{
    return Plural(changes, "change", "changes") + " on " + Plural(devices, "device", "devices") +
           ", " + Plural(moves, "address move", "address moves");
}
