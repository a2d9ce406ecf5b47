/*
 * Reads and writes the fixed parts of the Tarnet switch messages, plus the header-only requests.
 * Reading a status and building settings both branch on the form: the switch mode's byte order,
 * and whether the option bytes and module table exist. The static_asserts stop the build unless
 * these offsets agree with the switch port's entry layout.
 */
#include "devices/SwitchMessages.h"

#include "net/ByteOrder.h"
#include "net/TarnetSocket.h"
#include "net/WireText.h"
#include "ports/SwitchPort.h"

#include <algorithm>

// The entry layout belongs to the switch port; both sides must agree on where it sits.
static_assert(SwitchMsg::ENTRIES == rkSwitchPort::ENTRY_OFFSET);
static_assert(SwitchMsg::EIGHT_PORT.entrySize == rkSwitchPort::ENTRY_SIZE_EIGHT_PORT);
static_assert(SwitchMsg::MODULAR.entrySize == rkSwitchPort::ENTRY_SIZE_MODULAR);

namespace SwitchMsg
{
int EntriesToRead(const Form& form, int reportedCount, int portCount)
{
    // The count is floored at zero. The eight-port form holds (450 - 66) / 16 = 24 entries, so a
    // status claiming 30 entries on an 8-port switch reads 8.
    return std::max(0, std::min({reportedCount, portCount, EntryCapacity(form)}));
}

size_t RequiredStatusLength(const Form& form, int entriesRead)
{
    // The modular form needs the whole message because its module table sits at the end. The
    // eight-port form needs only up to the last entry read, for example 66 + 8 * 16 = 194.
    if (form.hasOptionsAndModules)
        return form.size;
    return ENTRIES + static_cast<size_t>(entriesRead) * form.entrySize;
}

bool ReadStatus(const uint8_t* data, size_t length, const Form& form, Fields& fields)
{
    // Every fixed field, the option bytes included, lies below ENTRIES, so the direct byte reads
    // below stay in range. The option bytes are read in both forms but written only in the modular
    // one.
    if (length < ENTRIES)
        return false;
    uint16_t displayMode = 0;
    uint16_t switchMode = 0;
    ReadU16Le(data, length, DISPLAY_MODE, displayMode);
    if (form.modeBigEndian)
        ReadU16Be(data, length, SWITCH_MODE, switchMode);
    else
        ReadU16Le(data, length, SWITCH_MODE, switchMode);
    fields.deviceNameBytes = ReadWireBytes(data, length, DEVICE_NAME, DEVICE_NAME_SIZE);
    fields.deviceName = WireTextOf(fields.deviceNameBytes);
    fields.locked = data[LOCK] == LOCKED;
    fields.entryCount = data[ENTRY_COUNT];
    fields.displayMode = displayMode;
    fields.switchMode = switchMode;
    fields.statusText = ReadWireText(data, length, STATUS_TEXT, STATUS_TEXT_SIZE);
    fields.optionA = data[OPTION_A];
    fields.optionB = data[OPTION_B];
    return true;
}

std::vector<uint8_t> BuildSettings(const Form& form, const Fields& fields)
{
    // The zero fill leaves the entries blank for the ports to fill.
    std::vector<uint8_t> message(form.size, 0);
    uint8_t* data = message.data();
    WriteU16Be(data, Tarnet::OPCODE_OFFSET, Tarnet::OP_SET_SWITCH_SETTINGS);
    WriteWireText(data, DEVICE_NAME, DEVICE_NAME_MAX, fields.deviceName, fields.deviceNameBytes);
    data[LOCK] = fields.locked ? LOCKED : UNLOCKED;
    // The entry count is clamped to the form's capacity: 24 for eight-port, and (1346 - 66) / 8 =
    // 160 for modular.
    data[ENTRY_COUNT] = static_cast<uint8_t>(std::clamp(fields.entryCount, 0, EntryCapacity(form)));
    WriteU16Le(data, DISPLAY_MODE, fields.displayMode);
    if (form.modeBigEndian)
        WriteU16Be(data, SWITCH_MODE, fields.switchMode);
    else
        WriteU16Le(data, SWITCH_MODE, fields.switchMode);
    if (form.hasOptionsAndModules)
    {
        data[OPTION_A] = fields.optionA;
        data[OPTION_B] = fields.optionB;
    }
    return message;
}

int ModuleDmxCount(const uint8_t* data, int slot)
{
    // Two slots share one byte, an even slot in the low nibble and an odd slot in the high one.
    // Slot 5 reads the high nibble of byte 1346 + 2 = 1348.
    const uint8_t pair = data[MODULE_TABLE + slot / 2];
    return slot % 2 == 0 ? pair & 0x0F : pair >> 4;
}

namespace
{
std::vector<uint8_t> HeaderOnly(uint16_t opcode)
{
    // The message is HEADER_SIZE zero bytes with only the opcode written, high byte first.
    std::vector<uint8_t> message(Tarnet::HEADER_SIZE, 0);
    WriteU16Be(message.data(), Tarnet::OPCODE_OFFSET, opcode);
    return message;
}
} // namespace

std::vector<uint8_t> BuildGetSwitchStatus()
{
    return HeaderOnly(Tarnet::OP_GET_SWITCH_STATUS);
}

std::vector<uint8_t> BuildShortPoll()
{
    return HeaderOnly(Tarnet::OP_POLL);
}
} // namespace SwitchMsg

namespace TarnetPollReplyMsg
{
bool Read(const uint8_t* data, size_t length, size_t minimumSize, Fields& fields)
{
    // The eight-port minimum applies even when the caller passes less, because the ID bytes below
    // are always read.
    if (length < std::max(minimumSize, EIGHT_PORT_MIN_SIZE))
        return false;
    const uint8_t tensUnits = data[ID_TENS_UNITS];
    fields.deviceNameBytes = ReadWireBytes(data, length, DEVICE_NAME, DEVICE_NAME_SIZE);
    fields.deviceName = WireTextOf(fields.deviceNameBytes);
    // Hundreds come from a plain byte, and tens and units from BCD nibbles. Hundreds 1 with
    // tens-units 0x42 gives 142.
    fields.deviceId = 100 * data[ID_HUNDREDS] + 10 * (tensUnits >> 4) + (tensUnits & 0x0F);
    fields.portCount = length > PORT_COUNT ? data[PORT_COUNT] : 0;
    return true;
}
} // namespace TarnetPollReplyMsg

bool ReadTarnetOpcode(const uint8_t* data, size_t length, TarnetOpcode& opcode)
{
    uint16_t value = 0;
    if (!ReadU16Be(data, length, Tarnet::OPCODE_OFFSET, value))
        return false;
    opcode.low = static_cast<uint8_t>(value & 0xFF);
    // A reply needs the whole high byte to match REPLY_FLAG. For example, 0x8011 gives low 0x11
    // with reply true.
    opcode.reply = (value & 0xFF00) == Tarnet::REPLY_FLAG;
    return true;
}
