#pragma once
// A UDP socket bound to a fixed local port that sends to the same port on other hosts
// and turns each received datagram from another host into an ntBaseNetEvent processed
// at once by its owner. Subclasses add their protocol's fixed header.
//
// Owns its wxDatagramSocket; the owner window is borrowed and must outlive the socket.

#include "common/IPv4.h"

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/socket.h>
#include <wx/thread.h>

#include <cstdint>

class wxWindow;

class ntBaseSocket : public wxEvtHandler
{
public:
    static constexpr int RECEIVE_CAPACITY = 1536;

    ntBaseSocket(wxWindow* owner, int eventId);
    ~ntBaseSocket() override;

    bool Open(uint16_t localPort, uint16_t remotePort, bool reuseAddress);
    int ReceiveFrom(uint8_t* buffer, int capacity, uint32_t& sender);

    // data must be writable and hold at least the protocol's header: FillHeader
    // rewrites it before every send.
    virtual bool SendToAddress(uint8_t* data, int length, uint32_t address);
    virtual bool SendToHost(uint8_t* data, int length, const wxString& host);
    virtual bool SendToAll(uint8_t* data, int length, const wxArrayString& hosts);
    virtual bool IsLocalAddress(uint32_t address);
    virtual void PostNetEvent(const uint8_t* data, int length, uint32_t sender);
    virtual void OnSocketEvent(wxSocketEvent& event);
    virtual void FillHeader(uint8_t* data);

    uint16_t m_localPort = 0;
    uint16_t m_remotePort = 0;
    wxWindow* m_owner;
    int m_eventId;
    wxDatagramSocket* m_socket = nullptr;
    wxMutex m_mutex;
    bool m_muted = false;
    bool m_socketLayerStarted = false;
    IPv4List m_localAddresses;
    wxArrayString m_broadcastTexts;

private:
    wxDECLARE_EVENT_TABLE();
};
