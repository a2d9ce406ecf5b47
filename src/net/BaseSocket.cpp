#include "net/BaseSocket.h"

#include "net/BaseNetEvent.h"

#include <wx/msgdlg.h>
#include <wx/window.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(ntBaseSocket, wxEvtHandler)
    EVT_SOCKET(wxID_ANY, ntBaseSocket::OnSocketEvent)
    EVT_TIMER(wxID_ANY, ntBaseSocket::OnBurstPauseOver)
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
    if (m_burstPause)
        m_burstPause->Stop();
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
    // A smaller queue than asked for still works, only with less room for a burst.
    int queueBytes = RECEIVE_QUEUE_BYTES;
    m_socket->SetOption(SOL_SOCKET, SO_RCVBUF, &queueBytes, sizeof(queueBytes));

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
    if (!m_socket || !m_socket->IsOk())
        return false;
    // Dotted addresses, all the program sends to, go straight to the socket: the
    // toolkit's write watches the socket for room to write after every datagram, which
    // costs more than the send itself when a thousand devices are asked on one tick.
    if (const uint32_t address = ParseIPv4(host))
        return SendDirect(data, length, address);
    wxIPV4address target;
    target.Hostname(host);
    target.Service(m_remotePort);
    m_socket->SendTo(target, data, length);
    return !m_socket->Error();
}

bool ntBaseSocket::SendDirect(const uint8_t* data, int length, uint32_t address)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(m_remotePort);
    target.sin_addr.s_addr = htonl(address);
    return sendto(m_socket->GetSocket(), data, static_cast<size_t>(length), MSG_DONTWAIT,
                  reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == length;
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

int ntBaseSocket::ReceiveWaiting(uint8_t* buffer, int capacity, uint32_t& sender, bool readMore)
{
    if (m_batchNext == m_batchLengths.size() && !(readMore && ReadBatch()))
        return -1;
    const size_t at = m_batchNext++;
    const int length = std::min(m_batchLengths[at], capacity);
    std::copy_n(m_batchBytes.begin() + at * RECEIVE_CAPACITY, length, buffer);
    sender = m_batchSenders[at];
    return length;
}

bool ntBaseSocket::ReadBatch()
{
    m_batchNext = 0;
    m_batchLengths.clear();
    m_batchSenders.clear();
    wxMutexLocker lock(m_mutex);
    if (!lock.IsOk() || !m_socket || !m_socket->IsOk())
        return false;
    m_batchBytes.resize(READ_BATCH * RECEIVE_CAPACITY);
    mmsghdr messages[READ_BATCH] = {};
    iovec parts[READ_BATCH];
    sockaddr_in senders[READ_BATCH] = {};
    for (int i = 0; i < READ_BATCH; ++i)
    {
        parts[i] = {m_batchBytes.data() + i * RECEIVE_CAPACITY, RECEIVE_CAPACITY};
        messages[i].msg_hdr.msg_iov = &parts[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_name = &senders[i];
        messages[i].msg_hdr.msg_namelen = sizeof(senders[i]);
    }
    // A longer datagram is cut to the capacity, as a single read would cut it.
    const int count = recvmmsg(m_socket->GetSocket(), messages, READ_BATCH, MSG_DONTWAIT, nullptr);
    for (int i = 0; i < count; ++i)
    {
        m_batchLengths.push_back(static_cast<int>(messages[i].msg_len));
        m_batchSenders.push_back(ntohl(senders[i].sin_addr.s_addr));
    }
    return count > 0;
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
    // Replies come in bursts of one per device: all that waits is read directly, and the
    // toolkit, which watches the socket again only after a read of its own, is left
    // unwatching until the burst is over.
    HandleWaiting();
    PauseForBurst();
}

void ntBaseSocket::PauseForBurst()
{
    if (!m_burstPause)
        m_burstPause = std::make_unique<wxTimer>(this);
    m_burstPause->StartOnce(BURST_PAUSE_MS);
}

void ntBaseSocket::OnBurstPauseOver(wxTimerEvent&)
{
    if (HandleWaiting())
    {
        PauseForBurst();
        return;
    }
    // Quiet: a read through the toolkit has it watch the socket again. A batch read
    // already is always handed out whole, so this read cannot overtake it.
    uint8_t buffer[RECEIVE_CAPACITY];
    uint32_t sender = 0;
    const int length = ReceiveFrom(buffer, sizeof(buffer), sender);
    Deliver(buffer, length, sender);
}

bool ntBaseSocket::HandleWaiting()
{
    uint8_t buffer[RECEIVE_CAPACITY];
    uint32_t sender = 0;
    int reads = 0;
    for (;; ++reads)
    {
        const int count = ReceiveWaiting(buffer, sizeof(buffer), sender,
                                         reads < READS_PER_NOTIFICATION);
        if (count < 0)
            return reads > 0;
        Deliver(buffer, count, sender);
    }
}

void ntBaseSocket::Deliver(const uint8_t* data, int length, uint32_t sender)
{
    if (length == 0 || m_muted)
        return;
    // Our own broadcasts come back to us.
    if (IsLocalAddress(sender) || sender == LOCALHOST)
        return;
    PostNetEvent(data, length, sender);
}

void ntBaseSocket::FillHeader(uint8_t*)
{
}
