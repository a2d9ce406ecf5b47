// The network settings dialog driven the way the panel drives it: presses routed from
// the root (or, while the dialog shows, to the dialog alone, in client pixels) and keys
// through the root to the focused field. The update socket is captured.

#include "app/Globals.h"
#include "common/Colours.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasIPTextControl.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/IPv4.h"
#include "devices/BaseNode.h"
#include "ports/EthernetPort.h"
#include "ports/EthernetPortDialog.h"
#include "support/Bytes.h"
#include "support/CapturedSockets.h"
#include "support/OffScreen.h"

#include <gtest/gtest.h>
#include <wx/brush.h>
#include <wx/graphics.h>

#include <functional>
#include <string>

namespace
{
// The bench's node address, written into both the device's current and its new address so the
// dialog opens on it; its text is nine characters long, which is why intoIpField erases nine
// times.
const uint32_t kDeviceIp = 0x0A4D0005;    // 10.77.0.5
const uint32_t kDeviceMask = 0xFFFFFF00;  // 255.255.255.0
// Set to Default takes 2 as the first octet and the last three MAC bytes as the rest: 0xC3, 0xD4
// and 0xE5 give 195, 212 and 229.
const uint32_t kDefaultIp = 0x02C3D4E5;   // 2.195.212.229, from the MAC below
const uint32_t kDefaultMask = 0xFF000000;
const uint8_t kMac[6] = {0x00, 0x11, 0x22, 0xC3, 0xD4, 0xE5};
// Keys are passed through root.OnChar as plain character codes; 127 erases one character before
// the cursor and 9 moves focus on.
const int kEraseKey = 127;
const int kTabKey = 9;
// Segment indices of m_dhcpControl, used both to click a segment and to compare m_selection.
const int kManual = 0;
const int kDhcp = 1;

// One node with a two-socket Ethernet port on a root the size of a panel.
class Bench
{
public:
    // Members, including m_savedAutoSend, are initialised before this body runs, so the saved flag
    // is the global's value from before the bench set it to true.
    Bench()
    {
        g_autoSend = true;
        sockets.update.m_broadcastTexts = Strings({"10.77.0.255"});
        // The centring test computes the expected dialog position from these same 800 by 600
        // pixels.
        root.m_viewSize = wxSize(800, 600);
        root.AddChild(node);
        NodeNetConfig& net = node->m_net;
        net.ip = net.newIp = kDeviceIp;
        net.mask = net.newMask = kDeviceMask;
        // The model code and device identifier reappear as header bytes of the expected
        // SetIpConfig message, so changing either here means changing SetIpConfig too.
        net.model = 0x0103;
        net.deviceId = 0x0C12;
        std::copy(kMac, kMac + 6, net.mac);
        // With two sockets the port is drawn and has a real size; a hidden port has a size of 0 by
        // 0 and opens nothing.
        port->m_socketCount = 2;
        port->SetPosition(wxPoint(450, 75));
        port->SetSize(port->Extent());
        // From here on the tests expect net.ipText and net.maskText to read the device's own
        // address until OK sends.
        port->UpdateAddressTexts();
    }
    ~Bench() { g_autoSend = m_savedAutoSend; }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    // A press on the port, as the panel routes it; then the first paint lays it out.
    rkEthernetPortDialog* Open()
    {
        Click(port);
        // With no dialog opened nothing is painted, and Dialog() then returns nullptr for the
        // caller to assert on.
        if (root.m_dialog)
            Paint();
        return Dialog();
    }
    // The cast also yields nullptr when a dialog of another type is open.
    rkEthernetPortDialog* Dialog() { return dynamic_cast<rkEthernetPortDialog*>(root.m_dialog); }

    wxImage Paint()
    {
        // Only the dialog is drawn, so any pixel outside it in the image is whatever
        // PaintOffScreen starts with.
        return PaintOffScreen(root.m_viewSize, [this](wxGraphicsContext* gc) {
            if (root.m_dialog)
                root.m_dialog->Paint(gc);
        });
    }

