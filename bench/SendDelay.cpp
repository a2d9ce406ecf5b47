// patchdesk_send_delay RUNS SECONDS: the real main window on the real sockets beside one
// Robin played by the device simulator in scripts/bench's lab (scripts/bench --send-delay).
// Once the Robin is read back, its node settings dialog is opened as a click opens it, the
// lock switched and OK pressed, RUNS times; each time the delay from OK to the
// SetNodeSettings on the lab's link is taken. The settings go out over a fresh read of the
// device (read-modify-write), so the delay holds one round trip: it is printed beside the
// round trip of the read itself (GetNodeStatus out, NodeStatus in). Gives up after SECONDS.
//
// The datagrams are timed by the kernel as they pass the link (a packet socket on it, its
// own receive time stamps), on the same clock as OK: no polling granularity in the figures.

#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasSwitch.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "net/TarnetSocket.h"
#include "ports/GlobalSettingsDialog.h"
#include "support/EventLoop.h"
#include "support/LabProgram.h"


#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace
{
const char* const LINK = "pdbench0";
constexpr uint16_t GET_NODE_STATUS = 0x0021;
constexpr uint16_t NODE_STATUS = 0x8021;

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);  // the clock of the kernel's packet stamps
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A Tarnet datagram seen on the link: its opcode, whether it left, and when.
struct Seen
{
    uint16_t opcode;
    bool outgoing;
    double ms;
};

// Every datagram on the lab's link, both ways, stamped by the kernel.
class LinkWatch
{
public:
    // Every protocol: the kernel shows the datagrams that leave only to such watchers.
    LinkWatch() : m_socket(socket(AF_PACKET, SOCK_DGRAM, htons(ETH_P_ALL)))
    {
        if (m_socket < 0)
            return;
        sockaddr_ll link{};
        link.sll_family = AF_PACKET;
        link.sll_protocol = htons(ETH_P_ALL);
        link.sll_ifindex = static_cast<int>(if_nametoindex(LINK));
        const int on = 1;
        if (link.sll_ifindex == 0 ||
            bind(m_socket, reinterpret_cast<sockaddr*>(&link), sizeof(link)) != 0 ||
            setsockopt(m_socket, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof(on)) != 0)
        {
            close(m_socket);
            m_socket = -1;
        }
    }
    ~LinkWatch()
    {
        if (m_socket >= 0)
            close(m_socket);
    }
    LinkWatch(const LinkWatch&) = delete;
    LinkWatch& operator=(const LinkWatch&) = delete;

    bool IsOk() const { return m_socket >= 0; }

    // The Tarnet datagrams that passed since the last call.
    std::vector<Seen> Take()
    {
        std::vector<Seen> seen;
        while (std::optional<Seen> one = Next())
            if (one->opcode != 0)
                seen.push_back(*one);
        return seen;
    }

private:
    // Opcode 0 for a datagram that is no Tarnet message; nullopt when none is waiting.
    std::optional<Seen> Next()
    {
        uint8_t packet[2048];
        sockaddr_ll from{};
        iovec data{packet, sizeof(packet)};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof(from);
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        const ssize_t length = recvmsg(m_socket, &message, MSG_DONTWAIT);
        if (length < 0)
            return std::nullopt;
        Seen seen{0, from.sll_pkttype == PACKET_OUTGOING, NowMs()};
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header;
             header = CMSG_NXTHDR(&message, header))
            if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_TIMESTAMPNS)
            {
                timespec stamp{};
                std::copy_n(CMSG_DATA(header), sizeof(stamp), reinterpret_cast<char*>(&stamp));
                seen.ms = stamp.tv_sec * 1e3 + stamp.tv_nsec / 1e6;
            }
        // IPv4 with its header length, UDP, either port Tarnet's, the opcode after the magic.
        const size_t ipHeader = length >= 20 ? size_t(packet[0] & 0x0F) * 4 : 0;
        const size_t opcodeAt = ipHeader + 8 + Tarnet::OPCODE_OFFSET;
        if (from.sll_protocol != htons(ETH_P_IP) || ipHeader < 20 || packet[9] != IPPROTO_UDP ||
            size_t(length) < opcodeAt + 2)
            return seen;
        const auto port = [&](size_t at) { return uint16_t(packet[at] << 8 | packet[at + 1]); };
        if (port(ipHeader) == Tarnet::PORT || port(ipHeader + 2) == Tarnet::PORT)
            seen.opcode = port(opcodeAt);
        return seen;
    }

    int m_socket;
};

