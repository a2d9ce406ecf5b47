#pragma once
// One device on the network, drawn in the rack as a canvas control. The rack panel's
// root owns every node; a node owns its port and summary controls through its
// children list and the two port arrays directly.

#include "common/Controls/CanvasControl.h"
#include "common/SentSettling.h"
#include "devices/FreshSend.h"
#include "net/NodeNetConfig.h"
#include "settings/DeviceSettings.h"

#include <cstdint>
#include <string>
#include <vector>

class rkDMXPort;
class rkSwitchPort;
class rkEthernetPort;
class rkCanvasUIControl;
class rkTickSchedule;

enum LinkState
{
    LINK_ALIVE = 0,
    LINK_LOST = 1,
    LINK_HOSTED = 3,  // a module inside a host device; never lost by time-out
};

enum QueryStep
{
    QUERY_IDLE = 0,
    QUERY_STATUS = 1,
    QUERY_PORTS = 2,
    QUERY_ARTNET = 3,
};

class rkBaseNode : public rkCanvasControl
{
public:
    static constexpr int ALIVE_MS = 5000;
    static constexpr int QUERY_RETRIES = 6;
    // A read-back whose retries ran out waits this long before a poll reply resumes it,
    // doubling each time up to the maximum.
    static constexpr int FIRST_RESUME_PAUSE_MS = 1000;
    static constexpr int MAX_RESUME_PAUSE_MS = 60000;
    static constexpr int NEVER_DUE = -1;

    rkBaseNode(rkCanvasControl* parent, int dmxPortCount, int switchPortCount);
    ~rkBaseNode() override;

    wxSize Draw(wxGraphicsContext* gc) override;
    wxSize DrawChildren(wxGraphicsContext* gc) override;
    bool OnClick(rkCanvasControl* sender, wxPoint where) override;

    virtual wxSize DrawFront(wxGraphicsContext* gc);
    virtual wxSize DrawBack(wxGraphicsContext* gc);
    virtual void StartQuery();
    virtual void RequestStatus();
    virtual void RequestPortStatus(int portIndex);
    virtual void PollDevice();
    // Message handlers take the whole datagram, header included.
    virtual void OnNodeStatus(const uint8_t* data, int length);
    virtual void OnPortStatus(const uint8_t* data, int length);
    virtual void OnInputPortStatus(const uint8_t* data, int length);
    virtual void OnOutputPortStatus(const uint8_t* data, int length);
    // Sends only the messages that carry a held change; a device out of reach keeps them.
    virtual void SendAllSettings();
    // Both read the device's settings status first and send once it is in (rkFreshSend).
    void SendNodeSettings();
    void SendSwitchSettings();
    virtual void SendPortSettings(rkDMXPort* port);
    // Asks for the status the settings message is built over.
    virtual void RequestSettingsStatus();
    // Builds the settings message from what the node holds now and sends it.
    virtual void WriteSettingsNow();
    // The name comes in the poll reply, apart from the settings status.
    virtual bool NameComesApart() const { return true; }
    // The poll reply's name field; kept while the user holds an edit of the name.
    void TakeReportedName(const std::string& nameBytes);
    // "Robin \"FOH\" (10.0.0.1)", for the status line.
    wxString NoticeName() const;
    // The name as the device reported it, with every character no one could see written
    // out (\x1B), so a stray escape or control byte shows instead of acting.
    wxString ShownName() const;
    virtual void OnTarnetMessage(const uint8_t* data, int length);
    virtual void Tick(int elapsedMs);
    // Work a heartbeat must do for the node: a read-back request to ask, a fresh send
    // waiting. Without any, the rack lets the node sleep through its heartbeats.
    virtual bool WantsTicks() const;
    // How long a node at rest may go unticked before a tick would change it (its liveness
    // running out); NEVER_DUE when no time does.
    virtual int QuietMs() const;
    // Catches a sleeping node up on the heartbeats it missed: before it is touched.
    void Wake();
    virtual rkDMXPort* GetDmxPort(int portNumber);
    virtual void SetPortNumbers(int first);
    virtual int DrawFrontLabel(wxGraphicsContext* gc);
    // Reloads the liveness and resumes a stalled read-back once its pause is over.
    virtual void OnPollReply();