    // A press is a down and an up at the same point; both go to the same receiver, chosen before
    // each event, so a dialog opened by the down would take the up.
    void Click(const rkCanvasControl* control, wxPoint within)
    {
        const wxPoint at = TopLeftOf(control) + within;
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
        {
            wxMouseEvent event(type);
            event.SetPosition(at);
            // While a dialog shows, the panel hands it every mouse event, in client pixels.
            (root.m_dialog ? root.m_dialog : &root)->HandleMouse(event);
        }
    }
    void Click(const rkCanvasControl* control)
    {
        // For a 0 by 0 control the centre is (0, 0), the corner itself.
        Click(control, wxPoint(control->m_size.x / 2, control->m_size.y / 2));
    }
    void ClickSegment(int index)
    {
        const wxRect segment = Dialog()->m_dhcpControl->SegmentRect(index);
        // The press lands horizontally centred in the segment and 5 pixels below its top edge.
        Click(Dialog()->m_dhcpControl, segment.GetPosition() + wxPoint(segment.width / 2, 5));
    }
    void Type(const std::string& text)
    {
        for (char key : text)
            root.OnChar(key);
    }
    void Key(int key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            root.OnChar(key);
    }

    CapturedSockets sockets;
    // The root has no parent; TopLeftOf stops when it reaches the root, so the root's own position
    // never counts.
    rkCanvasControl root{nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString};
    rkBaseNode* node = new rkBaseNode(&root, 0, 0);
    // The dialog tests use the second port; the click test below uses m_ethernetPort, which sits
    // at the node's corner.
    rkEthernetPort* port = node->m_ethernetPort2;

private:
    // In the coordinates of the tree's top: the root's canvas, or the panel's client
    // area for a dialog and its controls.
    wxPoint TopLeftOf(const rkCanvasControl* control) const
    {
        wxPoint at(0, 0);
        // Positions are summed up the parent chain; the walk ends at the root or at a control with
        // no parent, such as a dialog, whose own position is then still included.
        for (; control && control != &root; control = control->m_parent)
            at += control->m_position;
        return at;
    }

    const bool m_savedAutoSend = g_autoSend;
};

// SetIpConfig for the bench's device, written field by field.
Bytes SetIpConfig(const Bytes& addressLsbFirst, const Bytes& maskLsbFirst)
{
    Bytes message = {
        'B', '-', 'N', 0x00,  // magic and its zero byte
        0x00, 0x88,           // opcode SetIpConfig
        0x00, 0x00,           // zero
        0x0C, 0x12,           // device identifier
        0x01, 0x03,           // model code
        0x00, 0x00,           // zero
    };
    message.insert(message.end(), addressLsbFirst.begin(), addressLsbFirst.end());
    message.insert(message.end(), maskLsbFirst.begin(), maskLsbFirst.end());
    // The header and the eight address and mask bytes make 22 bytes; everything after them up to
    // 282 bytes stays zero.
    message.resize(282, 0x00);  // the rest is zero
    return message;
}
} // namespace

