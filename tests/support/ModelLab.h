#pragma once
// The real main window against devices played in-process by the simulator's own device
// model: what the program's sockets send goes to the addressed devices at once (they
// apply a setting as soon as it arrives), and their replies wait in flight until the
// test delivers them to the program's handlers, or the next heartbeat comes: a reply is
// never later than that. Time passes only by Tick, one heartbeat each, so a run is the
// same every time. No datagram leaves the process.

#include "Device.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

class rkMainFrame;
class rkRackPanel;
class rkBaseNode;
class CapturedSockets;

// A request a device took (or a scripted fault swallowed), in order of arrival.
struct TakenRequest
{
    size_t device;
    std::string request;  // the simulator's name: "SetDmxPort 0", "GetNodeStatus"...
    bool ignored;
    devsim::Bytes bytes;
};

struct FlyingReply
{
    uint64_t tick;  // the heartbeat it left in
    uint64_t due;   // the heartbeat from which on it may arrive
    size_t device;
    devsim::Protocol protocol;
    uint32_t sender;
    devsim::Bytes bytes;
};

// What the network between the program and the devices does to a datagram, each a
// probability: lost (either way), arriving twice, a reply held up to maxDelayTicks
// heartbeats, a reply overtaking the one before it.
struct NetworkFaults
{
    double loss = 0;
    double duplicate = 0;
    double delay = 0;
    double reorder = 0;
    int maxDelayTicks = 0;
};

// A Set a device never applied: lost on the way, or ignored by the device.
struct UnappliedSet
{
    size_t device;        // NO_DEVICE: none was at the address
    std::string setting;  // "node", "switch", "dmx<number>" or "address"
    uint32_t address;     // where it went
    static constexpr size_t NO_DEVICE = static_cast<size_t>(-1);
};

class ModelLab
{
public:
    // The program's two subnets: the devices' own and the one their factory addresses use.
    static constexpr uint32_t PROGRAM_ADDRESS = 0x0A4D0001;  // 10.77.0.1/24
    static constexpr uint32_t PROGRAM_MASK = 0xFFFFFF00;
    static constexpr uint32_t FACTORY_ADDRESS = 0x02000032;  // 2.0.0.50/8
    static constexpr uint32_t FACTORY_MASK = 0xFF000000;

    // One device per simulator rack line.
    explicit ModelLab(const std::vector<std::string>& rackLines);
    ~ModelLab();
    ModelLab(const ModelLab&) = delete;
    ModelLab& operator=(const ModelLab&) = delete;

    bool ok() const { return m_ok; }
    // What is still in flight arrives, then one heartbeat of the rack; what it sends
    // reaches the devices.
    void Tick();
    // Hands everything the program sent to the devices; their replies join the flight.
    void SendToDevices();
    // Hands the oldest replies in flight to the program, and what it sends meanwhile on.
    void DeliverReplies(size_t count);
    // What the program sent reaches the devices, and every answer comes back, until nothing
    // is in flight: a settings message built over a fresh read goes out within.
    void Exchange();
    // Replies that may arrive now (not held up by the network).
    size_t RepliesInFlight() const;
    // Polls, ticks and delivers until every device is read back, or gives up.
    bool DiscoverAll(int maxTicks);
    bool AllReadBack();

    // The program's node of device i (a host, never a module), or null.
    rkBaseNode* NodeOf(size_t device);
    // The device a node stands for (a module's host device), or -1.
    int DeviceOf(const rkBaseNode* node) const;

    // A device that answers nothing and applies nothing, as if switched off.
    void SetSilent(size_t device, bool silent);
    // Replaces what device i holds, as its own front panel would.
    void ReplaceState(size_t device, const devsim::DeviceState& state);

    // Set requests for a setting whose status the program was never handed, one line each.
    const std::vector<std::string>& UnreadSends() const { return m_unreadSends; }
    // Set requests unicast to an address on none of the program's subnets: the program
    // sent settings to a device it should hold as out of reach.
    const std::vector<std::string>& SendsOutOfReach() const { return m_sendsOutOfReach; }
    // How many statuses of a kind ("node", "switch", "dmx<number>", or "poll" for the
    // discovery reply with the address and a node's name) reached the program from device.
    size_t StatusesRead(size_t device, const std::string& kind) const;
    // A reply of the device is on its way, held up or not.
    bool OnTheWay(size_t device) const;
    // Taken and cleared: the Sets lost or ignored since the last call.
    std::vector<UnappliedSet> TakeUnappliedSets();

    // From now on the network loses, doubles, delays and reorders datagrams, drawn from seed.
    void SetNetworkFaults(const NetworkFaults& faults, uint32_t seed);
    // The computer's address on the devices' subnet changes to address (same mask).
    void MoveComputer(uint32_t address);
    uint32_t ComputerAddress() const { return m_subnets.front().address; }

    rkMainFrame* frame = nullptr;
    rkRackPanel* rack = nullptr;
    std::vector<devsim::Device> devices;
    // Prints every request but polls that a device takes.
    bool trace = false;
    std::vector<TakenRequest> taken;
    // Those of device i whose name starts with request ("SetDmxPort" for every port).
    std::vector<TakenRequest> Taken(size_t device, const std::string& request) const;

private:
    void Route(devsim::Protocol protocol, uint32_t to, const devsim::Bytes& bytes);
    void Answer(size_t device, devsim::Protocol protocol, const devsim::Bytes& bytes);
    // Remembers which statuses reached the program, and checks each set request.
    void NoteDelivered(const FlyingReply& reply);
    void CheckReadBefore(size_t device, devsim::Protocol protocol, const devsim::Bytes& bytes);
    bool OnProgramSubnet(uint32_t address) const;
    void TellInterfaces();
    bool Chance(double probability);
    // Whether the request reaches the device, as the network's faults decide; a lost Set is noted.
    bool Reaches(size_t device, devsim::Protocol protocol, const devsim::Bytes& bytes);
    void Fly(FlyingReply reply);

    bool m_ok = false;
    std::unique_ptr<CapturedSockets> m_sockets;
    std::deque<FlyingReply> m_flight;
    std::vector<bool> m_silent;
    std::vector<std::set<std::string>> m_readByProgram;
    std::vector<std::map<std::string, size_t>> m_statusCounts;
    std::vector<std::string> m_unreadSends;
    std::vector<std::string> m_sendsOutOfReach;
    std::vector<UnappliedSet> m_unapplied;
    struct Subnet
    {
        uint32_t address;
        uint32_t mask;
    };
    std::vector<Subnet> m_subnets;
    NetworkFaults m_faults;
    std::mt19937 m_random;
    uint64_t m_ticks = 0;
    std::chrono::steady_clock::time_point m_clock = std::chrono::steady_clock::now();
};
