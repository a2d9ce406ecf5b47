/*
 * Runs the simulator's network loop. Each Endpoint pairs a Device with three sockets of its own,
 * bound to the device's address, alongside three wildcard sockets that all devices share. Open
 * binds the wildcard sockets, opens the record and timings files, and then opens each device's
 * sockets, registering every socket in one epoll set keyed by endpoint index and protocol. Run
 * waits on that set and drains each ready socket through ReceiveOn, which hands datagrams to
 * Deliver for one device or for every device a broadcast reaches. Deliver sends the replies at
 * once or queues them in m_pending for SendDue. The signal handlers only set flags, which Run and
 * UpdateSilence read between waits.
 */
#include "Server.h"

#include "Ipv4.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/epoll.h>

namespace devsim {

namespace {

// Sockets are bound in this order, and Index uses each enum value as its slot in a Sockets array,
// so the values must run from 0 to kProtocolCount - 1.
constexpr Protocol kProtocols[kProtocolCount] = {Protocol::Update, Protocol::Tarnet, Protocol::ArtNet};

// Set only by the signal handlers and read by Run and UpdateSilence. The sig_atomic_t type keeps
// the handler's write whole.
volatile sig_atomic_t g_stop = 0;
volatile sig_atomic_t g_toggleSilence = 0;
// The mask epoll_pwait installs while it waits: the mask from before InstallSignalHandlers, with
// the three handled signals taken out.
sigset_t g_unblocked;

void OnStop(int) { g_stop = 1; }
void OnToggle(int) { g_toggleSilence = 1; }

void SetHandler(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

size_t Index(Protocol protocol) { return static_cast<size_t>(protocol); }

// An epoll entry names its socket by endpoint (-1: wildcard) and protocol.
uint64_t WatchKey(int endpoint, Protocol protocol)
{
    // The endpoint index plus one goes above the low byte, so the wildcard -1 becomes 0, and the
    // protocol index goes in the low byte. Endpoint 5 with protocol index 2 gives 0x602, which
    // EndpointOf and ProtocolOf split back into 5 and 2.
    return (static_cast<uint64_t>(endpoint + 1) << 8) | static_cast<uint64_t>(Index(protocol));
}
int EndpointOf(uint64_t key) { return static_cast<int>(key >> 8) - 1; }
Protocol ProtocolOf(uint64_t key) { return static_cast<Protocol>(key & 0xFF); }

constexpr int kEventsPerWait = 256;

}  // namespace

// All endpoints are created here and none later, so the index OpenDeviceSockets takes for each
// epoll key stays valid. Sockets start closed until Open binds them.
Server::Server(std::vector<DeviceState> devices, const ServerOptions& options)
    : m_options(options), m_addresses(options.manageAddresses), m_start(Clock::now())
{
    for (DeviceState& state : devices)
        m_endpoints.push_back({Device(std::move(state)), {}, false});
}

void Server::InstallSignalHandlers()
{
    // Blocked except inside ppoll, so a signal never slips between a check and the wait.
    sigset_t handled;
    sigemptyset(&handled);
    for (int signal : {SIGTERM, SIGINT, SIGUSR1})
        sigaddset(&handled, signal);
    // The old mask is saved in g_unblocked before the three signals are removed from it. Outside
    // the wait the signals stay pending; the handlers run only while epoll_pwait sleeps, which
    // then returns with EINTR.
    sigprocmask(SIG_BLOCK, &handled, &g_unblocked);
    for (int signal : {SIGTERM, SIGINT})
        sigdelset(&g_unblocked, signal);
    sigdelset(&g_unblocked, SIGUSR1);
    SetHandler(SIGTERM, OnStop);
    SetHandler(SIGINT, OnStop);
    SetHandler(SIGUSR1, OnToggle);
}

bool Server::Open(std::string& error)
{
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0) {
        error = std::string("cannot watch sockets: ") + std::strerror(errno);
        return false;
    }
    for (Protocol protocol : kProtocols) {
        // A wildcard bind failure fails Open, and main then exits with status 1. A device's own
        // bind failure below only warns.
        const int failure = m_wildcard[Index(protocol)].Bind(INADDR_ANY, UdpPort(protocol));
        if (failure != 0) {
            error = "cannot bind port " + std::to_string(UdpPort(protocol)) + ": " + std::strerror(failure);
            return false;
        }
        Watch(m_wildcard[Index(protocol)], -1, protocol);
    }
    // Each file is opened with "w", so an older file at the same path is emptied. An empty path
    // leaves the FILE pointer null, which Record and RecordTiming check.
    for (auto [path, file] : {std::pair{&m_options.recordPath, &m_record}, std::pair{&m_options.timingsPath, &m_timings}}) {
        if (path->empty())
            continue;
        *file = std::fopen(path->c_str(), "w");
        if (!*file) {
            error = "cannot write " + *path + ": " + std::strerror(errno);
            return false;
        }
    }
    for (Endpoint& endpoint : m_endpoints)
        OpenDeviceSockets(endpoint, endpoint.device.State().ip);
    return true;
}

int Server::OpenDeviceSockets(Endpoint& endpoint, uint32_t near)
{
    const DeviceState& state = endpoint.device.State();
    int failure = 0;
    // Binds the three protocols in order and stops at the first error. A second attempt happens
    // only after EADDRNOTAVAIL on the first attempt and a successful m_addresses.Add; any other
    // result ends the loop with failure holding the last errno.
    for (int attempt = 0; attempt < 2; ++attempt) {
        failure = 0;
        for (Protocol protocol : kProtocols)
            if (failure == 0)
                failure = endpoint.sockets[Index(protocol)].Bind(state.ip, UdpPort(protocol));
        // An address no interface holds: add it once if allowed, then try again.
        if (failure != EADDRNOTAVAIL || attempt > 0 || !m_addresses.Add(state.ip, state.mask, near))
            break;
    }
    if (failure != 0) {
        // Sockets that bound before the failure are closed too, so an endpoint holds all of its
        // sockets or none. Run and Send rely on this when they test IsOpen.
        for (UdpSocket& socket : endpoint.sockets)
            socket.Close();
        WarnUnbound(endpoint, failure);
    } else {
        // A successful bind resets warned, so a later failure, such as one after a move, warns
        // again.
        endpoint.warned = false;
        // The endpoint must be an element of m_endpoints, because its index is its offset in the
        // vector.
        const int index = static_cast<int>(&endpoint - m_endpoints.data());
        for (Protocol protocol : kProtocols)
            Watch(endpoint.sockets[Index(protocol)], index, protocol);
    }
    return failure;
}

void Server::Watch(const UdpSocket& socket, int endpoint, Protocol protocol)
{
    epoll_event event{};
    // EPOLLIN is level-triggered: ReceiveOn drains the socket, and any datagram left behind wakes
    // the next wait again.
    event.events = EPOLLIN;
    event.data.u64 = WatchKey(endpoint, protocol);
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, socket.Fd(), &event);
}

