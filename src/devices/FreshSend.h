#pragma once
// Read-modify-write for the messages that carry settings the user did not change (a
// node's name, lock and display together; a switch's every port and its name): the
// device is asked for its status of that kind first, the answer fills what the user did
// not touch, and only then the message is built and sent. Owned by its node.

class rkBaseNode;

class rkFreshSend
{
public:
    // Requests repeated, one a heartbeat, before the send is given up.
    static constexpr int RETRIES = 6;

    explicit rkFreshSend(rkBaseNode& node);

    // Asks the device for its current status; the send waits for the answer. A read already
    // under way is not asked again.
    void Begin();
    // A status of the settings' kind, or the poll reply that names a node, was applied to
    // the node: once both are in, the send goes out.
    void OnStatusRead();
    void OnNameRead();
    // One heartbeat: asks again, or gives up, keeps the change held and says so.
    void Tick();
    bool Waiting() const { return m_retriesLeft > 0; }
    // Waiting, or read while a dialog was open: the node's heartbeats must go on.
    bool WantsTicks() const { return Waiting() || m_afterDialog; }
    // The node's held IP settings go after the message; given up with it, they stay held.
    void SendNetworkAfter() { m_networkAfter = true; }

private:
    rkBaseNode& m_node;
    void SendOnceRead();

    int m_retriesLeft = 0;
    bool m_afterDialog = false;  // read while a part was open in a dialog: sent once it closes
    bool m_statusIn = false;
    bool m_nameIn = false;
    bool m_networkAfter = false;
};