    // Sends the IP configuration and commits the user's values; leaves m_pendingChanges.
    // A device at an added address has its new address added too.
    void SendNetworkSettings();
    // The held IP settings, after a settings message still waiting for its read.
    void SendHeldNetworkSettings();
    // The address that decides reachability: the host's for a module.
    uint32_t ReachabilityAddress() const;
    // On one of the host's subnets or at an added address, so Tarnet can reach it.
    bool IsReachable() const;
    // Reads the node again from the start, with full retries and the first pause: what
    // was read may no longer hold, and a stalled read-back must not wait out its pause.
    // A module is read by its host.
    void ReadAgain();
    // Parts an open dialog works on, whose values may be half typed: "Update" leaves them
    // out until the dialog's OK sends or holds them.
    bool NetworkBeingEdited() const;
    bool SwitchSettingsBeingEdited() const;  // the node settings or a switch port
    // A part of the settings message is open in a dialog: the node settings, and on a
    // switch any of its ports.
    bool SettingsMessageBeingEdited() const;
    // The user holds an unsent change of the node settings or of a switch port.
    bool HoldsSwitchSettingsChange() const;
    // True while the device can be reached; otherwise says in the status line that its
    // changes are held.
    bool SendsHeldChanges();
    // A change "Update" skipped because its part is open in a dialog: the device stays
    // marked, so the next "Update" sends it. (One waiting for its read is on its way; a
    // read that fails marks the device again.)
    bool HoldsChangeUnderDialog() const;
    // Forgets what was read of the DMX ports: a module put in a slot is another module.
    void ForgetDmxPorts();

    wxString m_productName;
    NodeSettings m_settings;  // name, lock and display time-out
    // The name as the device last sent it: it goes back so while the name is unedited.
    std::string m_deviceNameBytes;
    wxString m_statusText = "-";
    uint32_t m_extraSetting1 = 0;
    uint32_t m_extraSetting2 = 0;
    int32_t m_id = 0;
    bool m_pendingChanges = false;
    bool m_statusRead = false;  // lock and display came from the device, not defaults
    uint64_t m_lastHeard = 0;   // the registry's count of poll replies at this node's last one
    rkBaseNode* m_host = nullptr;
    wxFont m_font;
    int32_t m_dmxPortCount;
    int32_t m_switchPortCount;
    int32_t m_linkState = LINK_LOST;
    int32_t m_uiStyle = 2;
    std::vector<rkDMXPort*> m_dmxPorts;
    std::vector<rkSwitchPort*> m_switchPorts;
    NodeNetConfig m_net;
    // A poll reply right after new IP settings went out may tell the address from before.
    SentSettling m_netSettling;
    rkEthernetPort* m_ethernetPort = nullptr;
    rkEthernetPort* m_ethernetPort2 = nullptr;
    rkCanvasUIControl* m_summary = nullptr;
    int32_t m_queryStep = QUERY_IDLE;
    int32_t m_queryIndex = 0;
    int32_t m_queryRetries = 0;
    int32_t m_aliveMs = 0;
    int32_t m_portBase = 0;
    int32_t m_stalledMs = 0;  // time since the current step's retries ran out
    int32_t m_resumePauseMs = FIRST_RESUME_PAUSE_MS;
    bool m_reachableAtLastTick = true;
    rkFreshSend m_freshSend{*this};
    // The rack's heartbeat schedule, and its clock when the node went to sleep (-1 awake).
    rkTickSchedule* m_schedule = nullptr;
    int64_t m_sleptAt = -1;

protected:
    // A report of an item that a send holds only by its settling is dropped: the read-back
    // step waits for the hold to pass and asks again rather than count the item read.
    virtual bool StepWaitsForSettling();
    // After a reply for port number p: the next port, or the Art-Net step after the last.
    void AdvancePortQuery(int portNumber);
    // A step that got its answer: the next one starts with full retries and short pauses.
    void BeginQueryStep(int step, int index);
    // Asks the rack to lay out again before it next paints (a hidden model may just have
    // appeared).
    void RelayoutRack();

private:
    // A port status whose direction reads Disabled, complete up to the direction.
    void OnDisabledPortStatus(const uint8_t* data, int length);
    // Enables the node and its children, or of them only the Ethernet ports.
    void EnableChildren(bool networkSettingsOnly);
    void DrawVeil(wxGraphicsContext* gc);
    // The message on the line the veil keeps for it, clear of the texts drawn over the veil.
    void DrawOverlayText(wxGraphicsContext* gc, const wxString& text,
                         const std::vector<wxRect>& textsOverVeil);
    void DrawUnreachable(wxGraphicsContext* gc);
    // Reads a node that came within reach again; false while it is out of reach, where
    // no request can get to it.
    bool FollowReachability();
    void PassSettling(int elapsedMs);
    // The summary and every port, each with its m_changed and m_settling.
    template <typename Fn>
    void ForEachSentPart(Fn fn);
    // Sends the device has not been heard after: cleared by a poll reply after their hold,
    // held again when the device turns lost first.
    void HearSends();
    void HoldUnheardSends();
    bool m_sendsUnheard = false;
};
