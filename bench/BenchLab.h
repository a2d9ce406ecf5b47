#pragma once
// An in-process lab for the benchmarks: the real main window, rack and registry, and a
// rack of devices played by the device simulator's own code, which answers every
// datagram the program sends with no sockets in between. Nothing runs by itself: the
// benchmarks tick the rack and hand datagrams over, so they can time the program's
// share alone.

#include "Device.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class rkMainFrame;
class rkRackPanel;
class rkBaseNode;
class ntTarnetSocket;
class ntArtNetSocket;
class rkUpdateSocket;

struct LabDatagram
{
    devsim::Protocol protocol;
    uint32_t to;
    devsim::Bytes bytes;
};

class BenchLab
{
public:
    static constexpr uint32_t PROGRAM_ADDRESS = 0x0A630001;  // 10.99.0.1
    static constexpr uint32_t MASK = 0xFFFF0000;

    // count devices of the twelve models in turn; the modular switches carry modules.
    explicit BenchLab(int count);
    ~BenchLab();
    BenchLab(const BenchLab&) = delete;
    BenchLab& operator=(const BenchLab&) = delete;

    // The rack line of device i of a mixed rack (scripts/bench builds the same racks).
    static std::string MixedRackLine(int i);

    // Polls, then ticks and hands datagrams over until every node is read back: the
    // ticks that took, or -1 after maxTicks.
    int DiscoverAll(int maxTicks = 400);
    // The rack's broadcast poll, and one heartbeat of the rack.
    void Poll();
    void Tick();
    // Every datagram the program sent goes to its devices, every reply to the program's
    // handlers, until nothing is left.
    void Exchange();
    bool AllReadBack() const;
    // The replies device i gives to a request.
    std::vector<devsim::Bytes> Answer(size_t device, const LabDatagram& request);
    // What the program sent since the last call.
    std::vector<LabDatagram> TakeSent();
    // Hands one datagram to the program's handler for its protocol.
    void ToProgram(devsim::Protocol protocol, const devsim::Bytes& bytes, uint32_t sender);

    // Time spent in the program's handlers and ticks, since the last reset.
    double ProgramSeconds() const { return m_programTime.count(); }
    void ResetProgramTime() { m_programTime = {}; }

    std::vector<rkBaseNode*> StandAloneNodes() const;

    rkMainFrame* frame = nullptr;
    rkRackPanel* rack = nullptr;
    std::vector<devsim::Device> devices;
    // Sends are only counted, not kept: for timing the building of messages.
    bool discardSends = false;
    size_t discardedBytes = 0;

private:
    void Deliver(const LabDatagram& datagram);
    void AnswerToProgram(size_t device, const LabDatagram& request);

    std::unordered_map<uint32_t, size_t> m_deviceAt;
    std::vector<LabDatagram> m_outbox;
    std::chrono::duration<double> m_programTime{};
    std::chrono::steady_clock::time_point m_clock = std::chrono::steady_clock::now();
    ntTarnetSocket* m_savedTarnet = nullptr;
    ntArtNetSocket* m_savedArtNet = nullptr;
    rkUpdateSocket* m_savedUpdate = nullptr;
    ntTarnetSocket* m_tarnet = nullptr;
    ntArtNetSocket* m_artNet = nullptr;
    rkUpdateSocket* m_update = nullptr;
};

// A lab of count devices, discovered and read back; kept until another count is asked
// for (one lab at a time: the main window and the sockets are process-wide).
BenchLab& SharedLab(int count);
void DropSharedLabs();
