#pragma once
// The in-canvas dialog a click on a switch port opens: role, loop partner, VLAN and speed,
// numbers typed on its decimal keypad or the keyboard. Closed by its OK alone.
//
// Ownership: the canvas root owns the dialog (ShowDialog); the dialog owns its controls
// through its children list and only points at the port, which it never outlives in use:
// the root closes the dialog when the port or its node goes away.
// Coordinates: the dialog sits in the panel's client pixels; its controls in its own.
// Edits go straight into the port; OK settles the loop pairing of the node's ports and
// marks the port changed (sent at once while g_autoSend is on); Cancel puts back the
// port's settings from the opening and pairs nothing.

#include "common/Controls/CanvasDialog.h"
#include "settings/DeviceSettings.h"

class rkBaseNode;
class rkCanvasButton;
class rkCanvasNumberKeyboard;
class rkCanvasSegementedControl;
class rkCanvasTextControl;
class rkSwitchPort;

class rkSwitchPortDialog : public rkCanvasDialog
{
public:
    rkSwitchPortDialog(rkCanvasControl* parent, rkSwitchPort* port);

    wxSize Draw(wxGraphicsContext* gc) override;
    // True for OK, the role and speed segments and the keypad.
    bool OnClick(rkCanvasControl* sender, wxPoint where) override;
    // 0 when the focused field of this dialog took the key, -1 otherwise.
    int FilterChar(int keyCode) override;
    const rkCanvasControl* EditedControl() const override;
    void Accept() override;
    void Cancel() override;

    // Enables the field the port's role uses and disables the other.
    void UpdateFieldStates();
    void EnterVlanKey(int keyCode);
    void EnterPartnerKey(int keyCode);

    rkSwitchPort* m_port;  // not owned
    rkCanvasSegementedControl* m_roleControl;
    rkCanvasSegementedControl* m_speedControl = nullptr;  // only with a speed setting
    rkCanvasButton* m_okButton;
    rkCanvasNumberKeyboard* m_keypad;
    rkCanvasTextControl* m_vlanText = nullptr;  // only on ports with VLANs
    rkCanvasTextControl* m_partnerText;
    bool m_firstKey = true;  // shared by both fields: the dialog's first key starts afresh
    bool m_touched = false;  // a control was used: OK sends
    wxFont m_font;
    // The partner the port was looped to when the dialog opened, released at OK when the
    // port is paired anew or leaves the loop.
    int m_oldPartner = 0;
    // The VLAN when the dialog opened, which a port looped at OK keeps.
    int m_openedVlan = 1;
    const SwitchPortSettings m_opened;

private:
    rkBaseNode* GetNode() const;
    void CreateSegments();
    void CreateFields();
    void ShowNumber(rkCanvasTextControl* field, int value);
};