TEST(NetworkDialog, EntryRules)
{
    struct Case
    {
        const char* name;
        std::function<void(Bench&)> steps;
        const char* ipField;
        const char* maskField;
        // The expected index of m_dhcpControl; the two fields are expected to be enabled only when
        // it is kManual.
        int selection;
        uint32_t newIp;
        uint32_t newMask;
        bool newDhcp;
    };
    const auto none = [](Bench&) {};
    // The click gives the address field the focus, so the erase keys and the typed text that
    // follow go to it.
    const auto intoIpField = [](Bench& b, const std::string& text) {
        b.Click(b.Dialog()->m_ipText);
        b.Key(kEraseKey, 9);  // "10.77.0.5"
        b.Type(text);
    };
    const Case cases[] = {
        {"opens with the device's values", none, "10.77.0.5", "255.255.255.0", kManual, kDeviceIp,
         kDeviceMask, false},
        {"Set to Default fills in 2.b3.b4.b5 and 255.0.0.0",
         [](Bench& b) { b.Click(b.Dialog()->m_defaultButton); }, "2.195.212.229", "255.0.0.0",
         kManual, kDefaultIp, kDefaultMask, false},
        {"DHCP", [](Bench& b) { b.ClickSegment(kDhcp); }, "10.77.0.5", "255.255.255.0", kDhcp,
         kDeviceIp, kDeviceMask, true},
        {"DHCP, then Manual again",
         [](Bench& b) {
             b.ClickSegment(kDhcp);
             b.ClickSegment(kManual);
         },
         "10.77.0.5", "255.255.255.0", kManual, kDeviceIp, kDeviceMask, false},
        {"Set to Default after DHCP goes back to Manual",
         [](Bench& b) {
             b.ClickSegment(kDhcp);
             // Set to Default also moves the selection back to Manual and enables the fields
             // again, as the expected kManual shows.
             b.Click(b.Dialog()->m_defaultButton);
         },
         "2.195.212.229", "255.0.0.0", kManual, kDefaultIp, kDefaultMask, false},
        {"an unfinished address keeps the last valid one",
         [&](Bench& b) { intoIpField(b, "192.168.1."); }, "192.168.1.", "255.255.255.0", kManual,
         kDeviceIp, kDeviceMask, false},
        {"the finished address is taken at once",
         [&](Bench& b) { intoIpField(b, "192.168.1.20"); }, "192.168.1.20", "255.255.255.0",
         kManual, 0xC0A80114, kDeviceMask, false},
        {"0.0.0.0 is not taken", [&](Bench& b) { intoIpField(b, "0.0.0.0"); }, "0.0.0.0",
         "255.255.255.0", kManual, kDeviceIp, kDeviceMask, false},
        {"a signed octet is not taken", [&](Bench& b) { intoIpField(b, "10.0.0.+9"); },
         "10.0.0.+9", "255.255.255.0", kManual, kDeviceIp, kDeviceMask, false},
        {"Tab leads on to the mask",
         [](Bench& b) {
             b.Click(b.Dialog()->m_ipText);
             b.Key(kTabKey);
             // After Tab the mask field has the focus; its 13 characters are erased before the new
             // mask is typed.
             b.Key(kEraseKey, 13);  // "255.255.255.0"
             b.Type("255.255.0.0");
         },
         "10.77.0.5", "255.255.0.0", kManual, kDeviceIp, 0xFFFF0000, false},
        {"keys after choosing DHCP reach no greyed field",
         [](Bench& b) {
             b.Click(b.Dialog()->m_ipText);
             // The address field held the focus when DHCP was chosen, yet the expected texts are
             // unchanged: keys reach no disabled field.
             b.ClickSegment(kDhcp);
             b.Key(kEraseKey);
             b.Type("7");
         },
         "10.77.0.5", "255.255.255.0", kDhcp, kDeviceIp, kDeviceMask, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh bench, so no dialog, focus or address carries over from the case
        // before.
        Bench bench;
        rkEthernetPortDialog* dialog = bench.Open();
        ASSERT_NE(dialog, nullptr);
        c.steps(bench);

        EXPECT_EQ(dialog->m_ipText->m_text, c.ipField);
        EXPECT_EQ(dialog->m_maskText->m_text, c.maskField);
        EXPECT_EQ(dialog->m_dhcpControl->m_selection, c.selection);
        const bool enabled = c.selection == kManual;
        EXPECT_EQ(dialog->m_ipText->m_enabled, enabled);
        EXPECT_EQ(dialog->m_maskText->m_enabled, enabled);
        const NodeNetConfig& net = bench.node->m_net;
        // Comparing formatted strings makes a failure print dotted addresses instead of raw
        // integers.
        EXPECT_EQ(FormatIPv4(net.newIp), FormatIPv4(c.newIp));
        EXPECT_EQ(FormatIPv4(net.newMask), FormatIPv4(c.newMask));
        EXPECT_EQ(net.newDhcp, c.newDhcp);
        // Nothing goes out and the port keeps showing the device's own address until OK.
        EXPECT_EQ(net.ipText, "10.77.0.5");
        EXPECT_EQ(net.maskText, "255.255.255.0");
        EXPECT_FALSE(net.netChanged);
        EXPECT_TRUE(bench.sockets.update.sent.empty());
        // Every case ends with the same dialog still open, because none of the steps presses OK.
        EXPECT_EQ(bench.root.m_dialog, dialog);
    }
}

TEST(NetworkDialog, OpensOnADhcpDeviceWithDhcpChosenAndTheFieldsGreyed)
{
    Bench bench;
    // Both the current and the new DHCP flag are set, as the constructor does for the addresses.
    bench.node->m_net.dhcp = bench.node->m_net.newDhcp = true;
    rkEthernetPortDialog* dialog = bench.Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_dhcpControl->m_selection, kDhcp);
    EXPECT_FALSE(dialog->m_ipText->m_enabled);
    EXPECT_FALSE(dialog->m_maskText->m_enabled);
}

