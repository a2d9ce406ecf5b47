#include "support/DmxPackets.h"

namespace
{
void Append16(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void Append32(Bytes& out, uint32_t value)
{
    Append16(out, static_cast<uint16_t>(value >> 16));
    Append16(out, static_cast<uint16_t>(value));
}

void AppendText(Bytes& out, const std::string& text, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// Preamble, postamble, packet identifier; the root length is patched in at the end.
Bytes RootLayer(uint32_t vector, const std::array<uint8_t, 16>& cid)
{
    Bytes out;
    Append16(out, 0x0010);                              // preamble size
    Append16(out, 0x0000);                              // postamble size
    AppendText(out, "ASC-E1.17", 12);                   // packet identifier
    Append16(out, 0x7000);                              // flags and length, patched
    Append32(out, vector);                              // 4 data, 8 extended
    out.insert(out.end(), cid.begin(), cid.end());      // CID
    return out;
}

// Every flags-and-length field counts from itself to the end of the packet.
void PatchLengths(Bytes& out, std::initializer_list<size_t> offsets)
{
    for (size_t at : offsets)
        PutU16Be(out, at, static_cast<uint16_t>(0x7000 | (out.size() - at)));
}
} // namespace

void PutU16Be(Bytes& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<uint8_t>(value);
}

Bytes SacnDataPacket(const SacnDataFields& fields)
{
    Bytes out = RootLayer(0x00000004, fields.cid);
    Append16(out, 0x7000);                               // 38 framing flags and length
    Append32(out, 0x00000002);                           // 40 framing vector: data
    AppendText(out, fields.sourceName, 64);              // 44 source name
    out.push_back(fields.priority);                      // 108 priority
    Append16(out, 0);                                    // 109 synchronisation address
    out.push_back(fields.sequence);                      // 111 sequence number
    out.push_back(fields.options);                       // 112 options
    Append16(out, fields.universe);                      // 113 universe
    Append16(out, 0x7000);                               // 115 DMP flags and length
    out.push_back(0x02);                                 // 117 DMP vector: set property
    out.push_back(0xA1);                                 // 118 address and data type
    Append16(out, 0x0000);                               // 119 first property address
    Append16(out, 0x0001);                               // 121 address increment
    Append16(out, static_cast<uint16_t>(fields.slots.size() + 1));  // 123 property count
    out.push_back(fields.startCode);                     // 125 start code
    out.insert(out.end(), fields.slots.begin(), fields.slots.end());  // 126 slots
    PatchLengths(out, {16, 38, 115});
    return out;
}

Bytes SacnDiscoveryPacket(const std::string& sourceName, uint8_t page, uint8_t lastPage,
                          const std::vector<uint16_t>& universes)
{
    Bytes out = RootLayer(0x00000008, SacnDataFields().cid);
    Append16(out, 0x7000);                  // 38 framing flags and length
    Append32(out, 0x00000002);              // 40 framing vector: universe discovery
    AppendText(out, sourceName, 64);        // 44 source name
    Append32(out, 0);                       // 108 reserved
    Append16(out, 0x7000);                  // 112 list flags and length
    Append32(out, 0x00000001);              // 114 vector: universe list
    out.push_back(page);                    // 118 page
    out.push_back(lastPage);                // 119 last page
    for (uint16_t universe : universes)     // 120 universes
        Append16(out, universe);
    PatchLengths(out, {16, 38, 112});
    return out;
}

Bytes ArtDmxPacket(uint16_t portAddress, uint8_t sequence, const Bytes& slots)
{
    Bytes out;
    AppendText(out, "Art-Net", 8);                          // ID
    out.push_back(0x00);                                    // OpCode 0x5000, low byte first
    out.push_back(0x50);
    out.push_back(0);                                       // ProtVerHi
    out.push_back(14);                                      // ProtVerLo
    out.push_back(sequence);                                // Sequence
    out.push_back(0);                                       // Physical
    out.push_back(static_cast<uint8_t>(portAddress));       // SubUni
    out.push_back(static_cast<uint8_t>(portAddress >> 8));  // Net
    Append16(out, static_cast<uint16_t>(slots.size()));     // Length, high byte first
    out.insert(out.end(), slots.begin(), slots.end());      // Data
    return out;
}

std::vector<Bytes> SacnRoundOfUniverses(int count)
{
    std::vector<Bytes> packets;
    SacnDataFields fields;
    for (int u = 1; u <= count; ++u)
    {
        fields.universe = static_cast<uint16_t>(u);
        fields.slots.assign(512, static_cast<uint8_t>(u));
        packets.push_back(SacnDataPacket(fields));
    }
    return packets;
}
