#pragma once
// A UDP socket bound to a fixed local port that sends to the same port on other hosts
// and turns each received datagram from another host into an ntBaseNetEvent processed
// at once by its owner. Subclasses add their protocol's fixed header.
//
// A thousand devices answer a poll within a few milliseconds, so every notification
// reads all that waits (up to a bound), and the receive queue is as large as the system
// lets a program make it without privileges. During such a burst the socket is not
// watched: what arrives is taken a few milliseconds later in one go, instead of waking
// the program for every few datagrams.
//
// Owns its wxDatagramSocket; the owner window is borrowed and must outlive the socket.

#include "common/IPv4.h"

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/socket.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>
#include <vector>

class wxWindow;

class ntBaseSocket : public wxEvtHandler
{
public:
    static constexpr int RECEIVE_CAPACITY = 1536;
    // Asked for; the kernel cuts it to its limit for unprivileged programs (rmem_max).
    static constexpr int RECEIVE_QUEUE_BYTES = 16 * 1024 * 1024;
    // Datagrams read per notification at most, so that the window stays responsive; the
    // toolkit notifies again for the rest.
    static constexpr int READS_PER_NOTIFICATION = 512;
    // Datagrams taken from the kernel in one call.
    static constexpr int READ_BATCH = 64;
    // After a notification, the wait before the socket is looked at again.
    static constexpr int BURST_PAUSE_MS = 2;

    ntBaseSocket(wxWindow* owner, int eventId);
    ~ntBaseSocket() override;

    bool Open(uint16_t localPort, uint16_t remotePort, bool reuseAddress);
    int ReceiveFrom(uint8_t* buffer, int capacity, uint32_t& sender);
    // The next datagram waiting, read past the toolkit, several at a time; -1 when none
    // waits. With readMore false only those read already are handed out.
    int ReceiveWaiting(uint8_t* buffer, int capacity, uint32_t& sender, bool readMore = true);
    // Hands on what waits now (up to the bound); false when nothing did.
    bool HandleWaiting();

    // data must be writable and hold at least the protocol's header: FillHeader
    // rewrites it before every send.
    virtual bool SendToAddress(uint8_t* data, int length, uint32_t address);
    virtual bool SendToHost(uint8_t* data, int length, const wxString& host);
    virtual bool SendToAll(uint8_t* data, int length, const wxArrayString& hosts);
    virtual bool IsLocalAddress(uint32_t address);
    virtual void PostNetEvent(const uint8_t* data, int length, uint32_t sender);
    virtual void OnSocketEvent(wxSocketEvent& event);
    void OnBurstPauseOver(wxTimerEvent& event);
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
    // The user's added device addresses, ascending, each once: polled by unicast.
    IPv4List m_addedAddresses;

private:
    // Reads up to a batch of waiting datagrams; false when none waits.
    bool ReadBatch();
    // Sends to an address past the toolkit; the mutex is held by the caller.
    bool SendDirect(const uint8_t* data, int length, uint32_t address);
    // Looks at the socket again after a burst pause.
    void PauseForBurst();
    // Hands a received datagram on unless it is empty, muted or our own.
    void Deliver(const uint8_t* data, int length, uint32_t sender);

    // The batch read last: bytes, lengths and senders, and the next one to hand out.
    std::vector<uint8_t> m_batchBytes;
    std::vector<int> m_batchLengths;
    std::vector<uint32_t> m_batchSenders;
    size_t m_batchNext = 0;
    // Made on first use: a socket that never hears anything needs no event loop.
    std::unique_ptr<wxTimer> m_burstPause;

    wxDECLARE_EVENT_TABLE();
};
