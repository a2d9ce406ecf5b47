#pragma once
// Byte layouts of the switch messages: TarnetPollReply, and SwitchStatus and
// SetSwitchSettings, which share one layout in two forms (450 bytes with 16-byte port
// entries for the eight-port switches, 1354 bytes with 8-byte entries for the modular
// switch). Offsets count from the first byte of the datagram, header included. The
// entries themselves are read and written by the switch ports.

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TarnetPollReplyMsg
{
constexpr uint8_t OPCODE_LOW = 0x11;  // the poll is 0x0010, its reply 0x8011
constexpr size_t DEVICE_NAME = 8;
constexpr size_t DEVICE_NAME_SIZE = 33;  // bytes 8-40
constexpr size_t ID_TENS_UNITS = 41;     // two BCD digits, tens in the high nibble
constexpr size_t ID_HUNDREDS = 42;
constexpr size_t PORT_COUNT = 43;        // read by the modular switch only
// The last byte each kind of switch reads.
constexpr size_t EIGHT_PORT_MIN_SIZE = ID_HUNDREDS + 1;
constexpr size_t MODULAR_MIN_SIZE = PORT_COUNT + 1;
} // namespace TarnetPollReplyMsg

namespace SwitchMsg
{
constexpr size_t DEVICE_NAME = 8;
constexpr size_t DEVICE_NAME_SIZE = 18;
constexpr size_t DEVICE_NAME_MAX = 17;  // written, so byte 25 stays 0
constexpr size_t LOCK = 26;             // read: 2 locked; written: 2 locked, 1 unlocked
constexpr size_t ENTRY_COUNT = 27;
constexpr size_t DISPLAY_MODE = 28;     // 16 bits, low byte first
constexpr size_t SWITCH_MODE = 30;      // 16 bits, byte order depends on the form
constexpr size_t STATUS_TEXT = 32;
constexpr size_t STATUS_TEXT_SIZE = 32;
constexpr size_t OPTION_A = 64;         // modular form only
constexpr size_t OPTION_B = 65;         // modular form only
constexpr size_t ENTRIES = 66;
constexpr size_t MODULE_TABLE = 1346;   // modular form only: a 4-bit count per slot
constexpr int MODULE_SLOTS = 15;
constexpr uint8_t LOCKED = 2;
constexpr uint8_t UNLOCKED = 1;

struct Form
{
    size_t size;
    int entrySize;
    size_t entriesEnd;  // the entries must not run into what follows them
    bool modeBigEndian;
    bool hasOptionsAndModules;
};

constexpr Form EIGHT_PORT{450, 16, 450, false, false};
constexpr Form MODULAR{1354, 8, MODULE_TABLE, true, true};

// How many port entries the form can carry at all.
constexpr int EntryCapacity(const Form& form)
{
    return static_cast<int>((form.entriesEnd - ENTRIES) / form.entrySize);
}

// The settings of a switch as one status or settings message carries them.
struct Fields
{
    wxString deviceName;
    std::string deviceNameBytes;  // as read; written instead while deviceName reads so
    bool locked = false;
    int entryCount = 0;
    uint16_t displayMode = 0;
    uint16_t switchMode = 1;
    wxString statusText;
    uint8_t optionA = 0;
    uint8_t optionB = 0;
};

// Entries a status handler reads: never more than the message says, the switch has or
// the form can carry.
int EntriesToRead(const Form& form, int reportedCount, int portCount);

// The datagram length below which a status is dropped whole: the last entry read, or the
// module table of the modular form.
size_t RequiredStatusLength(const Form& form, int entriesRead);

// The fixed part of a SwitchStatus. False, and nothing read, for a datagram shorter than
// the fixed part.
bool ReadStatus(const uint8_t* data, size_t length, const Form& form, Fields& fields);

// A zeroed SetSwitchSettings of the form's size with opcode and fixed part written; the
// entries are left for the ports.
std::vector<uint8_t> BuildSettings(const Form& form, const Fields& fields);

// DMX port count of a module slot (0-14) from a complete modular status.
int ModuleDmxCount(const uint8_t* data, int slot);

// The 8-byte GetSwitchStatus that answers a TarnetPollReply.
std::vector<uint8_t> BuildGetSwitchStatus();
// The 8-byte TarnetPoll the eight-port switches are asked with.
std::vector<uint8_t> BuildShortPoll();
} // namespace SwitchMsg

namespace TarnetPollReplyMsg
{
struct Fields
{
    wxString deviceName;
    std::string deviceNameBytes;  // as read
    int deviceId = 0;
    int portCount = 0;  // 0 when the datagram ends before it
};

// False, and nothing read, for a datagram shorter than minimumSize.
bool Read(const uint8_t* data, size_t length, size_t minimumSize, Fields& fields);
} // namespace TarnetPollReplyMsg

// The opcode of a Tarnet datagram split as the switches route it.
struct TarnetOpcode
{
    uint8_t low = 0;
    bool reply = false;  // 0x80 in the high byte
};

bool ReadTarnetOpcode(const uint8_t* data, size_t length, TarnetOpcode& opcode);
