#pragma once
// The network settings a click on an Ethernet port opens: manual or DHCP addressing, the
// IP address and subnet mask, and a button that fills in the device's default address.
// Every accepted edit goes straight into the node's user values (newIp, newMask,
// newDhcp); OK marks them changed, which sends them while g_autoSend is on. Cancel puts
// back the user values of the opening.
//
// Ownership: the canvas root is the parent and owns the dialog (ShowDialog); the controls
// are the dialog's children. The port and its NodeNetConfig are borrowed: the root closes
// the dialog when the port or one of its ancestors goes (EditedControl), and nothing here
// touches them after closing.
// Coordinates: a dialog sits in the panel's client pixels; children in its own.
// OnClick answers true for the dialog's own controls, false for anything else.

#include "common/Controls/CanvasDialog.h"
#include "settings/DeviceSettings.h"

#include <cstdint>

class rkCanvasButton;
class rkCanvasIPTextControl;
class rkCanvasSegementedControl;
class rkEthernetPort;

class rkEthernetPortDialog : public rkCanvasDialog
{
public:
    rkEthernetPortDialog(rkCanvasControl* root, rkEthernetPort* port);

    wxSize Draw(wxGraphicsContext* gc) override;
    bool OnClick(rkCanvasControl* sender, wxPoint where) override;
    const rkCanvasControl* EditedControl() const override;
    void Accept() override;
    void Cancel() override;

    rkEthernetPort* m_port;
    rkCanvasSegementedControl* m_dhcpControl;
    rkCanvasButton* m_okButton;
    rkCanvasButton* m_defaultButton;
    rkCanvasIPTextControl* m_ipText;
    rkCanvasIPTextControl* m_maskText;
    wxFont m_font;
    bool m_touched = false;  // a control was used or an address changed: OK sends
    const NetSettings m_opened;  // newIp, newMask and newDhcp at the opening

private:
    void SetToDefault();
    void TakeDhcpChoice();
    // A field's text becomes the value once it is a whole, non-zero address.
    void TakeAddress(const rkCanvasIPTextControl* field, uint32_t& value);
    void EnableFields(bool enabled);
};
