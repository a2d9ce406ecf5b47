#pragma once
// The addresses the user added for devices that no broadcast reaches: each entry a run
// as typed (AddressRange). The program polls every address once a second beside the
// broadcasts, and a device answering from one of them counts as reachable.
//
// Whoever changes the list through Add, AddAddress or Remove has m_changed called after
// (the main window saves the list and hands it to the sockets); Assign does not call it.

#include "common/AddressRange.h"

#include <wx/arrstr.h>

#include <functional>
#include <vector>

class AddressList
{
public:
    // Adds the entries not in the list yet; false with the reason in error, and nothing
    // added, when the list would then hold more than MAX_ADDED_ADDRESSES addresses.
    bool Add(const std::vector<AddressRange>& entries, wxString& error);
    // One address, whatever the limit: where a device the user moved now answers.
    void AddAddress(uint32_t address);
    void Remove(size_t index);
    // Replaces the entries without telling anyone (the list read at start).
    void Assign(const std::vector<AddressRange>& entries);

    bool Contains(uint32_t address) const;
    // Every address of every entry once, in ascending order.
    IPv4List Addresses() const;
    const std::vector<AddressRange>& Entries() const { return m_entries; }
    wxArrayString Texts() const;

    std::function<void()> m_changed;

private:
    void Changed();

    std::vector<AddressRange> m_entries;
};
