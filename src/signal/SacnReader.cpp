/*
 * Validates and unpacks sACN data and universe discovery datagrams, one layer at a time. The end
 * of each layer, found by PduEnd, becomes the length bound for the next layer and its fields, so a
 * nested PDU can never reach past its parent. A failure anywhere yields 0, which fails every read
 * after it. The fixed fields, the CID and the source name are read only once the innermost layer
 * reaches its minimum size.
 */
#include "signal/SacnReader.h"

#include "net/ByteOrder.h"
#include "signal/DmxMessages.h"

#include <algorithm>
#include <cstring>

namespace
{
// Where a PDU ends by its own length field, or 0 when its flags are wrong or it claims
// more bytes than arrived: a later read against 0 then fails.
size_t PduEnd(const uint8_t* data, size_t length, size_t at)
{
    // Example: the field 0x726E has flags 7 and length 0x26E (622), so a root PDU at 16 ends at
    // 638, the size of a full 512-slot data packet.
    uint16_t field = 0;
    if (!ReadU16Be(data, length, at, field) || (field >> 12) != Sacn::FLAGS)
        return 0;
    const size_t pduLength = field & Sacn::LENGTH_MASK;
    if (pduLength > length - at)
        return 0;
    return at + pduLength;
}

bool VectorIs(const uint8_t* data, size_t length, size_t at, uint32_t expected)
{
    uint32_t vector = 0;
    return ReadU32Be(data, length, at, vector) && vector == expected;
}

// The root layer with the vector asked for: where it ends, or 0.
size_t RootEnd(const uint8_t* data, size_t length, uint32_t vector)
{
    using namespace SacnRootMsg;
    uint16_t preamble = 0;
    uint16_t postamble = 0xFFFF;
    if (length < SIZE || !ReadU16Be(data, length, PREAMBLE_SIZE, preamble) ||
        !ReadU16Be(data, length, POSTAMBLE_SIZE, postamble) || preamble != PREAMBLE ||
        postamble != 0 || std::memcmp(data + PACKET_ID, PACKET_ID_BYTES, PACKET_ID_SIZE) != 0)
        return 0;
    const size_t end = PduEnd(data, length, FLAGS_LENGTH);
    // The root PDU must cover the whole root layer, or the vector and CID would lie outside it.
    if (end < SIZE || !VectorIs(data, end, VECTOR, vector))
        return 0;
    return end;
}

void ReadIdentity(const uint8_t* data, size_t sourceNameAt, std::array<uint8_t, 16>& cid,
                  std::string& sourceName)
{
    // Both layouts hold these whole once their framing layer's minimum length is there.
    std::copy_n(data + SacnRootMsg::CID, cid.size(), cid.begin());
    const uint8_t* name = data + sourceNameAt;
    // A name that fills all 64 bytes with no zero is taken whole.
    const uint8_t* nameEnd = std::find(name, name + Sacn::SOURCE_NAME_SIZE, 0);
    sourceName.assign(name, nameEnd);
}

bool DmpHeaderValid(const uint8_t* data, size_t length)
{
    using namespace SacnDataMsg;
    uint8_t vector = 0;
    uint8_t type = 0;
    uint16_t first = 0xFFFF;
    uint16_t increment = 0;
    // The DMP layer must use set-property, type 0xA1, first address 0 and increment 1; any other
    // addressing is rejected.
    return ReadU8(data, length, DMP_VECTOR, vector) && vector == DMP_VECTOR_SET_PROPERTY &&
           ReadU8(data, length, ADDRESS_DATA_TYPE, type) && type == ADDRESS_DATA_TYPE_VALUE &&
           ReadU16Be(data, length, FIRST_ADDRESS, first) && first == 0 &&
           ReadU16Be(data, length, ADDRESS_INCREMENT, increment) && increment == 1;
}

bool ReadDataFraming(const uint8_t* data, size_t length, DmxFrame& frame)
{
    using namespace SacnDataMsg;
    uint8_t options = 0;
    uint16_t universe = 0;
    if (!VectorIs(data, length, FRAMING_VECTOR, FRAMING_VECTOR_DATA) ||
        !ReadU8(data, length, PRIORITY, frame.priority) ||
        !ReadU8(data, length, SEQUENCE, frame.sequence) || !ReadU8(data, length, OPTIONS, options) ||
        !ReadU16Be(data, length, UNIVERSE, universe))
        return false;
    frame.universe = universe;
    frame.preview = (options & OPTION_PREVIEW) != 0;
    frame.terminated = (options & OPTION_TERMINATED) != 0;
    ReadIdentity(data, SOURCE_NAME, frame.cid, frame.sourceName);
    // The frame is filled before these range checks, so a false return leaves it partly written.
    return frame.priority <= Sacn::MAX_PRIORITY && universe >= Sacn::FIRST_UNIVERSE &&
           universe <= Sacn::LAST_UNIVERSE;
}

bool ReadDmp(const uint8_t* data, size_t length, DmxFrame& frame)
{
    using namespace SacnDataMsg;
    uint16_t count = 0;
    // A count of 0 is rejected so that count - 1 below cannot wrap.
    if (!DmpHeaderValid(data, length) || !ReadU16Be(data, length, PROPERTY_COUNT, count) ||
        !ReadU8(data, length, START_CODE, frame.startCode) || count == 0)
        return false;
    // The count is trusted only as far as the layer's bytes and one universe reach.
    const size_t slots = std::min({size_t(count) - 1, length - SLOTS, MAX_SLOTS});
    // Example: count 513 in a 638-byte layer gives 512 slots, count 513 in a 200-byte layer gives
    // 74, and count 10 gives 9 whatever the length.
    frame.slotCount = static_cast<uint16_t>(slots);
    std::copy_n(data + SLOTS, slots, frame.slots.begin());
    return true;
}
} // namespace