TEST(NetworkDialog, OkSendsTheChoicesAtOnceOrHoldsThemInRed)
{
    for (bool autoSend : {true, false})
    {
        SCOPED_TRACE(autoSend ? "auto send" : "held");
        Bench bench;
        // The flag is set after the bench is built, so its destructor still restores the value
        // from before the test.
        g_autoSend = autoSend;
        rkEthernetPortDialog* dialog = bench.Open();
        ASSERT_NE(dialog, nullptr);
        // The mask field is focused first so that the focus check after OK has a field to clear.
        bench.Click(dialog->m_maskText);
        bench.Click(dialog->m_defaultButton);
        bench.Click(dialog->m_okButton);

        EXPECT_EQ(bench.root.m_dialog, nullptr);
        EXPECT_EQ(bench.root.m_focus, nullptr);
        const NodeNetConfig& net = bench.node->m_net;
        EXPECT_TRUE(bench.node->m_pendingChanges);
        EXPECT_EQ(net.netChanged, !autoSend);
        if (autoSend)
        {
            const Bytes expected = SetIpConfig({0xE5, 0xD4, 0xC3, 0x02},  // 2.195.212.229
                                               {0x00, 0x00, 0x00, 0xFF}); // 255.0.0.0
            const std::vector<wxString> hosts = {"10.77.0.255", "255.255.255.255"};
            // Asserting the count first keeps the indexing below within sent.
            ASSERT_EQ(bench.sockets.update.sent.size(), hosts.size());
            for (size_t i = 0; i < hosts.size(); ++i)
            {
                EXPECT_EQ(bench.sockets.update.sent[i].host, hosts[i]);
                EXPECT_BYTES(bench.sockets.update.sent[i].bytes, expected);
            }
            EXPECT_EQ(net.ipText, "2.195.212.229");
            EXPECT_EQ(net.maskText, "255.0.0.0");
        }
        else
        {
            EXPECT_TRUE(bench.sockets.update.sent.empty());
            EXPECT_EQ(net.ipText, "10.77.0.5");
            EXPECT_EQ(net.maskText, "255.255.255.0");
        }
    }
}

TEST(NetworkDialog, ClosesWhenItsNodeGoes)
{
    Bench bench;
    ASSERT_NE(bench.Open(), nullptr);
    // The node is taken out of the root's children and deleted; the dialog it opened is expected
    // to close and clear root.m_dialog.
    bench.root.m_children->DeleteObject(bench.node);
    delete bench.node;
    EXPECT_EQ(bench.root.m_dialog, nullptr);
}