rkBaseNode* ReadBackNode(rkRackPanel* rack)
{
    const std::vector<rkBaseNode*>& nodes = rack->Nodes();
    if (nodes.size() != 1 || nodes[0]->m_queryStep != QUERY_IDLE || !nodes[0]->m_statusRead)
        return nullptr;
    return nodes[0];
}

// Opens the node settings as a click on the node does, switches the lock and presses OK;
// the time of OK.
double SwitchLockAndConfirm(rkBaseNode* node)
{
    rkCanvasControl* root = node->GetRoot();
    node->m_summary->OnClick(node->m_summary, wxPoint(0, 0));
    auto* dialog = dynamic_cast<rkGlobalSettingsDialog*>(root->m_dialog);
    if (!dialog || !dialog->m_lockSwitch)
    {
        std::printf("no node settings dialog with a lock switch opened\n");
        return -1;
    }
    dialog->m_lockSwitch->m_on = !dialog->m_lockSwitch->m_on;
    dialog->OnClick(dialog->m_lockSwitch, wxPoint(0, 0));
    const double ok = NowMs();
    dialog->OnClick(dialog->m_okButton, wxPoint(0, 0));
    return ok;
}

struct Run
{
    double okToWire;
    double roundTrip;
};

// One OK and what the link saw after it: nullopt when the settings never went out.
std::optional<Run> MeasureOne(rkBaseNode* node, LinkWatch& link, int timeoutMs)
{
    link.Take();
    const double ok = SwitchLockAndConfirm(node);
    if (ok < 0)
        return std::nullopt;
    std::vector<Seen> seen;
    const auto sent = [&] {
        for (const Seen& each : link.Take())
            seen.push_back(each);
        return std::any_of(seen.begin(), seen.end(), [](const Seen& each) {
            return each.outgoing && each.opcode == Tarnet::OP_SET_NODE_SETTINGS;
        });
    };
    if (!RunLoopUntil(sent, timeoutMs))
    {
        std::printf("no settings on the link; %zu Tarnet datagrams seen\n", seen.size());
        return std::nullopt;
    }
    const auto first = [&](uint16_t opcode, bool outgoing) {
        const auto found = std::find_if(seen.begin(), seen.end(), [&](const Seen& each) {
            return each.opcode == opcode && each.outgoing == outgoing;
        });
        return found == seen.end() ? -1.0 : found->ms;
    };
    const double asked = first(GET_NODE_STATUS, true);
    const double answered = first(NODE_STATUS, false);
    return Run{first(Tarnet::OP_SET_NODE_SETTINGS, true) - ok,
               asked < 0 || answered < 0 ? -1.0 : answered - asked};
}

std::string Summary(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    char text[160];
    std::snprintf(text, sizeof(text), "median %.3f ms, 90th percentile %.3f ms, max %.3f ms",
                  values[values.size() / 2], values[values.size() * 9 / 10], values.back());
    return text;
}

int Measure(int runs, int timeoutMs)
{
    LinkWatch link;
    if (!link.IsOk())
    {
        std::printf("cannot watch the link %s\n", LINK);
        return 1;
    }
    auto* frame = new rkMainFrame("send delay");
    frame->Show();
    rkRackPanel* rack = frame->GetRackPanel();
    rkBaseNode* node = nullptr;
    const bool read = RunLoopUntil([&] { return (node = ReadBackNode(rack)) != nullptr; }, timeoutMs);
    std::vector<double> delays;
    std::vector<double> roundTrips;
    for (int run = 0; read && run < runs; ++run)
    {
        const std::optional<Run> one = MeasureOne(node, link, timeoutMs);
        if (!one)
            break;
        delays.push_back(one->okToWire);
        if (one->roundTrip >= 0)
            roundTrips.push_back(one->roundTrip);
        RunLoopFor(200);  // the next OK after the device took this one
    }
    frame->Close(true);
    RunLoopFor(100);
    if (delays.size() != size_t(runs) || roundTrips.empty())
    {
        std::printf("%s: %zu of %d settings went out\n", read ? "read back" : "NOT read back",
                    delays.size(), runs);
        return 1;
    }
    std::printf("OK to SetNodeSettings on the link, %d runs: %s\n", runs, Summary(delays).c_str());
    std::printf("the read's round trip (GetNodeStatus out, NodeStatus in): %s\n",
                Summary(roundTrips).c_str());
    std::printf("bound: one round trip plus a heartbeat, %d ms\n", rkRackPanel::HEARTBEAT_MS);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: patchdesk_send_delay RUNS SECONDS (run by scripts/bench)\n");
        return 2;
    }
    return RunInOwnLab(argv, [](const std::string& link) { return link == LINK; },
                       [&] { return Measure(std::max(1, std::atoi(argv[1])), 1000 * std::atoi(argv[2])); });
}
