#pragma once
// Byte layouts of the DMX the program listens to: sACN (ANSI E1.31) data and universe
// discovery packets, and Art-Net's ArtDmx. Offsets count from the first byte of the
// datagram. Every PDU of E1.31 starts with 16 bits of flags (high nibble 0x7) and length.

#include <cstddef>
#include <cstdint>

namespace Sacn
{
constexpr uint16_t PORT = 5568;
constexpr int FIRST_UNIVERSE = 1;
constexpr int LAST_UNIVERSE = 63999;
constexpr int DISCOVERY_UNIVERSE = 64214;
constexpr uint8_t MAX_PRIORITY = 200;
constexpr uint8_t FLAGS = 0x7;  // high nibble of every flags-and-length field
constexpr uint16_t LENGTH_MASK = 0x0FFF;
constexpr size_t CID_SIZE = 16;
constexpr size_t SOURCE_NAME_SIZE = 64;
} // namespace Sacn

// The root layer both packet kinds share.
namespace SacnRootMsg
{
constexpr size_t PREAMBLE_SIZE = 0;  // 0x0010
constexpr size_t POSTAMBLE_SIZE = 2; // 0x0000
constexpr size_t PACKET_ID = 4;      // "ASC-E1.17" and three zero bytes
constexpr size_t PACKET_ID_SIZE = 12;
constexpr size_t FLAGS_LENGTH = 16;  // counts from here to the end of the packet
constexpr size_t VECTOR = 18;        // 32 bits
constexpr size_t CID = 22;
constexpr size_t SIZE = 38;
constexpr uint16_t PREAMBLE = 0x0010;
constexpr uint8_t PACKET_ID_BYTES[PACKET_ID_SIZE] = {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
constexpr uint32_t VECTOR_DATA = 0x00000004;
constexpr uint32_t VECTOR_EXTENDED = 0x00000008;
} // namespace SacnRootMsg

namespace SacnDataMsg
{
constexpr size_t FRAMING_FLAGS_LENGTH = 38;
constexpr size_t FRAMING_VECTOR = 40;  // 32 bits
constexpr size_t SOURCE_NAME = 44;     // UTF-8, zero-terminated
constexpr size_t PRIORITY = 108;       // 0-200
constexpr size_t SYNC_ADDRESS = 109;
constexpr size_t SEQUENCE = 111;
constexpr size_t OPTIONS = 112;
constexpr size_t UNIVERSE = 113;
constexpr size_t DMP_FLAGS_LENGTH = 115;
constexpr size_t DMP_VECTOR = 117;
constexpr size_t ADDRESS_DATA_TYPE = 118;
constexpr size_t FIRST_ADDRESS = 119;
constexpr size_t ADDRESS_INCREMENT = 121;
constexpr size_t PROPERTY_COUNT = 123;  // the start code and the slots after it
constexpr size_t START_CODE = 125;
constexpr size_t SLOTS = 126;
constexpr size_t MIN_SIZE = SLOTS;  // a start code with no slots
constexpr size_t MAX_SLOTS = 512;

constexpr uint32_t FRAMING_VECTOR_DATA = 0x00000002;
constexpr uint8_t DMP_VECTOR_SET_PROPERTY = 0x02;
constexpr uint8_t ADDRESS_DATA_TYPE_VALUE = 0xA1;
constexpr uint8_t OPTION_PREVIEW = 0x80;
constexpr uint8_t OPTION_TERMINATED = 0x40;
constexpr uint8_t START_CODE_LEVELS = 0x00;
constexpr uint8_t START_CODE_PRIORITY = 0xDD;  // a priority per address, 0 "not sourced"
} // namespace SacnDataMsg

// Universe discovery: a source lists the universes it sends, in pages.
namespace SacnDiscoveryMsg
{
constexpr size_t FRAMING_FLAGS_LENGTH = 38;
constexpr size_t FRAMING_VECTOR = 40;
constexpr size_t SOURCE_NAME = 44;
constexpr size_t LIST_FLAGS_LENGTH = 112;
constexpr size_t LIST_VECTOR = 114;
constexpr size_t PAGE = 118;
constexpr size_t LAST_PAGE = 119;
constexpr size_t UNIVERSES = 120;  // 16 bits each, ascending
constexpr size_t MIN_SIZE = UNIVERSES;
constexpr size_t MAX_UNIVERSES = 512;

constexpr uint32_t FRAMING_VECTOR_DISCOVERY = 0x00000002;
constexpr uint32_t LIST_VECTOR_UNIVERSES = 0x00000001;
} // namespace SacnDiscoveryMsg

// ArtDmx after the common Art-Net header (ID, OpCode, ProtVer).
namespace ArtDmxMsg
{
constexpr uint16_t OPCODE = 0x5000;
constexpr size_t SEQUENCE = 12;  // 0: the sender does not sequence
constexpr size_t PHYSICAL = 13;
constexpr size_t SUB_UNI = 14;   // low byte of the 15-bit port-address
constexpr size_t NET = 15;       // its high 7 bits
constexpr size_t LENGTH = 16;    // big-endian, unlike the OpCode
constexpr size_t DATA = 18;
constexpr size_t MIN_SIZE = DATA;
constexpr size_t MAX_SLOTS = 512;
constexpr uint8_t NET_MASK = 0x7F;
} // namespace ArtDmxMsg
