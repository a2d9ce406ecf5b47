#pragma once
// One Ethernet port of a switch on its picture. Owned by its node, which also lists it in
// m_switchPorts in port order; the loop-partner rules work on that array.

#include "common/Controls/CanvasControl.h"
#include "common/SentSettling.h"
#include "settings/DeviceSettings.h"

#include <cstdint>
#include <vector>

class rkBaseNode;

class rkSwitchPort : public rkCanvasControl
{
public:
    enum Connector
    {
        CONNECTOR_RJ45 = 0,
        CONNECTOR_RJ45_HOUSED = 1,
        CONNECTOR_SFP = 2,  // above it no connector is drawn
    };

    // Entries of SwitchStatus / SetSwitchSettings start here, one per port in port order.
    static constexpr int ENTRY_OFFSET = 66;
    static constexpr int ENTRY_SIZE_EIGHT_PORT = 16;  // 450-byte messages
    static constexpr int ENTRY_SIZE_MODULAR = 8;      // 1354-byte messages

    rkSwitchPort(rkBaseNode* node, int portIndex);

    wxSize Draw(wxGraphicsContext* gc) override;
    // Opens the port's dialog once the switch has reported the port; false either way,
    // so the click goes on to the node.
    bool OnClick(rkCanvasControl* sender, wxPoint where) override;

    // Records a user change; sends the switch settings at once while g_autoSend is on.
    void MarkChanged();
    // The user's: changed and unsent, or open in its dialog. A report keeps off it.
    // Unsent, open in a dialog, or sent so lately that a status may not show it yet.
    bool IsHeld() const;
    // Both return false and touch nothing when the entry does not lie wholly inside the
    // message, whatever count the message claims. A role other than Trunk/Loop clears the
    // loop partner; a speed code the port does not know leaves the speed as it was.
    bool ReadEntry(const uint8_t* message, int length, int portIndex, int entrySize);
    // Clears m_changed only when the entry was written.
    bool WriteEntry(uint8_t* message, int length, int entrySize);

    wxString GetRoleText() const;
    bool ShowsVlan() const;

    int32_t m_portIndex;  // position in the node's m_switchPorts; number = index + 1
    int32_t m_connector = CONNECTOR_RJ45_HOUSED;
    bool m_changed = false;
    SentSettling m_settling;
    bool m_read = false;  // the switch has reported this port's entry
    // The speed is not the user's (its dialog opened on an unheld port and its speed was
    // left alone): held or not, it follows what the switch reports.
    bool m_speedFollowsDevice = false;
    // Takes the reported speed into a held port whose speed is not the user's, while no
    // dialog is open on it (a dialog holds its whole item).
    void FollowSpeed(const uint8_t* message, int length, int portIndex, int entrySize);
    wxString m_portText;
    SwitchPortSettings m_settings;  // as read, or as the user changed them
    bool m_hasComboCage = false;
    bool m_hasVlan = true;
    bool m_hasSpeedSetting = true;
    wxPoint m_comboOffset{0, 0};
    wxFont m_font;

private:
    rkBaseNode* GetNode() const;
    static bool EntryFits(int length, int portIndex, int entrySize);
    void DrawConnector(wxGraphicsContext* gc);
    void DrawTexts(wxGraphicsContext* gc);
};

// Keeps loop partners consistent after port ownIndex got a new role or partner.
// newPartnerIndex is the port's loop partner - 1; oldPartner the number it had before.
// A port is released only while it is still looped to the port it was paired with. A port
// that is not Trunk/Loop frees its old partner and keeps no partner itself.
void SetLoopPartner(int ownIndex, int newPartnerIndex, int oldPartner,
                    const std::vector<rkSwitchPort*>& ports, int portCount);
