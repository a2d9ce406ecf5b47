#pragma once
// Byte layouts of the Tarnet payloads a node reads and writes, and of the discovery
// replies the registry reads. Offsets count from the first byte of the datagram,
// header included.

#include <cstddef>
#include <cstdint>

namespace NodeStatusMsg
{
// Bytes 8 to 33 are not defined: the name comes from the poll reply alone.
constexpr size_t LOCK = 34;  // 0 not reported, 1 unlocked, other locked
constexpr size_t DISPLAY_MODE = 35;
constexpr size_t STATUS_TEXT = 36;
constexpr size_t STATUS_TEXT_SIZE = 58;
constexpr size_t EXTRA_SETTING_1 = 94;
constexpr size_t EXTRA_SETTING_2 = 95;
constexpr size_t MIN_SIZE = 96;
} // namespace NodeStatusMsg

namespace SetNodeSettingsMsg
{
constexpr size_t DEVICE_NAME = 8;
constexpr size_t DEVICE_NAME_MAX = 17;
constexpr size_t LOCK = 34;  // 2 locked, 1 unlocked
constexpr size_t DISPLAY_MODE = 35;
constexpr size_t EXTRA_SETTING_1 = 94;
constexpr size_t EXTRA_SETTING_2 = 95;
constexpr size_t SIZE = 222;
} // namespace SetNodeSettingsMsg

namespace GetDmxPortStatusMsg
{
constexpr size_t PORT_NUMBER = 8;
constexpr size_t SIZE = 10;
} // namespace GetDmxPortStatusMsg

// SetDmxPort and DmxPortStatus share one layout in two forms.
namespace DmxPortMsg
{
constexpr size_t PORT_NUMBER = 8;
constexpr size_t DIRECTION = 9;  // 0 disabled, 1 input, 2 output
constexpr size_t ENABLED = 10;
constexpr size_t FORM = 11;      // 1 input form, 2 output form
constexpr size_t UNIVERSE_CODE = 12;
constexpr size_t INPUT_BYTE_14 = 14;
constexpr uint8_t INPUT_BYTE_14_VALUE = 100;
constexpr size_t INPUT_OPTIONS = 18;
constexpr size_t INPUT_SIZE = 22;
constexpr size_t OUTPUT_OPTIONS = 160;
constexpr size_t OUTPUT_SIZE = 164;
constexpr uint8_t FORM_INPUT = 1;
constexpr uint8_t FORM_OUTPUT = 2;
// A status names its port and direction in these first bytes.
constexpr size_t DIRECTION_MIN_SIZE = 10;

// Whether a status holds every byte its direction's form is read for.
inline bool IsComplete(const uint8_t* data, int length)
{
    if (length < static_cast<int>(DIRECTION_MIN_SIZE))
        return false;
    switch (data[DIRECTION])
    {
    case 1:
        return length >= static_cast<int>(INPUT_SIZE);
    case 2:
        return length >= static_cast<int>(OUTPUT_SIZE);
    default:
        return true;
    }
}
} // namespace DmxPortMsg

namespace UpdatePollReplyMsg
{
constexpr size_t DEVICE_NAME = 8;
constexpr size_t DEVICE_NAME_SIZE = 18;
constexpr size_t MAC = 26;
constexpr size_t MAC_SIZE = 6;
constexpr size_t DEVICE_ID = 32;
constexpr size_t IP_ADDRESS = 40;  // 0: the device uses DHCP
constexpr size_t SUBNET_MASK = 44;
constexpr size_t MODEL = 48;
constexpr size_t MIN_SIZE = 50;
} // namespace UpdatePollReplyMsg

namespace ArtPollReplyMsg
{
constexpr size_t SHORT_NAME = 26;
constexpr size_t SHORT_NAME_SIZE = 18;
constexpr size_t LONG_NAME = 44;
constexpr size_t LONG_NAME_SIZE = 64;
constexpr size_t MIN_SIZE = LONG_NAME + LONG_NAME_SIZE;
} // namespace ArtPollReplyMsg
