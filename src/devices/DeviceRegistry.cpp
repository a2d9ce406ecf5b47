#include "devices/DeviceRegistry.h"

#include "net/ArtNetSocket.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"

// Until device nodes exist the rack holds nothing a datagram could be routed to, so
// each handler stops after its header check.

void OnTarnetDatagram(const uint8_t* data, int length, uint32_t, rkRackPanel*)
{
    if (ntTarnetSocket::CheckHeader(data, length) == 0)
        return;
}

void OnArtNetDatagram(const uint8_t* data, int length, uint32_t, rkRackPanel*)
{
    if (ntArtNetSocket::CheckHeader(data, length) != ArtNet::OP_POLL_REPLY)
        return;
}

void OnUpdateDatagram(const uint8_t* data, int length, uint32_t, rkRackPanel*)
{
    if (rkUpdateSocket::CheckHeader(data, length) != UpdateProtocol::OP_POLL_REPLY)
        return;
}
