// Adds device addresses to the namespace's interfaces with `ip addr` when the
// user allows it, and removes the ones it added when the simulator ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devsim {

class AddressManager {
public:
    explicit AddressManager(bool enabled) : m_enabled(enabled) {}
    ~AddressManager();
    AddressManager(const AddressManager&) = delete;
    AddressManager& operator=(const AddressManager&) = delete;

    bool Enabled() const { return m_enabled; }
    // Puts the address on the interface that holds `near` (the device's old
    // address), else on one whose subnet holds it, else on the first one up.
    bool Add(uint32_t address, uint32_t mask, uint32_t near);
    // The interface an address would go on, for a note to the user.
    static std::string PickInterface(uint32_t address, uint32_t near);

private:
    struct Added {
        std::string cidr;
        std::string interface;
    };
    bool m_enabled;
    std::vector<Added> m_added;
};

}  // namespace devsim
