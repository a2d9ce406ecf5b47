/*
 * Defines the net event type and builds events that point at the datagram bytes without copying
 * them.
 */
#include "net/BaseNetEvent.h"

wxDEFINE_EVENT(ntEVT_NET, ntBaseNetEvent);

ntBaseNetEvent::ntBaseNetEvent(wxEventType type, int id, const uint8_t* data, int length,
                               uint32_t sender)
    : wxEvent(id, type), m_data(data), m_sender(sender), m_length(length)
{
}

wxEvent* ntBaseNetEvent::Clone() const
{
    return new ntBaseNetEvent(GetEventType(), GetId());
}
