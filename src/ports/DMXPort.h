#pragma once
// One DMX512 connector on a device picture. Owned by its node through the children list;
// the node's status handlers and the port dialog write its settings directly.

#include "common/Controls/CanvasControl.h"
#include "common/SentSettling.h"
#include "settings/DeviceSettings.h"

#include <cstdint>

class rkBaseNode;

class rkDMXPort : public rkCanvasControl
{
public:
    // Highest universe each protocol's code range can carry; beyond it the code would land
    // in another protocol's range.
    static constexpr int MAX_ARTNET_UNIVERSE = 0xFF;
    static constexpr int MAX_SACN_UNIVERSE = 0xFFFF - 0x0300;
    static constexpr int MAX_SHOWNET_UNIVERSE = 0x01FF - 255;

    rkDMXPort(rkBaseNode* node, int portIndex);

    wxSize Draw(wxGraphicsContext* gc) override;
    // Opens the port dialog on the root once the port has been read; always false, so
    // the click goes on to the node.
    bool OnClick(rkCanvasControl* sender, wxPoint where) override;

    wxString GetUniverseText() const;
    // Records a user change; sends it at once while g_autoSend is on.
    void MarkChanged();
    // The user's: changed and unsent, or open in its dialog. A report keeps off it.
    // Unsent, open in a dialog, or sent so lately that a status may not show it yet.
    bool IsHeld() const;
    void MarkSent();
    // Host order; the message builder stores it big-endian.
    uint16_t ToUniverseCode() const;
    void SetFromUniverseCode(uint16_t code);

    int32_t m_portIndex;  // a module's ports carry the module slot in the high nibble
    DmxPortSettings m_settings;  // as read, or as the user changed them
    bool m_inputOnly = false;
    bool m_changed = false;
    SentSettling m_settling;
    bool m_read = false;  // the device has reported this port; only then may it be sent
    wxFont m_font;

private:
    rkBaseNode* GetNode() const;
};
