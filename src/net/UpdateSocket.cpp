#include "net/UpdateSocket.h"

#include "net/ByteOrder.h"
#include "net/NodeNetConfig.h"

#include <algorithm>
#include <cstring>

namespace UpdateProtocol
{
void BuildSetIpConfig(const NodeNetConfig& config, uint8_t* message)
{
    WriteU16Be(message, OPCODE_OFFSET, OP_SET_IP_CONFIG);
    WriteU16Be(message, SET_IP_DEVICE_ID_OFFSET, static_cast<uint16_t>(config.deviceId));
    WriteU16Be(message, SET_IP_MODEL_OFFSET, static_cast<uint16_t>(config.model));
    WriteU32Le(message, SET_IP_ADDRESS_OFFSET, config.newDhcp ? 0 : config.newIp);
    WriteU32Le(message, SET_IP_MASK_OFFSET, config.newDhcp ? 0 : config.newMask);
}
} // namespace UpdateProtocol

namespace
{
constexpr uint32_t LIMITED_BROADCAST = 0xFFFFFFFF;

struct PollMessage
{
    uint8_t bytes[UpdateProtocol::HEADER_SIZE] = {};
    PollMessage() { WriteU16Be(bytes, UpdateProtocol::OPCODE_OFFSET, UpdateProtocol::OP_POLL); }
};
} // namespace

rkUpdateSocket::rkUpdateSocket(wxEvtHandler* owner, int eventId) : ntBaseSocket(owner, eventId)
{
}

bool rkUpdateSocket::OpenPort()
{
    return Open(UpdateProtocol::PORT, 0, true);
}

void rkUpdateSocket::FillHeader(uint8_t* data)
{
    std::memcpy(data + UpdateProtocol::MAGIC_OFFSET, UpdateProtocol::MAGIC,
                sizeof(UpdateProtocol::MAGIC));
    data[UpdateProtocol::MAGIC_PAD_OFFSET] = 0;
    WriteU16Be(data, UpdateProtocol::TRAILER_OFFSET, 0);
}

uint16_t rkUpdateSocket::CheckHeader(const uint8_t* data, int length)
{
    using namespace UpdateProtocol;
    if (length < static_cast<int>(HEADER_SIZE))
        return 0;
    uint16_t opcode = 0;
    uint16_t trailer = 0;
    ReadU16Be(data, length, OPCODE_OFFSET, opcode);
    ReadU16Be(data, length, TRAILER_OFFSET, trailer);
    if (std::memcmp(data + MAGIC_OFFSET, MAGIC, sizeof(MAGIC)) != 0 ||
        data[MAGIC_PAD_OFFSET] != 0 || trailer != 0)
        return 0;
    return opcode;
}

void rkUpdateSocket::SendPoll()
{
    PollMessage poll;
    // The limited broadcast twice, then every subnet by its own broadcast address.
    SendToAddress(poll.bytes, sizeof(poll.bytes), LIMITED_BROADCAST);
    SendToAddress(poll.bytes, sizeof(poll.bytes), LIMITED_BROADCAST);
    SendToAll(poll.bytes, sizeof(poll.bytes), wxArrayString(m_broadcastTexts));
    // Devices behind a router hear no broadcast; a silent address is polled less often.
    for (uint32_t address : m_pollSchedule.Round(m_addedAddresses))
        SendToAddress(poll.bytes, sizeof(poll.bytes), address);
}

void rkUpdateSocket::PostNetEvent(const uint8_t* data, int length, uint32_t sender)
{
    if (CheckHeader(data, length) == UpdateProtocol::OP_POLL_REPLY)
        m_pollSchedule.Heard(sender);
    ntBaseSocket::PostNetEvent(data, length, sender);
}

void rkUpdateSocket::SendPollTo(uint32_t address)
{
    PollMessage poll;
    SendToAddress(poll.bytes, sizeof(poll.bytes), address);
}

void rkUpdateSocket::SendIpConfig(NodeNetConfig& config)
{
    uint8_t message[UpdateProtocol::SET_IP_CONFIG_SIZE] = {};
    UpdateProtocol::BuildSetIpConfig(config, message);
    SendToAll(message, sizeof(message), wxArrayString(m_broadcastTexts));
    // A device on none of our subnets drops those, but it heard the poll at the limited
    // broadcast and is drawn unreachable: this is the one way to move it to a good address.
    SendToAddress(message, sizeof(message), LIMITED_BROADCAST);
    // One behind a router hears neither: it gets them at the address it answers from.
    if (std::binary_search(m_addedAddresses.begin(), m_addedAddresses.end(), config.ip))
        SendToAddress(message, sizeof(message), config.ip);
    config.ip = config.newIp;
    config.mask = config.newMask;
    config.dhcp = config.newDhcp;
}