bool ReadSacnData(const uint8_t* data, size_t length, DmxFrame& frame)
{
    using namespace SacnDataMsg;
    frame.protocol = DmxProtocol::Sacn;
    const size_t rootEnd = RootEnd(data, length, SacnRootMsg::VECTOR_DATA);
    const size_t framingEnd = PduEnd(data, rootEnd, FRAMING_FLAGS_LENGTH);
    const size_t dmpEnd = PduEnd(data, framingEnd, DMP_FLAGS_LENGTH);
    // A dmpEnd of at least 126 covers every fixed field that ReadDataFraming and ReadDmp read,
    // including the source name.
    if (dmpEnd < MIN_SIZE)
        return false;
    return ReadDataFraming(data, framingEnd, frame) && ReadDmp(data, dmpEnd, frame);
}

bool ReadSacnDiscovery(const uint8_t* data, size_t length, SacnDiscoveryPage& page)
{
    using namespace SacnDiscoveryMsg;
    const size_t rootEnd = RootEnd(data, length, SacnRootMsg::VECTOR_EXTENDED);
    const size_t framingEnd = PduEnd(data, rootEnd, FRAMING_FLAGS_LENGTH);
    const size_t listEnd = PduEnd(data, framingEnd, LIST_FLAGS_LENGTH);
    // A listEnd of at least 120 covers the page, the last page, the CID and the name read below.
    if (listEnd < MIN_SIZE || !VectorIs(data, framingEnd, FRAMING_VECTOR, FRAMING_VECTOR_DISCOVERY) ||
        !VectorIs(data, listEnd, LIST_VECTOR, LIST_VECTOR_UNIVERSES) ||
        !ReadU8(data, listEnd, PAGE, page.page) || !ReadU8(data, listEnd, LAST_PAGE, page.lastPage))
        return false;
    ReadIdentity(data, SOURCE_NAME, page.cid, page.sourceName);
    page.universes.clear();
    // An odd last byte is no universe; a page lists at most 512.
    const size_t count = std::min((listEnd - UNIVERSES) / 2, MAX_UNIVERSES);
    // Example: a list layer ending at 127 holds 3 universes and one stray byte.
    for (size_t i = 0; i < count; ++i)
    {
        uint16_t universe = 0;
        // Every index is below count, so this read stays inside listEnd and its result needs no
        // check.
        ReadU16Be(data, listEnd, UNIVERSES + 2 * i, universe);
        if (universe >= Sacn::FIRST_UNIVERSE && universe <= Sacn::LAST_UNIVERSE)
            page.universes.push_back(universe);
    }
    return true;
}
