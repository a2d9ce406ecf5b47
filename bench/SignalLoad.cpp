// End to end, 512 sACN universes at 44 packets a second each (22 528 a second) sent from
// a peer namespace over a real link: the CPU this process spends in two phases of the
// same length, one after the other, while the same packets arrive.
//   dropped: the program's own sACN sockets join the 512 groups and every datagram is
//            read on its socket event and dropped;
//   program: the real main window listens (the 512 universes added by number, as the
//            user adds them); then (+window) with the universes window open, then
//            (+levels) with the level view of universe 1 open too.
// Prints each phase's share of a core, its ratio to the dropped phase and what it adds,
// the packets taken and the kernel's drops. Run under Xvfb inside unshare --net, like the GUI tests:
//   xvfb-run -a unshare --net build/release/bench/patchdesk_signal_load [SECONDS]

#include "app/AddressListFile.h"
#include "app/LevelsWindow.h"
#include "app/ListenSetting.h"
#include "app/MainFrame.h"
#include "app/SignalListener.h"
#include "app/UniversesWindow.h"
#include "net/BaseNetEvent.h"
#include "net/SacnSocket.h"
#include "support/DmxPackets.h"
#include "support/EventLoop.h"
#include "support/NetworkNamespace.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int UNIVERSES = 512;
constexpr int RATE = 44;
constexpr int EVENT_ID = 7001;
constexpr size_t FADING = 8;
const char* const LOCAL = "10.77.0.1";
const char* const PEER = "10.77.0.2";

// The sender: every universe once per round, RATE rounds a second, until killed.
// Offsets: the sequence number (111) and the first slot (126) of an sACN data packet.
[[noreturn]] void Send(int fd)
{
    in_addr from{};
    inet_pton(AF_INET, PEER, &from);
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &from, sizeof(from));
    std::vector<Bytes> packets = SacnRoundOfUniverses(UNIVERSES);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (uint8_t sequence = 0;; ++sequence)
    {
        for (int u = 1; u <= UNIVERSES; ++u)
        {
            Bytes& packet = packets[size_t(u - 1)];
            packet[111] = sequence;
            // Universe 1, the one in the level view, fades its first channels.
            for (size_t slot = 0; u == 1 && slot < FADING; ++slot)
                packet[126 + slot] = sequence;
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(5568);
            to.sin_addr.s_addr = htonl(ntSacnSocket::GroupOf(u));
            sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
        }
        next.tv_nsec += 1000000000L / RATE;
        if (next.tv_nsec >= 1000000000L)
        {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long KernelDrops()
{
    std::ifstream snmp("/proc/net/snmp");
    std::string header;
    std::string values;
    for (std::string line; std::getline(snmp, line);)
        if (line.rfind("Udp:", 0) == 0)
        {
            if (header.empty())
                header = line;
            else
                values = line;
        }
    std::istringstream names(header);
    std::istringstream numbers(values);
    std::string name;
    std::string number;
    while (names >> name && numbers >> number)
        if (name == "RcvbufErrors")
            return std::atol(number.c_str());
    return -1;
}

struct Phase
{
    const char* name;
    double cpu;
    long packets;
    long drops;
};

template <typename Count>
Phase Measure(const char* name, int seconds, Count packets)
{
    RunLoopFor(1000);  // joins settle, the rate is steady
    const long packetsBefore = packets();
    const long dropsBefore = KernelDrops();
    const double before = CpuSeconds();
    RunLoopFor(seconds * 1000);
    return {name, (CpuSeconds() - before) / seconds, (packets() - packetsBefore) / seconds,
            KernelDrops() - dropsBefore};
}

Phase DroppedPhase(int seconds)
{
    auto* owner = new wxFrame(nullptr, wxID_ANY, "drop");
    long taken = 0;
    owner->Bind(ntEVT_NET, [&](ntBaseNetEvent&) { ++taken; });
    std::vector<std::unique_ptr<ntSacnSocket>> sockets;
    for (int u = 1; u <= UNIVERSES; ++u)
    {
        if (sockets.empty() || sockets.back()->Memberships() >= rkSignalListener::MEMBERSHIPS_PER_SOCKET)
        {
            sockets.push_back(std::make_unique<ntSacnSocket>(owner, EVENT_ID));
            sockets.back()->OpenPort();
        }
        sockets.back()->Join(ntSacnSocket::GroupOf(u), 0x0A4D0001u);
    }
    const Phase phase = Measure("dropped", seconds, [&] { return taken; });
    sockets.clear();
    owner->Destroy();
    RunLoopFor(200);
    return phase;
}

// The listening program with no window of its own open, then with the universes
// window, then with the level view of universe 1 beside it.
std::vector<Phase> ProgramPhases(int seconds)
{
    std::set<int> all;
    for (int u = 1; u <= UNIVERSES; ++u)
        all.insert(u);
    SaveAddedUniverses(rkAddressListFile::UserFilePath(), all);
    auto* frame = new rkMainFrame("PatchDesk under load");
    frame->Show();
    const rkSignalListener* listener = frame->SignalListener();
    RunLoopUntil([&] { return listener->Watched().size() > UNIVERSES; }, 5000);
    const auto taken = [&] { return long(listener->Signal().Generation()); };
    std::vector<Phase> phases;
    phases.push_back(Measure("program", seconds, taken));
    frame->ShowUniverses();
    phases.push_back(Measure("+window", seconds, taken));
    (new rkLevelsWindow(frame->m_universesWindow, *listener, {DmxProtocol::Sacn, 1}))->Show();
    phases.push_back(Measure("+levels", seconds, taken));
    std::printf("universes heard: %zu, refused: %zu\n", listener->Signal().Universes().size(),
                listener->Refused().size());
    frame->Destroy();
    RunLoopFor(500);
    return phases;
}
} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    if (!InPrivateNetworkNamespace())
    {
        std::fprintf(stderr, "refusing to run outside a private network namespace\n");
        return 3;
    }
    PeerNamespace peer(std::string(LOCAL) + "/24", std::string(PEER) + "/24");
    if (!peer.ok() || !RunCommand(peer.Exec() + "ip route add 224.0.0.0/4 dev " + peer.peerInterface()) ||
        !RunCommand("ip route add 224.0.0.0/4 dev " + peer.localInterface()))
        return 4;
    char config[] = "/tmp/patchdesk-load-XXXXXX";
    setenv("XDG_CONFIG_HOME", mkdtemp(config), 1);
    const int fd = OpenUdpSocketIn(peer.name());
    const pid_t sender = fork();
    if (sender == 0)
        Send(fd);
    close(fd);

    wxApp::SetInstance(new wxApp);
    int one = 1;
    if (!wxEntryStart(one, argv))
        return 2;
    std::vector<Phase> phases = {DroppedPhase(seconds)};
    for (const Phase& phase : ProgramPhases(seconds))
        phases.push_back(phase);
    kill(sender, SIGTERM);
    waitpid(sender, nullptr, 0);
    const double dropped = phases.front().cpu;
    for (const Phase& phase : phases)
        std::printf("%-8s %5.1f %% of a core (%4.2f x dropped, %+5.1f %%), %6ld packets/s taken, "
                    "%ld kernel drops\n",
                    phase.name, phase.cpu * 100, phase.cpu / dropped, (phase.cpu - dropped) * 100,
                    phase.packets, phase.drops);
    wxTheApp->OnExit();
    wxEntryCleanup();
    RunCommand(std::string("rm -rf ") + config);
    return 0;
}
