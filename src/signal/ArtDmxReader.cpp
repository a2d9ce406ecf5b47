/*
 * Parses one Art-Net datagram into a DmxFrame. It checks the common header and the ArtDmx opcode,
 * reads the sequence, port-address and Length, then copies the slots. It clears the sACN-only
 * fields so a reused frame carries none of them over.
 */
#include "signal/ArtDmxReader.h"

#include "net/ArtNetSocket.h"
#include "net/ByteOrder.h"
#include "signal/DmxMessages.h"

#include <algorithm>

bool ReadArtDmx(const uint8_t* data, size_t length, DmxFrame& frame)
{
    using namespace ArtDmxMsg;
    frame.protocol = DmxProtocol::ArtNet;
    uint8_t subUni = 0;
    uint8_t net = 0;
    uint16_t declared = 0;
    if (length < MIN_SIZE || ntArtNetSocket::CheckHeader(data, static_cast<int>(length)) != OPCODE ||
        !ReadU8(data, length, SEQUENCE, frame.sequence) || !ReadU8(data, length, SUB_UNI, subUni) ||
        !ReadU8(data, length, NET, net) || !ReadU16Be(data, length, LENGTH, declared))
        return false;
    // A datagram shorter than its Length was cut: none of it is taken.
    if (declared == 0 || declared > length - DATA)
        return false;
    // Length may count up to 65535 bytes, but only the first 512 are copied and the rest of the
    // datagram is ignored.
    const size_t slots = std::min(size_t(declared), MAX_SLOTS);
    // The low 7 bits of Net sit above SubUni: net 1 with SubUni 0x23 gives 0x123.
    frame.universe = ((net & NET_MASK) << 8) | subUni;
    frame.startCode = 0;
    frame.priority = 0;
    frame.preview = false;
    frame.terminated = false;
    frame.cid = {};
    frame.sourceName.clear();
    frame.slotCount = static_cast<uint16_t>(slots);
    std::copy_n(data + DATA, slots, frame.slots.begin());
    return true;
}
