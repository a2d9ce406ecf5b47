#pragma once
// The real main window in a lab: our namespace holds 10.77.0.1/24, a peer namespace
// 10.77.0.2/24, and every network event the frame gets is recorded on the way in.

#include "net/BaseNetEvent.h"
#include "support/Bytes.h"
#include "support/NetworkNamespace.h"

#include <memory>
#include <vector>

class rkMainFrame;

struct RecordedNetEvent
{
    int id;
    uint32_t sender;
    Bytes bytes;
};

class NetEventRecorder : public wxEvtHandler
{
public:
    NetEventRecorder();
    std::vector<RecordedNetEvent> events;

private:
    void OnNet(ntBaseNetEvent& event);
};

class LabFrame
{
public:
    static constexpr const char* LOCAL = "10.77.0.1";
    static constexpr const char* PEER = "10.77.0.2";
    static constexpr const char* SUBNET_BROADCAST = "10.77.0.255";

    LabFrame();
    ~LabFrame();

    bool ok() const { return m_peer.ok() && frame != nullptr; }
    // Waits for the frame's first one-second tick, which fills the sockets' tables.
    bool WaitForAddressTables();
    // Waits until the frame is gone, after it closed itself.
    bool WaitUntilDestroyed();

    PeerNamespace m_peer;
    rkMainFrame* frame = nullptr;
    NetEventRecorder recorder;
};
