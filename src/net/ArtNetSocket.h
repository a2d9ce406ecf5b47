#pragma once
// Art-Net on UDP 6454: the program only sends ArtPoll and reads ArtPollReply.

#include "net/BaseSocket.h"

namespace ArtNet
{
constexpr uint16_t PORT = 6454;
constexpr char ID[8] = {'A', 'r', 't', '-', 'N', 'e', 't', '\0'};
constexpr size_t OPCODE_OFFSET = 8;  // low byte first
constexpr size_t PROT_VER_HI_OFFSET = 10;
constexpr size_t PROT_VER_LO_OFFSET = 11;
constexpr uint8_t PROTOCOL_VERSION = 14;
constexpr size_t MIN_HEADER_SIZE = 10;

constexpr uint16_t OP_POLL = 0x2000;
constexpr uint16_t OP_POLL_REPLY = 0x2100;

constexpr size_t POLL_FLAGS_OFFSET = 12;
constexpr size_t POLL_DIAG_PRIORITY_OFFSET = 13;
constexpr size_t POLL_SIZE = 14;
constexpr uint8_t POLL_FLAGS = 0x03;
} // namespace ArtNet

class ntArtNetSocket : public ntBaseSocket
{
public:
    ntArtNetSocket(wxEvtHandler* owner, int eventId);

    bool OpenPort();
    void FillHeader(uint8_t* data) override;
    // The OpCode, or 0 when the datagram does not start with the Art-Net ID.
    static uint16_t CheckHeader(const uint8_t* data, int length);
    // To one address, or when it is 0 to every broadcast address and every added one.
    void SendArtPoll(uint32_t address);
};
