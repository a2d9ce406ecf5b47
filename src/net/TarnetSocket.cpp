/*
 * Builds and checks the 8-byte Tarnet header and sends the poll, either to one named host or to
 * every address in m_broadcastTexts. CheckHeader accepts a datagram only when it is at least a
 * header long, starts with the magic and carries the expected version, and then returns its
 * opcode; anything else gives 0.
 */
#include "net/TarnetSocket.h"

#include "net/ByteOrder.h"

#include <cstring>

ntTarnetSocket::ntTarnetSocket(wxEvtHandler* owner, int eventId) : ntBaseSocket(owner, eventId)
{
}

bool ntTarnetSocket::OpenPort()
{
    return Open(Tarnet::PORT, 0, true);
}

void ntTarnetSocket::FillHeader(uint8_t* data)
{
    std::memcpy(data + Tarnet::MAGIC_OFFSET, Tarnet::MAGIC, sizeof(Tarnet::MAGIC));
    WriteU16Be(data, Tarnet::VERSION_OFFSET, Tarnet::VERSION);
}

uint16_t ntTarnetSocket::CheckHeader(const uint8_t* data, int length)
{
    if (length < static_cast<int>(Tarnet::HEADER_SIZE))
        return 0;
    if (std::memcmp(data + Tarnet::MAGIC_OFFSET, Tarnet::MAGIC, sizeof(Tarnet::MAGIC)) != 0)
        return 0;
    uint16_t version = 0;
    uint16_t opcode = 0;
    ReadU16Be(data, length, Tarnet::VERSION_OFFSET, version);
    ReadU16Be(data, length, Tarnet::OPCODE_OFFSET, opcode);
    return version == Tarnet::VERSION ? opcode : 0;
}

void ntTarnetSocket::SendPoll(const wxString& host)
{
    uint8_t poll[Tarnet::POLL_SIZE] = {};
    WriteU16Be(poll, Tarnet::OPCODE_OFFSET, Tarnet::OP_POLL);
    // The two bytes right after the header are set to 0xFFFF, which fills the 10-byte poll.
    WriteU16Be(poll, Tarnet::HEADER_SIZE, 0xFFFF);
    if (!host.empty())
        SendToHost(poll, sizeof(poll), host);
    else
        SendToAll(poll, sizeof(poll), wxArrayString(m_broadcastTexts));
}
