#include "net/BaseSocket.h"

#include "net/BaseNetEvent.h"

#include <wx/msgdlg.h>
#include <wx/window.h>

#include <sys/socket.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(ntBaseSocket, wxEvtHandler)
    EVT_SOCKET(wxID_ANY, ntBaseSocket::OnSocketEvent)
wxEND_EVENT_TABLE()

namespace
{
constexpr uint32_t LOCALHOST = 0x7F000001;
}

ntBaseSocket::ntBaseSocket(wxWindow* owner, int eventId) : m_owner(owner), m_eventId(eventId)
{
}

ntBaseSocket::~ntBaseSocket()
{
    if (m_socketLayerStarted)
        wxSocketBase::Shutdown();
    if (m_socket)
        m_socket->Destroy();
}

bool ntBaseSocket::Open(uint16_t localPort, uint16_t remotePort, bool reuseAddress)
{
    m_localPort = localPort;
    m_remotePort = remotePort != 0 ? remotePort : localPort;

    wxIPV4address local;
    local.AnyAddress();
    local.Service(localPort);
    wxSocketFlags flags = wxSOCKET_NOWAIT;
    if (reuseAddress)
        flags |= wxSOCKET_REUSEADDR;
    m_socket = new wxDatagramSocket(local, flags);

    // A socket that failed to bind has no implementation: asking it anything,
    // even Error(), would dereference a null pointer.
    if (!m_socket->IsOk() || m_socket->Error())
        return false;

    int enable = 1;
    if (!m_socket->SetOption(SOL_SOCKET, SO_BROADCAST, &enable, sizeof(enable)))
        wxMessageBox("Ip broadcast failed", "Message", wxOK | wxCENTRE, nullptr);

    m_socket->SetNotify(wxSOCKET_INPUT_FLAG);
    m_socket->Notify(true);
    m_socketLayerStarted = wxSocketBase::Initialize();
    m_socket->SetEventHandler(*this, m_eventId);
    return true;
}

bool ntBaseSocket::SendToAddress(uint8_t* data, int length, uint32_t address)
{
    return SendToHost(data, length, FormatIPv4(address));
}

bool ntBaseSocket::SendToHost(uint8_t* data, int length, const wxString& host)
{
    if (m_muted)
        return false;
    FillHeader(data);
    wxMutexLocker lock(m_mutex);
    if (!lock.IsOk())
        return false;
    wxIPV4address target;
    target.Hostname(host);
    target.Service(m_remotePort);
    if (!m_socket || !m_socket->IsOk())
        return false;
    m_socket->SendTo(target, data, length);
    return !m_socket->Error();
}

bool ntBaseSocket::SendToAll(uint8_t* data, int length, const wxArrayString& hosts)
{
    for (const wxString& host : hosts)
        SendToHost(data, length, host);
    return true;
}

bool ntBaseSocket::IsLocalAddress(uint32_t address)
{
    return std::find(m_localAddresses.begin(), m_localAddresses.end(), address) !=
           m_localAddresses.end();
}

int ntBaseSocket::ReceiveFrom(uint8_t* buffer, int capacity, uint32_t& sender)
{
    wxMutexLocker lock(m_mutex);
    if (!lock.IsOk() || !m_socket || !m_socket->IsOk())
        return 0;
    wxIPV4address from;
    m_socket->RecvFrom(from, buffer, capacity);
    if (m_socket->Error())
        return 0;
    // IPAddress() is the dotted text; the other getters would ask reverse DNS.
    sender = ParseIPv4(from.IPAddress());
    return static_cast<int>(m_socket->LastCount());
}

void ntBaseSocket::PostNetEvent(const uint8_t* data, int length, uint32_t sender)
{
    ntBaseNetEvent event(ntEVT_NET, m_eventId, data, length, sender);
    m_owner->GetEventHandler()->ProcessEvent(event);
}

void ntBaseSocket::OnSocketEvent(wxSocketEvent& event)
{
    if (!event.GetSocket() || event.GetSocketEvent() != wxSOCKET_INPUT)
        return;
    // Always read, muted or not: wx stops notifying until the socket has been read.
    uint8_t buffer[RECEIVE_CAPACITY];
    uint32_t sender = 0;
    const int count = ReceiveFrom(buffer, sizeof(buffer), sender);
    if (count == 0 || m_muted)
        return;
    // Our own broadcasts come back to us.
    if (IsLocalAddress(sender) || sender == LOCALHOST)
        return;
    PostNetEvent(buffer, count, sender);
}

void ntBaseSocket::FillHeader(uint8_t*)
{
}
