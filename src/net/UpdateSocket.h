#pragma once
// The devices' update protocol on UDP 6464: discovery and IP configuration.
// Header: "B-N", a zero byte, the big-endian opcode, two zero bytes.

#include "common/PollSchedule.h"
#include "net/BaseSocket.h"

struct NodeNetConfig;

namespace UpdateProtocol
{
constexpr uint16_t PORT = 6464;
constexpr char MAGIC[3] = {'B', '-', 'N'};
constexpr size_t MAGIC_OFFSET = 0;
constexpr size_t MAGIC_PAD_OFFSET = 3;
constexpr size_t OPCODE_OFFSET = 4;
constexpr size_t TRAILER_OFFSET = 6;  // two zero bytes
constexpr size_t HEADER_SIZE = 8;

constexpr uint16_t OP_POLL = 0x0010;
constexpr uint16_t OP_POLL_REPLY = 0x0011;
constexpr uint16_t OP_SET_IP_CONFIG = 0x0088;

// SetIpConfig: the device is named by its identity, the addresses travel LSB first.
constexpr size_t SET_IP_DEVICE_ID_OFFSET = 8;
constexpr size_t SET_IP_MODEL_OFFSET = 10;
constexpr size_t SET_IP_ADDRESS_OFFSET = 14;
constexpr size_t SET_IP_MASK_OFFSET = 18;
constexpr size_t SET_IP_CONFIG_SIZE = 282;

// Fills a SetIpConfig into a zeroed buffer of SET_IP_CONFIG_SIZE bytes.
void BuildSetIpConfig(const NodeNetConfig& config, uint8_t* message);
} // namespace UpdateProtocol

class rkUpdateSocket : public ntBaseSocket
{
public:
    rkUpdateSocket(wxEvtHandler* owner, int eventId);

    bool OpenPort();
    void FillHeader(uint8_t* data) override;
    // The opcode, or 0 when the frame is not the update protocol's.
    static uint16_t CheckHeader(const uint8_t* data, int length);
    // Broadcasts the poll, then sends it to the added addresses due this round.
    void SendPoll();
    void SendPollTo(uint32_t address);
    // Broadcasts the new settings to every subnet and to 255.255.255.255, and sends them
    // to the device's address when that is an added one, then takes them as current.
    void SendIpConfig(NodeNetConfig& config);
    // Notes a poll reply's sender for the schedule, then hands the datagram on.
    void PostNetEvent(const uint8_t* data, int length, uint32_t sender) override;

    // Which added addresses answer; read by the "Add devices" dialog.
    PollSchedule m_pollSchedule;
};
