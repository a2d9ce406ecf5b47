#pragma once
// The devices' Tarnet configuration protocol on UDP 6517: an 8-byte header of magic,
// version and big-endian opcode, then the payload.

#include "net/BaseSocket.h"

namespace Tarnet
{
constexpr uint16_t PORT = 6517;
constexpr size_t MAGIC_OFFSET = 0;
constexpr size_t VERSION_OFFSET = 4;
constexpr size_t OPCODE_OFFSET = 6;
constexpr size_t HEADER_SIZE = 8;
constexpr uint8_t MAGIC[4] = {0x00, 0x36, 0x93, 0x16};
constexpr uint16_t VERSION = 0x0001;

constexpr uint16_t OP_POLL = 0x0010;
constexpr uint16_t OP_SET_NODE_SETTINGS = 0x0020;
constexpr uint16_t OP_GET_NODE_STATUS = 0x0021;
constexpr uint16_t OP_SET_DMX_PORT = 0x0030;
constexpr uint16_t OP_GET_DMX_PORT_STATUS = 0x0031;
constexpr uint16_t OP_SET_SWITCH_SETTINGS = 0x0040;
constexpr uint16_t OP_GET_SWITCH_STATUS = 0x0041;
constexpr uint16_t REPLY_FLAG = 0x8000;

constexpr size_t POLL_SIZE = 10;
} // namespace Tarnet

class ntTarnetSocket : public ntBaseSocket
{
public:
    ntTarnetSocket(wxEvtHandler* owner, int eventId);

    bool OpenPort();
    void FillHeader(uint8_t* data) override;
    // The opcode, or 0 when the datagram is not Tarnet.
    static uint16_t CheckHeader(const uint8_t* data, int length);
    // To one host, or to every broadcast address when the text is empty.
    void SendPoll(const wxString& host);
};
