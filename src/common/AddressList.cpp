/*
 * Stores the entries as the user typed them and works out the polled addresses only when asked.
 * Expand visits every address of every entry, so the limit check in Add and each call to Addresses
 * cost one step per address.
 */
#include "common/AddressList.h"

#include <algorithm>

namespace
{
// The addresses of the entries, each once, ascending.
IPv4List Expand(const std::vector<AddressRange>& entries)
{
    IPv4List addresses;
    for (const AddressRange& entry : entries)
        for (uint64_t address = entry.first; address <= entry.last; ++address)
            addresses.push_back(static_cast<uint32_t>(address));
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    return addresses;
}
} // namespace

bool AddressList::Add(const std::vector<AddressRange>& entries, wxString& error)
{
    // Works on a copy, so a refused Add leaves the list as it was; entries already present are
    // skipped.
    std::vector<AddressRange> grown = m_entries;
    for (const AddressRange& entry : entries)
        if (std::find(grown.begin(), grown.end(), entry) == grown.end())
            grown.push_back(entry);
    // The limit counts distinct addresses, so overlaps do not use it up twice.
    const size_t total = Expand(grown).size();
    if (total > MAX_ADDED_ADDRESSES)
    {
        error = TooManyAddressesText("With these the list", total);
        return false;
    }
    m_entries = grown;
    Changed();
    return true;
}

void AddressList::AddAddress(uint32_t address)
{
    // An address any entry already covers adds nothing and calls nobody.
    if (Contains(address))
        return;
    m_entries.push_back({address, address});
    Changed();
}

void AddressList::Remove(size_t index)
{
    // An index past the end is ignored.
    if (index >= m_entries.size())
        return;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    Changed();
}

void AddressList::Assign(const std::vector<AddressRange>& entries)
{
    m_entries = entries;
}

bool AddressList::Contains(uint32_t address) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [address](const AddressRange& entry) { return entry.Contains(address); });
}

IPv4List AddressList::Addresses() const
{
    return Expand(m_entries);
}

wxArrayString AddressList::Texts() const
{
    wxArrayString texts;
    for (const AddressRange& entry : m_entries)
        texts.Add(entry.Text());
    return texts;
}

void AddressList::Changed()
{
    if (m_changed)
        m_changed();
}
