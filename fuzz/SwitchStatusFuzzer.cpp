// A SwitchStatus of either form (byte 0, bit 0: modular) for a switch with the port count
// of byte 1; the fixed part, the entries to read and the module table.

#include "devices/SwitchMessages.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 2)
        return 0;
    const SwitchMsg::Form& form = (input[0] & 1) ? SwitchMsg::MODULAR : SwitchMsg::EIGHT_PORT;
    const int portCount = input[1];
    const uint8_t* data = input + 2;
    const size_t length = size - 2;
    SwitchMsg::Fields fields;
    if (!SwitchMsg::ReadStatus(data, length, form, fields))
        return 0;
    const int entries = SwitchMsg::EntriesToRead(form, fields.entryCount, portCount);
    if (entries < 0 || entries > portCount || entries > SwitchMsg::EntryCapacity(form))
        std::abort();
    if (length < SwitchMsg::RequiredStatusLength(form, entries))
        return 0;
    if (form.hasOptionsAndModules)
        for (int slot = 0; slot < SwitchMsg::MODULE_SLOTS; ++slot)
            if (SwitchMsg::ModuleDmxCount(data, slot) > 15)
                std::abort();
    return 0;
}
