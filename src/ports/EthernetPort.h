#pragma once
// A device's network connection on its picture: RJ45 sockets with the address texts
// above, or a small "i" button. Owned by its node; shows the node's NodeNetConfig, which
// it shares with the node's other Ethernet port and does not own.

#include "common/Controls/CanvasControl.h"

#include <cstdint>

class rkBaseNode;
struct NodeNetConfig;

class rkEthernetPort : public rkCanvasControl
{
public:
    static constexpr int SOCKETS_HIDDEN = 0;
    static constexpr int SOCKETS_INFO_BUTTON = -1;
    static constexpr int DEFAULT_ADDRESS_ROOM = 140;

    rkEthernetPort(rkBaseNode* node, NodeNetConfig* network);

    wxSize Draw(wxGraphicsContext* gc) override;
    // Opens the network settings dialog on the root; false, so the click goes on to the
    // node, which ignores it.
    bool OnClick(rkCanvasControl* sender, wxPoint where) override;
    // A port without sockets is not drawn, so it takes no press either, not even at its
    // 0 x 0 corner.
    bool HitTest(wxPoint point, wxSize size) override;

    // Rewrites ipText and maskText from ip and mask.
    void UpdateAddressTexts();
    // Records changed network settings; sends them at once while g_autoSend is on.
    void MarkChanged();
    // 2.b3.b4.b5 from the last three bytes of the hardware address.
    uint32_t GetDefaultAddress() const;
    // The area the port covers for its socket count; Draw sets the size from it.
    wxSize Extent() const;
    // Where the port draws its texts, in its node's coordinates: the address lines or
    // the "i"; empty for a port that is not shown.
    wxRect TextArea() const;

    int32_t m_socketCount = SOCKETS_HIDDEN;  // -1 "i" button, n >= 1 sockets
    bool m_roundHousing = true;
    wxFont m_font;
    NodeNetConfig* m_network;
    wxPoint m_textOffset{0, 0};
    wxColour m_addressColour;
    // Width the address texts may take, centred over the sockets; models where a
    // neighbour sits closer give less.
    int32_t m_addressRoom = DEFAULT_ADDRESS_ROOM;

private:
    rkBaseNode* GetNode() const;
    wxColour StateColour(const wxColour& normal) const;
    void DrawSockets(wxGraphicsContext* gc);
    // Left edge of the room the address texts are centred in, in the port's coordinates.
    double AddressTextsLeft() const;
    void DrawAddressTexts(wxGraphicsContext* gc);
};
