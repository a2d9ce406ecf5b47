/*
 * The Art-Net side of the base socket. It binds the Art-Net port and stamps the ID and protocol
 * version onto every outgoing datagram through FillHeader, which the base send calls. Incoming
 * datagrams are checked for the ID before their OpCode is read. SendArtPoll fills only the poll's
 * body and leaves the header to FillHeader.
 */
#include "net/ArtNetSocket.h"

#include "net/ByteOrder.h"

#include <cstring>

ntArtNetSocket::ntArtNetSocket(wxEvtHandler* owner, int eventId) : ntBaseSocket(owner, eventId)
{
}

bool ntArtNetSocket::OpenPort()
{
    // Remote port 0 makes Open send to the port it binds; reuse lets another socket bind the same
    // port.
    return Open(ArtNet::PORT, 0, true);
}

void ntArtNetSocket::FillHeader(uint8_t* data)
{
    std::memcpy(data, ArtNet::ID, sizeof(ArtNet::ID));
    data[ArtNet::PROT_VER_HI_OFFSET] = 0;
    data[ArtNet::PROT_VER_LO_OFFSET] = ArtNet::PROTOCOL_VERSION;
}

uint16_t ntArtNetSocket::CheckHeader(const uint8_t* data, int length)
{
    if (length < static_cast<int>(ArtNet::MIN_HEADER_SIZE))
        return 0;
    if (std::memcmp(data, ArtNet::ID, sizeof(ArtNet::ID)) != 0)
        return 0;
    uint16_t opcode = 0;
    // The length check above already covers the OpCode at bytes 8 and 9, so this read cannot fail.
    ReadU16Le(data, length, ArtNet::OPCODE_OFFSET, opcode);
    return opcode;
}

void ntArtNetSocket::SendArtPoll(uint32_t address)
{
    uint8_t poll[ArtNet::POLL_SIZE] = {};
    WriteU16Le(poll, ArtNet::OPCODE_OFFSET, ArtNet::OP_POLL);
    poll[ArtNet::POLL_FLAGS_OFFSET] = ArtNet::POLL_FLAGS;
    poll[ArtNet::POLL_DIAG_PRIORITY_OFFSET] = 0;
    if (address != 0)
    {
        SendToAddress(poll, sizeof(poll), address);
        return;
    }
    SendToAll(poll, sizeof(poll), wxArrayString(m_broadcastTexts));
    for (uint32_t added : m_addedAddresses)
        SendToAddress(poll, sizeof(poll), added);
}
