#pragma once
// The in-canvas dialog that edits one DMX port: direction, protocol and universe.
//
// Ownership: the canvas root owns the dialog (ShowDialog) and deletes it some time after
// CloseDialog; the dialog owns its child controls, never the port. The root closes the
// dialog when the port or its node goes away, so the destructor never touches the port.
// Coordinates: the dialog sits in the panel's client pixels; its children in its own.
// Returns: edits go straight into the port; OK marks the port changed, which sends it
// while g_autoSend is on. Cancel puts back the settings the port had at the opening.

#include "common/Controls/CanvasDialog.h"
#include "settings/DeviceSettings.h"

#include <cstdint>

class rkCanvasButton;
class rkCanvasHexKeyboard;
class rkCanvasSegementedControl;
class rkCanvasTextControl;
class rkDMXPort;

class rkDMXPortDialog : public rkCanvasDialog
{
public:
    rkDMXPortDialog(rkCanvasControl* parent, rkDMXPort* port);

    wxSize Draw(wxGraphicsContext* gc) override;
    // True for the dialog's own controls, false for anything else.
    bool OnClick(rkCanvasControl* sender, wxPoint where) override;
    // 0 (consumed) while the universe field has the focus, else -1.
    int FilterChar(int keyCode) override;
    const rkCanvasControl* EditedControl() const override;
    void Accept() override;
    void Cancel() override;

    // Brings the universe into the range of the port's protocol, chosen after the one
    // given; rewrites the field.
    void ApplyProtocol(int previousProtocol);
    // True when the character was accepted into the universe.
    bool EnterUniverseKey(int key);
    wxString Title() const;

    rkDMXPort* m_port;
    rkCanvasSegementedControl* m_directionControl;
    rkCanvasSegementedControl* m_protocolControl;
    rkCanvasButton* m_okButton;
    rkCanvasHexKeyboard* m_keypad;
    rkCanvasTextControl* m_universeText;
    bool m_firstKey = true;   // the next keypad key starts a fresh number
    int32_t m_moduleSlot = 0; // the node's module slot, 0 for a node of its own
    bool m_touched = false;   // a control was used: OK sends
    const DmxPortSettings m_opened;

private:
    void TakeKeypadKey();
    void SetUniverse(int universe, const wxString& text);
    // A digit appended to the entry, or starting it anew past maxEntry.
    bool EnterDecimalDigit(int digit, int maxEntry);
    bool EnterArtNetKey(int key);
};