TEST(NetworkDialog, IsCentredAndReadsAsTheSettingsOfTheNetwork)
{
    Bench bench;
    rkEthernetPortDialog* dialog = bench.Open();
    ASSERT_NE(dialog, nullptr);
    const wxSize size = dialog->m_size;
    // Integer division: a dialog 301 pixels wide would sit at x = 249.
    EXPECT_EQ(dialog->m_position, wxPoint((800 - size.x) / 2, (600 - size.y) / 2));

    const wxImage picture = bench.Paint();
    const wxPoint corner = dialog->m_position;
    // The left edge, halfway down, is the white frame; the point at (100, 140) inside is black
    // fill.
    EXPECT_EQ(PixelAt(picture, corner + wxPoint(0, size.y / 2)), "255,255,255");  // frame
    EXPECT_EQ(PixelAt(picture, corner + wxPoint(100, 140)), "0,0,0");            // fill

    // Each text reads as itself: the same words drawn alone on black match pixel for pixel.
    struct Text
    {
        const char* text;
        wxPoint at;
        wxColour colour;
    };
    const Text texts[] = {
        {"Configure network settings", wxPoint(30, 10), *wxWHITE},
        {"IP Address", wxPoint(20, 65), LightGreyColour()},
        {"Subnet Mask", wxPoint(20, 95), LightGreyColour()},
    };
    for (const Text& t : texts)
    {
        SCOPED_TRACE(t.text);
        // The reference picture draws a black rectangle inset by 2 pixels from the dialog's edge,
        // then only this one text in the dialog's font and colour.
        const wxImage alone = PaintOffScreen(bench.root.m_viewSize, [&](wxGraphicsContext* gc) {
            gc->Translate(corner.x, corner.y);
            gc->SetBrush(wxBrush(*wxBLACK));
            gc->DrawRectangle(2, 2, size.x - 4, size.y - 4);
            gc->SetFont(dialog->m_font, t.colour);
            gc->DrawText(t.text, t.at.x, t.at.y);
        });
        const wxSize extent = dialog->MeasureText(t.text, dialog->m_font);
        const wxRect box(corner + t.at, extent);
        // At least one pixel in the text's colour is required, so an empty box cannot pass the
        // comparison that follows.
        EXPECT_GT(CountPixels(picture, box, t.colour), 0);
        int differing = 0;
        // GetBottom and GetRight are the last pixels inside the box, so both loops are inclusive.
        for (int y = box.GetTop(); y <= box.GetBottom(); ++y)
            for (int x = box.GetLeft(); x <= box.GetRight(); ++x)
                differing += PixelAt(picture, wxPoint(x, y)) != PixelAt(alone, wxPoint(x, y));
        EXPECT_EQ(differing, 0);
    }
}

TEST(EthernetPortClicks, OnlyADrawnPortOpensTheDialog)
{
    struct Case
    {
        const char* name;
        int socketCount;
        bool opens;
    };
    const Case cases[] = {
        {"no sockets: not drawn, 0 x 0 at the node's corner", rkEthernetPort::SOCKETS_HIDDEN,
         false},
        {"the small i button", rkEthernetPort::SOCKETS_INFO_BUTTON, true},
        {"two sockets", 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bench bench;
        rkEthernetPort* port = bench.node->m_ethernetPort;  // at (0, 0) of the node
        port->m_socketCount = c.socketCount;
        // A hidden port's extent is 0 by 0, and the press at its corner then tests whether an edge
        // point still counts.
        port->SetSize(port->Extent());
        bench.Click(port, wxPoint(0, 0));  // the edge counts as inside

        // The port's mouse state is expected to be set exactly in the cases where the dialog
        // opens.
        EXPECT_EQ(port->m_mouseState != 0, c.opens);
        ASSERT_EQ(bench.Dialog() != nullptr, c.opens);
        if (c.opens)
        {
            EXPECT_EQ(bench.Dialog()->EditedControl(), port);
        }
    }
}

TEST(NetworkDialog, ReopensShowingTheHeldChoicesThatOkWouldSend)
{
    Bench bench;
    g_autoSend = false;
    NodeNetConfig& net = bench.node->m_net;
    // With Auto Update off, a held choice lives in newIp, newMask and netChanged, while ip keeps
    // the device's address.
    net.newIp = 0x0A4D0063;    // 10.77.0.99, chosen and held
    net.newMask = 0xFFFF0000;  // 255.255.0.0
    net.netChanged = true;
    rkEthernetPortDialog* dialog = bench.Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_ipText->m_text, "10.77.0.99");
    EXPECT_EQ(dialog->m_maskText->m_text, "255.255.0.0");
    EXPECT_EQ(net.ipText, "10.77.0.5") << "the port still shows the device's address";
}
