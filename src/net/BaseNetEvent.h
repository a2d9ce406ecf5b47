#pragma once
// A received datagram, handed to the main window synchronously. m_data is borrowed
// from the socket's receive buffer and valid only while the event is handled, which
// is why these events are never queued.

#include <wx/event.h>

#include <cstdint>

class ntBaseNetEvent : public wxEvent
{
public:
    ntBaseNetEvent(wxEventType type = wxEVT_NULL, int id = 0, const uint8_t* data = nullptr,
                   int length = 0, uint32_t sender = 0);

    // A copy would outlive the borrowed bytes, so it carries none of them.
    wxEvent* Clone() const override;

    const uint8_t* m_data;
    uint32_t m_sender;
    int m_length;
};

wxDECLARE_EVENT(ntEVT_NET, ntBaseNetEvent);

typedef void (wxEvtHandler::*ntBaseNetEventFunction)(ntBaseNetEvent&);
#define ntBaseNetEventHandler(func) wxEVENT_HANDLER_CAST(ntBaseNetEventFunction, func)
#define EVT_NT_NET(id, func) wx__DECLARE_EVT1(ntEVT_NET, id, ntBaseNetEventHandler(func))