void Server::WarnUnbound(Endpoint& endpoint, int error)
{
    // Warns once per endpoint until a bind succeeds.
    if (endpoint.warned)
        return;
    endpoint.warned = true;
    const DeviceState& state = endpoint.device.State();
    const std::string cidr = FormatIpv4(state.ip) + "/" + std::to_string(PrefixLength(state.mask));
    std::fprintf(stderr,
                 "devsim: %s cannot use its address (%s); it answers from whatever address the route picks "
                 "until you run: ip addr add %s dev %s (or start with --manage-addresses)\n",
                 endpoint.device.Label().c_str(), std::strerror(error), cidr.c_str(),
                 AddressManager::PickInterface(state.ip, 0).c_str());
}

// "<seconds since start> <device address> <request>": when each request was answered, for
// timing a discovery from the devices' side.
void Server::RecordTiming(const Device& device, const std::string& request) const
{
    if (!m_timings)
        return;
    // Seconds since the Server was constructed, printed to microseconds.
    const std::chrono::duration<double> since = Clock::now() - m_start;
    std::fprintf(m_timings, "%.6f %s %s\n", since.count(), FormatIpv4(device.State().ip).c_str(), request.c_str());
}

void Server::Log(const std::string& line) const
{
    if (m_options.verbose) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

// "<device address> <request> <hex bytes>", flushed at once so a reader sees every
// request that was answered.
void Server::Record(const Device& device, const std::string& request, const Bytes& bytes) const
{
    if (!m_record)
        return;
    // The request's name only: its first word; what follows is for the verbose log.
    const std::string name = request.substr(0, request.find(' '));
    // When the request has no blank, find returns npos and the name is the whole request.
    std::fprintf(m_record, "%s %s ", FormatIpv4(device.State().ip).c_str(), name.c_str());
    for (uint8_t byte : bytes)
        std::fprintf(m_record, "%02x", byte);
    std::fputc('\n', m_record);
    std::fflush(m_record);
}

bool Server::Deliver(size_t index, Protocol protocol, const Datagram& datagram)
{
    Endpoint& endpoint = m_endpoints[index];
    // Built only for the verbose log: a thousand devices answer every broadcast.
    const auto where = [&] { return " from " + FormatEndpoint(datagram.from) + " to " + endpoint.device.Label(); };
    // While silent, every datagram counts as taken, so ReceiveOn does not also log it as taken by
    // no device. The device itself never sees it.
    if (m_silent) {
        if (m_options.verbose)
            Log("rx " + std::to_string(datagram.bytes.size()) + " bytes" + where() + " (all devices silent)");
        return true;
    }
    // Read before Handle because a request may move the device. The old address names the move in
    // the message and is passed as near when the sockets are reopened.
    const uint32_t oldIp = endpoint.device.State().ip;
    const Response response = endpoint.device.Handle(protocol, ByteReader(datagram.bytes));
    // An empty request name means the device made nothing of the datagram. Returning false lets
    // ReceiveOn report it as taken by no device.
    if (response.request.empty())
        return false;
    if (!response.ignored)
        Record(endpoint.device, response.request, datagram.bytes);
    if (m_options.verbose)
        Log("rx " + response.request + where() + (response.ignored ? " (ignored: fault)" : ""));
    if (response.moved) {
        std::fprintf(stderr, "devsim: %s moved from %s\n", endpoint.device.Label().c_str(), FormatIpv4(oldIp).c_str());
        // Rebinds the endpoint on its new address; Bind closes the old sockets first.
        OpenDeviceSockets(endpoint, oldIp);
    }
    // The delay is read after Handle, from the device's state as it stands now. A delayed reply is
    // queued with its endpoint index, not with a reference to the Endpoint.
    const int delay = endpoint.device.State().faults.delayMs;
    for (const Reply& reply : response.replies) {
        if (delay > 0)
            m_pending.push_back({Clock::now() + std::chrono::milliseconds(delay), index, protocol, datagram.from, reply});
        else
            Send(index, protocol, datagram.from, reply);
    }
    // The timing line is written when replies are sent or queued, not when a delayed reply finally
    // goes out.
    if (!response.ignored && !response.replies.empty())
        RecordTiming(endpoint.device, response.request);
    return true;
}

void Server::Send(size_t index, Protocol protocol, const sockaddr_in& to, const Reply& reply)
{
    Endpoint& endpoint = m_endpoints[index];
    UdpSocket* socket = &endpoint.sockets[Index(protocol)];
    // Each send to a closed socket gets one reopen attempt, with near 0. If that fails, the reply
    // goes out through the wildcard socket, from whatever source address the route picks.
    if (!socket->IsOpen() && OpenDeviceSockets(endpoint, 0) != 0)
        socket = &m_wildcard[Index(protocol)];
    const bool sent = socket->SendTo(to, reply.bytes);
    if (m_options.verbose)
        Log("tx " + reply.name + " (" + std::to_string(reply.bytes.size()) + " bytes) from " + endpoint.device.Label() +
        " to " + FormatEndpoint(to) + (sent ? "" : " FAILED: " + std::string(std::strerror(errno))));
}

void Server::ReceiveOn(UdpSocket& socket, Protocol protocol, int endpoint)
{
    Datagram datagram;
    // Drains the non-blocking socket until Receive returns false. On the wildcard, Deliver is
    // called before taken is or-ed in, so every matching device gets the datagram even after
    // another device has taken it.
    while (socket.Receive(datagram)) {
        bool taken = false;
        if (endpoint >= 0) {
            taken = Deliver(static_cast<size_t>(endpoint), protocol, datagram);
        } else {
            // The wildcard socket: broadcasts go to every device, a unicast to the
            // device that owns the address but has no socket of its own on it.
            for (size_t i = 0; i < m_endpoints.size(); ++i)
                if (datagram.broadcast || m_endpoints[i].device.State().ip == datagram.to)
                    taken = Deliver(i, protocol, datagram) || taken;
        }
        // Log prints only with --verbose. The message names the destination address the kernel
        // reported.
        if (!taken)
            Log("rx " + std::to_string(datagram.bytes.size()) + " bytes on " + ProtocolName(protocol) + " from " +
                FormatEndpoint(datagram.from) + " to " + FormatIpv4(datagram.to) + ": taken by no device");
    }
}

void Server::SendDue()
{
    const Clock::time_point now = Clock::now();
    // stable_partition moves the due entries to the front in their queue order, so replies that
    // fall due together go out in the order they were queued.
    const auto due = std::stable_partition(m_pending.begin(), m_pending.end(),
                                           [now](const Pending& pending) { return pending.due <= now; });
    // The due entries are moved out and erased from m_pending before any of them is sent.
    std::vector<Pending> ready(std::make_move_iterator(m_pending.begin()), std::make_move_iterator(due));
    m_pending.erase(m_pending.begin(), due);
    for (const Pending& pending : ready)
        Send(pending.endpoint, pending.protocol, pending.to, pending.reply);
}

void Server::UpdateSilence()
{
    // Signals are blocked outside the wait, so the flag cannot change between this test and its
    // reset.
    if (g_toggleSilence) {
        g_toggleSilence = 0;
        m_silent = !m_silent;
        std::fprintf(stderr, "devsim: all devices %s\n", m_silent ? "silent" : "answering again");
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count();
    // Falling silent after a set time happens only once. With silentAfterMs 0, the first pass
    // silences every device. A later SIGUSR1 that wakes them is not undone, because
    // m_silentAfterDone stays set.
    if (!m_silentAfterDone && m_options.silentAfterMs >= 0 && elapsed >= m_options.silentAfterMs) {
        m_silentAfterDone = true;
        m_silent = true;
        std::fprintf(stderr, "devsim: all devices silent after %d ms\n", m_options.silentAfterMs);
    }
}

int Server::MillisecondsToNextEvent() const
{
    // Collects the due time of each queued reply and any pending silent-after deadline; the wait
    // lasts until the earliest of them.
    std::vector<Clock::time_point> events;
    for (const Pending& pending : m_pending)
        events.push_back(pending.due);
    if (!m_silentAfterDone && m_options.silentAfterMs >= 0)
        events.push_back(m_start + std::chrono::milliseconds(m_options.silentAfterMs));
    // The value -1 makes epoll_pwait wait with no time-out.
    if (events.empty())
        return -1;
    const auto wait = *std::min_element(events.begin(), events.end()) - Clock::now();
    // Rounded up so the wait does not end just short of the due time and spin; an overdue event
    // gives 0. A reply due in 2.3 ms gives 3.
    return static_cast<int>(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
}

void Server::Run()
{
    epoll_event events[kEventsPerWait];
    while (!g_stop) {
        UpdateSilence();
        const int ready = epoll_pwait(m_epoll, events, kEventsPerWait, MillisecondsToNextEvent(), &g_unblocked);
        // EINTR means a handler ran. The pass goes on to SendDue, and the loop condition then
        // reads g_stop. Any other error ends Run.
        if (ready < 0 && errno != EINTR)
            break;
        for (int i = 0; i < ready && !g_stop; ++i) {
            const int endpoint = EndpointOf(events[i].data.u64);
            const Protocol protocol = ProtocolOf(events[i].data.u64);
            // A move may have reopened this endpoint's sockets since the wait; reading the
            // new socket then finds nothing or something real, never a stranger's datagram.
            UdpSocket& socket = endpoint < 0 ? m_wildcard[Index(protocol)]
                                             : m_endpoints[static_cast<size_t>(endpoint)].sockets[Index(protocol)];
            if (socket.IsOpen())
                ReceiveOn(socket, protocol, endpoint);
        }
        // Queued replies that fell due during the wait or while receiving go out at the end of
        // each pass.
        SendDue();
        // The timings file is flushed once per pass, not once per line as the record is.
        if (m_timings)
            std::fflush(m_timings);
    }
}

}  // namespace devsim
