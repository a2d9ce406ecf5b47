// The controls drawn on a device: recording a change (sent at once or held, by
// g_autoSend) and the pictures of each state, painted off screen.

#include "app/Globals.h"
#include "common/Colours.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"
#include "ports/DMXPort.h"
#include "ports/EthernetPort.h"
#include "ports/SwitchPort.h"
#include "support/CapturingSocket.h"
#include "support/LocalSubnet.h"
#include "support/OffScreen.h"
#include "support/TextRecordingContext.h"

#include <gtest/gtest.h>
#include <wx/graphics.h>

#include <functional>

namespace
{
// This address lies in the 10.77.0.x range of the fixture's m_subnet.
constexpr uint32_t kNodeAddress = 0x0A4D0005;  // 10.77.0.5

// A switch whose configuration message is the models' business: it only notes when it
// was asked to send (its send begins with the read) and what the port showed then.
class SwitchNode : public rkBaseNode
{
public:
    // Built with 0 and 8 where m_node uses 2 and 0. The test reads switch port 0.
    SwitchNode(rkCanvasControl* parent) : rkBaseNode(parent, 0, 8) { m_statusRead = true; }
    // Replaces the real request, so no message is built. It counts calls and notes whether port 0
    // was already marked changed at that moment.
    void RequestSettingsStatus() override
    {
        ++m_sends;
        m_portChangedAtSend = m_switchPorts[0]->m_changed;
    }
    int m_sends = 0;
    bool m_portChangedAtSend = false;
};

// SetUp swaps in capturing sockets for the global ones, and TearDown puts the saved globals and
// g_autoSend back.
class PortControls : public ::testing::Test
{
protected:
    // The computer on the node's subnet: settings go only to a device in reach.
    const LocalSubnet m_subnet{"10.77.0.1"};
    void SetUp() override
    {
        g_tarnetSocket = &m_tarnet;
        g_updateSocket = &m_update;
        // The broadcast address of the node's 10.77.0.x subnet, given to the capturing update
        // socket.
        m_update.m_broadcastTexts.Add("10.77.0.255");
        // Both nodes are attached to the root. m_host becomes the node's host only in the module
        // test.
        m_root.AddChild(m_node);
        m_root.AddChild(m_host);
        m_node->m_net.ip = kNodeAddress;
        m_node->m_net.mask = 0xFFFFFF00;
        m_node->m_ethernetPort->UpdateAddressTexts();
    }
    void TearDown() override
    {
        g_tarnetSocket = m_savedTarnet;
        g_updateSocket = m_savedUpdate;
        g_autoSend = m_savedAutoSend;
    }

    // These initialisers run when the fixture is constructed, before SetUp swaps the globals, so
    // they hold the values TearDown restores.
    ntTarnetSocket* const m_savedTarnet = g_tarnetSocket;
    rkUpdateSocket* const m_savedUpdate = g_updateSocket;
    const bool m_savedAutoSend = g_autoSend;
    Capturing<ntTarnetSocket> m_tarnet;
    Capturing<rkUpdateSocket> m_update;
    rkCanvasControl m_root{nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString};
    // m_node is built with 2 and 0. The DMX tests use its ports at indexes 0 and 1.
    rkBaseNode* m_node = new rkBaseNode(&m_root, 2, 0);
    rkBaseNode* m_host = new rkBaseNode(&m_root, 0, 0);
};

// The opcode is the big-endian 16-bit value in bytes 6 and 7; for example, bytes 0x12 and 0x34
// give 0x1234. at() throws if the datagram is shorter than 8 bytes.
uint16_t Opcode(const SentDatagram& sent)
{
    return uint16_t(sent.bytes.at(6) << 8 | sent.bytes.at(7));
}

TEST_F(PortControls, DMXPortChangeIsSentAtOnceOnlyWhileAutoSendIsOn)
{
    for (bool autoSend : {true, false})
    {
        SCOPED_TRACE(autoSend ? "auto send" : "held");
        g_autoSend = autoSend;
        // Captures and the pending flag are cleared each pass, so the held pass does not see the
        // first pass's message or flag.
        m_tarnet.sent.clear();
        m_node->m_pendingChanges = false;
        rkDMXPort* port = m_node->m_dmxPorts[1];
        port->m_read = true;

        // Whatever MarkChanged prints to standard output is captured and dropped.
        testing::internal::CaptureStdout();
        port->MarkChanged();
        testing::internal::GetCapturedStdout();

        EXPECT_TRUE(m_node->m_pendingChanges);
        EXPECT_FALSE(m_host->m_pendingChanges);
        // With auto send the change goes out at once and the port is no longer marked changed.
        // When held, the mark stays.
        EXPECT_EQ(port->m_changed, !autoSend);
        ASSERT_EQ(m_tarnet.sent.size(), autoSend ? 1u : 0u);
        if (autoSend)
        {
            EXPECT_EQ(Opcode(m_tarnet.sent[0]), Tarnet::OP_SET_DMX_PORT);
            EXPECT_EQ(m_tarnet.sent[0].host, "10.77.0.5");
            EXPECT_EQ(m_tarnet.sent[0].bytes.at(8), 1);  // port number of the second port
        }
    }
}

TEST_F(PortControls, ModuleDMXPortChangeWaitsOnItsHostToo)
{
    g_autoSend = false;
    // Making m_host the node's host is what makes a held change mark the host as pending too.
    m_node->m_host = m_host;
    m_node->m_dmxPorts[0]->MarkChanged();
    EXPECT_TRUE(m_node->m_pendingChanges);
    EXPECT_TRUE(m_host->m_pendingChanges);
}

TEST_F(PortControls, EthernetChangeSendsTheNewAddressOrHoldsIt)
{
    for (bool autoSend : {true, false})
    {
        SCOPED_TRACE(autoSend ? "auto send" : "held");
        g_autoSend = autoSend;
        m_update.sent.clear();
        NodeNetConfig& net = m_node->m_net;
        // Reset each pass, because the auto-send pass leaves the address texts at 10.77.0.9.
        net.ip = kNodeAddress;
        net.mask = 0xFFFFFF00;
        net.newIp = 0x0A4D0009;  // 10.77.0.9
        net.newMask = 0xFFFF0000;
        m_node->m_ethernetPort->UpdateAddressTexts();

        m_node->m_ethernetPort->MarkChanged();

        EXPECT_TRUE(m_node->m_pendingChanges);
        // netChanged stays set only while the change is held.
        EXPECT_EQ(net.netChanged, !autoSend);
        // SetIpConfig to the subnet and to the limited broadcast.
        EXPECT_EQ(m_update.sent.size(), autoSend ? 2u : 0u);
        // The port shows what the device has, not what the user typed.
        EXPECT_EQ(net.ipText, autoSend ? "10.77.0.9" : "10.77.0.5");
        EXPECT_EQ(net.maskText, autoSend ? "255.255.0.0" : "255.255.255.0");
    }
}

TEST_F(PortControls, SummaryChangeSendsNodeSettingsOrHoldsThem)
{
    for (bool autoSend : {true, false})
    {
        SCOPED_TRACE(autoSend ? "auto send" : "held");
        g_autoSend = autoSend;
        m_tarnet.sent.clear();
        m_node->m_statusRead = true;
        m_node->m_summary->MarkChanged();

        // Sent over a read of the device's status: held (red) until it is in.
        EXPECT_TRUE(m_node->m_pendingChanges);
        // Unlike a DMX port, the summary stays marked changed even with auto send.
        EXPECT_TRUE(m_node->m_summary->m_changed);
        ASSERT_EQ(m_tarnet.sent.size(), autoSend ? 1u : 0u);
        if (autoSend)
        {
            EXPECT_EQ(Opcode(m_tarnet.sent[0]), Tarnet::OP_GET_NODE_STATUS);
        }
    }
}

TEST_F(PortControls, SwitchPortChangeAsksTheSwitchToSendOnlyWhileAutoSendIsOn)
{
    for (bool autoSend : {true, false})
    {
        SCOPED_TRACE(autoSend ? "auto send" : "held");
        g_autoSend = autoSend;
        // A new switch each pass, so m_sends starts at 0 in both passes.
        SwitchNode* node = new SwitchNode(&m_root);
        m_root.AddChild(node);
        node->m_switchPorts[0]->MarkChanged();
        EXPECT_TRUE(node->m_pendingChanges);
        EXPECT_TRUE(node->m_switchPorts[0]->m_changed);
        EXPECT_EQ(node->m_sends, autoSend ? 1 : 0);
        if (autoSend)
        {
            EXPECT_TRUE(node->m_portChangedAtSend);  // marked before the message is built
        }
    }
}

// Drawing. Each control is painted in its own coordinates, moved by kAt so that texts
// wider than the control stay inside the picture.
const wxPoint kAt(60, 10);

// Draws the control in its own coordinates, shifted by kAt, in a 200 by 100 picture unless told
// otherwise.
wxImage PaintControl(rkCanvasControl* control, wxSize size = wxSize(200, 100))
{
    return PaintOffScreen(size, [control](wxGraphicsContext* gc) {
        gc->Translate(kAt.x, kAt.y);
        control->Draw(gc);
    });
}

// Takes control coordinates: Pixel(image, 10, 40) reads image pixel (70, 50).
std::string Pixel(const wxImage& image, int x, int y)
{
    return PixelAt(image, kAt + wxPoint(x, y));
}

// Also in control coordinates: Area(0, 40, 5, 16) is the image rectangle at (60, 50), 5 wide and
// 16 high.
wxRect Area(int x, int y, int width, int height)
{
    return wxRect(kAt + wxPoint(x, y), wxSize(width, height));
}

const wxColour Red = *wxRED;
const wxColour Black = *wxBLACK;

// The expected look of a DMX port at fixed probes: body at (10, 40), pin at (20, 61), outline in a
// 5 by 16 strip at the left edge from y 40, and whether texts appear in the band above.
struct DMXPortLook
{
    const char* name;
    std::function<void(rkDMXPort&)> setup;
    wxColour body;
    wxColour pin;
    wxColour outline;
    bool texts;  // direction and universe above the connector
};

TEST_F(PortControls, DMXPortStates)
{
    const DMXPortLook looks[] = {
        {"read as Disabled: connector and number only", [](rkDMXPort&) {}, Black, DarkGreyColour(),
         DarkGreyColour(), false},
        {"output", [](rkDMXPort& p) { p.m_settings.direction = DmxPortSettings::DIRECTION_OUTPUT; },
         Black, DarkGreyColour(), DarkGreyColour(), true},
        {"input without protocol still says In",
         [](rkDMXPort& p) {
             p.m_settings.direction = DmxPortSettings::DIRECTION_INPUT;
             p.SetFromUniverseCode(0x0000);
         },
         Black, DarkGreyColour(), DarkGreyColour(), true},
        {"hovered", [](rkDMXPort& p) { p.m_mouseState = 1; }, Black, LightGreyColour(),
         LightGreyColour(), false},
        {"input only", [](rkDMXPort& p) { p.m_inputOnly = true; }, DarkGreyColour(), Black,
         DarkGreyColour(), false},
    };
    // Each look gets a new port marked as read, so the look with an empty setup shows the
    // read-but-disabled picture.
    for (const DMXPortLook& look : looks)
    {
        SCOPED_TRACE(look.name);
        rkDMXPort port(m_node, 0);
        port.m_read = true;
        look.setup(port);
        const wxImage image = PaintControl(&port);
        EXPECT_EQ(Pixel(image, 10, 40), Rgb(look.body));
        EXPECT_EQ(Pixel(image, 20, 61), Rgb(look.pin));
        EXPECT_GT(CountPixels(image, Area(0, 40, 5, 16), look.outline), 0);
        // The band runs from x −40 for 120 pixels and rows −10 to 28, wider than the port, so
        // texts that spill past its sides still count.
        EXPECT_EQ(CountDrawn(image, Area(-40, -10, 120, 39)) > 0, look.texts);
    }
}

TEST_F(PortControls, UnreadDMXPortShowsADashNotTheLookOfDisabled)
{
    // Records texts in a 40 by 70 picture without the kAt shift, so boxes are in the port's own
    // coordinates.
    const auto textsOf = [](rkDMXPort& port) {
        std::vector<rkDrawnText> texts;
        PaintOffScreen(wxSize(40, 70), [&](wxGraphicsContext* gc) {
            rkTextRecordingContext recorder(gc, wxSize(40, 70));
            port.Draw(&recorder);
            texts = recorder.Texts();
        });
        return texts;
    };
    rkDMXPort port(m_node, 0);
    const std::vector<rkDrawnText> unread = textsOf(port);
    // Before the port is read, it draws its number and a dash.
    ASSERT_EQ(unread.size(), 2u);
    EXPECT_EQ(unread[0].text, "1");
    EXPECT_EQ(unread[1].text, "-");
    EXPECT_LT(unread[1].box.GetBottom(), 30) << "above the connector, where In or Out goes";

    // Once read, a port with no direction draws only its number.
    port.m_read = true;
    const std::vector<rkDrawnText> disabled = textsOf(port);
    ASSERT_EQ(disabled.size(), 1u);
    EXPECT_EQ(disabled[0].text, "1");
}

TEST_F(PortControls, ChangedDMXPortIsOutlinedAndLabelledInRed)
{
    rkDMXPort port(m_node, 0);
    port.m_read = true;
    port.m_settings.direction = DmxPortSettings::DIRECTION_OUTPUT;
    port.m_changed = true;
    const wxImage image = PaintControl(&port);
    EXPECT_GT(CountPixels(image, Area(0, 40, 5, 16), Red), 0);
    // A changed port's outline is red, with no dark grey left in the strip.
    EXPECT_EQ(CountPixels(image, Area(0, 40, 5, 16), DarkGreyColour()), 0);
    EXPECT_GT(CountPixels(image, Area(-40, 0, 120, 29), Red), 0);
}

TEST_F(PortControls, InputOnlyPortNumberIsBlack)
{
    rkDMXPort port(m_node, 0);
    port.m_inputOnly = true;
    // The number's area, 16 by 13 from (12, 34), must hold black pixels.
    EXPECT_GT(CountPixels(PaintControl(&port), Area(12, 34, 16, 13), Black), 0);
}

bool SameImage(const wxImage& a, const wxImage& b)
{
    const size_t bytes = size_t(a.GetWidth()) * a.GetHeight() * 3;
    // The size check runs first, so std::equal only reads b's data when it holds as many bytes as
    // a.
    return a.GetSize() == b.GetSize() && std::equal(a.GetData(), a.GetData() + bytes, b.GetData());
}

// The port lives only for this call; the image is what is returned.
wxImage PaintDMXPort(rkBaseNode* node, int index)
{
    rkDMXPort port(node, index);
    return PaintControl(&port);
}

TEST_F(PortControls, DMXPortNumberKeepsTheLowNibble)
{
    // Index 15 shows 0, as 0x1F does; a module's index 0x12 shows 3, as index 2 does.
    EXPECT_TRUE(SameImage(PaintDMXPort(m_node, 15), PaintDMXPort(m_node, 0x1F)));
    EXPECT_TRUE(SameImage(PaintDMXPort(m_node, 0x12), PaintDMXPort(m_node, 0x02)));
    EXPECT_FALSE(SameImage(PaintDMXPort(m_node, 0x12), PaintDMXPort(m_node, 0x03)));
}

struct SwitchPortLook
{
    const char* name;
    std::function<void(rkSwitchPort&)> setup;
    bool role;  // role text above the connector
    bool vlan;  // VLAN number under the role (its lower half: the role text ends above)
};

TEST_F(PortControls, SwitchPortTexts)
{
    using P = rkSwitchPort;
    const SwitchPortLook looks[] = {
        {"new port: Normal and VLAN 1", [](P&) {}, true, true},
        {"loop shows no VLAN",
         [](P& p) {
             p.m_settings.role = SwitchPortSettings::ROLE_LOOP;
             p.m_settings.loopPartner = 5;
         },
         true, false},
        {"trunk shows no VLAN", [](P& p) { p.m_settings.role = SwitchPortSettings::ROLE_LOOP; },
         true, false},
        {"filter shows its VLAN", [](P& p) { p.m_settings.role = SwitchPortSettings::ROLE_FILTER; },
         true, true},
        {"disabled shows nothing",
         [](P& p) { p.m_settings.role = SwitchPortSettings::ROLE_DISABLED; }, false, false},
        {"without VLANs only the role", [](P& p) { p.m_hasVlan = false; }, true, false},
    };
    for (const SwitchPortLook& look : looks)
    {
        SCOPED_TRACE(look.name);
        rkSwitchPort port(m_node, 0);
        look.setup(port);
        const wxImage image = PaintControl(&port);
        // The role band covers rows 3 to 15 and the VLAN band rows 23 to 27, both 120 wide from x
        // −40.
        EXPECT_EQ(CountDrawn(image, Area(-40, 3, 120, 13)) > 0, look.role);
        EXPECT_EQ(CountDrawn(image, Area(-40, 23, 120, 5)) > 0, look.vlan);
    }
}

TEST_F(PortControls, SwitchPortRoleTexts)
{
    // GetRoleText is exercised on a port built with no node.
    rkSwitchPort port(nullptr, 0);
    // Role 0 gives an empty text, 1 gives Normal and 3 gives Filter. The loop role reads Trunk
    // until a partner is set, then Loop followed by the partner number.
    const std::pair<int, const char*> roles[] = {{0, ""}, {1, "Normal"}, {3, "Filter"}};
    for (const auto& [role, text] : roles)
    {
        port.m_settings.role = role;
        EXPECT_EQ(port.GetRoleText(), text);
    }
    port.m_settings.role = SwitchPortSettings::ROLE_LOOP;
    EXPECT_EQ(port.GetRoleText(), "Trunk");
    port.m_settings.loopPartner = 5;
    EXPECT_EQ(port.GetRoleText(), "Loop 5");
}

TEST_F(PortControls, SwitchPortTextColourFollowsTheState)
{
    rkSwitchPort port(m_node, 0);
    const wxRect role = Area(-40, 3, 120, 13);
    EXPECT_GT(CountPixels(PaintControl(&port), role, DarkGreyColour()), 0);
    port.m_changed = true;
    EXPECT_GT(CountPixels(PaintControl(&port), role, Red), 0);
    // Hovering wins over a change: the hovered picture shows light grey and no red, though
    // m_changed is still set.
    port.m_mouseState = 1;
    const wxImage hovered = PaintControl(&port);
    EXPECT_GT(CountPixels(hovered, role, LightGreyColour()), 0);
    EXPECT_EQ(CountPixels(hovered, role, Red), 0);
}

TEST_F(PortControls, SwitchPortConnectors)
{
    struct
    {
        const char* name;
        int connector;
        wxColour housing;  // inside the round housing, above the socket
        wxColour socket;   // inside the socket or cage, left of the number
    } const cases[] = {
        {"housed RJ45", 1, Black, DarkGreyColour()},
        {"bare RJ45", 0, OffScreenBackground(), DarkGreyColour()},
        {"SFP cage", 2, OffScreenBackground(), DarkGreyColour()},
        {"none", 3, OffScreenBackground(), OffScreenBackground()},
    };
    // For every connector code, the housing and socket probes take the expected colour and the
    // port stays 40 by 70.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        rkSwitchPort port(m_node, 0);
        port.m_connector = c.connector;
        const wxImage image = PaintControl(&port);
        EXPECT_EQ(Pixel(image, 20, 35), Rgb(c.housing));
        EXPECT_EQ(Pixel(image, 10, 45), Rgb(c.socket));
        EXPECT_EQ(port.m_size, wxSize(40, 70));
    }
}

TEST_F(PortControls, SwitchPortComboCageSitsAtItsOffset)
{
    rkSwitchPort port(m_node, 0);
    port.m_hasComboCage = true;
    port.m_comboOffset = wxPoint(50, 0);
    const wxImage image = PaintControl(&port);
    // The cage is drawn 50 pixels to the right, so its socket probe at (60, 45) is the plain
    // socket's (10, 45) moved by the offset.
    EXPECT_EQ(Pixel(image, 60, 45), Rgb(DarkGreyColour()));
    EXPECT_GT(CountPixels(image, Area(60, 42, 20, 14), Black), 0);  // its number
}

TEST_F(PortControls, HiddenEthernetPortDrawsNothingAndStaysEmpty)
{
    rkEthernetPort* port = m_node->m_ethernetPort;
    // The fixture's ethernet port keeps its default socket count here and is painted as it stands.
    const wxImage image = PaintControl(port);
    EXPECT_EQ(CountDrawn(image, wxRect(image.GetSize())), 0);
    EXPECT_EQ(port->m_size, wxSize(0, 0));
}

TEST_F(PortControls, EthernetAddressTextsAreCentredOverTheSockets)
{
    rkEthernetPort* port = m_node->m_ethernetPort;
    port->m_socketCount = 2;
    const wxRect texts = Area(-60, -10, 200, 39);
    const wxRect bounds = DrawnBounds(PaintControl(port, wxSize(260, 100)), texts);
    // With two sockets the port is 80 by 60.
    EXPECT_EQ(port->m_size, wxSize(80, 60));
    // The text bounds are centred on the port's middle at x 40: left plus right is within 3 of 2 ×
    // (60 + 40) = 200 in the image.
    EXPECT_NEAR(bounds.GetLeft() + bounds.GetRight(), 2 * (kAt.x + 40), 3);
    EXPECT_GE(bounds.GetTop(), kAt.y + 5);
    // In control coordinates the texts lie between rows 5 and 31.
    EXPECT_LE(bounds.GetBottom(), kAt.y + 17 + 14);

    port->m_textOffset = wxPoint(7, -4);
    const wxRect moved = DrawnBounds(PaintControl(port, wxSize(260, 100)), texts);
    // Setting the text offset moves the bounds by exactly that offset.
    EXPECT_EQ(moved.GetPosition() - bounds.GetPosition(), wxPoint(7, -4));
}

TEST_F(PortControls, EthernetSocketsAndTextColours)
{
    rkEthernetPort* port = m_node->m_ethernetPort;
    port->m_socketCount = 2;
    const wxRect texts = Area(-60, 0, 200, 29);
    wxImage image = PaintControl(port, wxSize(260, 100));
    EXPECT_EQ(Pixel(image, 45, 48), Rgb(Black));  // second socket's housing
    EXPECT_EQ(Pixel(image, 50, 45), Rgb(DarkGreyColour()));
    EXPECT_GT(CountPixels(image, texts, DarkGreyColour()), 0);

    // A changed network configuration turns the address texts red.
    m_node->m_net.netChanged = true;
    EXPECT_GT(CountPixels(PaintControl(port, wxSize(260, 100)), texts, Red), 0);
    port->m_mouseState = 1;
    image = PaintControl(port, wxSize(260, 100));
    EXPECT_GT(CountPixels(image, texts, LightGreyColour()), 0);
    EXPECT_EQ(CountPixels(image, texts, Red), 0);

    // Without the round housing, the background shows where the housing was.
    port->m_roundHousing = false;
    EXPECT_EQ(Pixel(PaintControl(port, wxSize(260, 100)), 45, 48), Rgb(OffScreenBackground()));
}

TEST_F(PortControls, EthernetInfoButton)
{
    rkEthernetPort* port = m_node->m_ethernetPort;
    // As an info button the port becomes a 20 by 20 control, red once the network configuration is
    // changed.
    port->m_socketCount = rkEthernetPort::SOCKETS_INFO_BUTTON;
    EXPECT_GT(CountPixels(PaintControl(port), Area(0, 0, 21, 21), DarkGreyColour()), 0);
    EXPECT_EQ(port->m_size, wxSize(20, 20));
    m_node->m_net.netChanged = true;
    EXPECT_GT(CountPixels(PaintControl(port), Area(0, 0, 21, 21), Red), 0);
}

TEST_F(PortControls, EthernetDefaultAddressFromTheHardwareAddress)
{
    const uint8_t mac[] = {0x00, 0x11, 0x22, 0xC3, 0xD4, 0xE5};
    std::copy(std::begin(mac), std::end(mac), m_node->m_net.mac);
    // The hardware address's last three bytes, 0xC3, 0xD4 and 0xE5, give 195.212.229 after the
    // leading 2.
    EXPECT_EQ(FormatIPv4(m_node->m_ethernetPort->GetDefaultAddress()), "2.195.212.229");
}

struct SummaryLook
{
    int style;
    wxSize size;
    wxPoint panel;  // a point of the coloured panel clear of texts
    wxColour colour;
};

TEST_F(PortControls, SummaryPanelColourAndSizePerStyle)
{
    // Styles 1 and 2 share a panel colour at the same probe point and differ only in width. Style
    // 3 is darker, 120 by 50, with its own probe.
    const SummaryLook looks[] = {
        {1, {285, 40}, {125, 34}, wxColour(30, 175, 250)},
        {2, {180, 40}, {125, 34}, wxColour(30, 175, 250)},
        {3, {120, 50}, {72, 25}, wxColour(30, 30, 30)},
    };
    rkCanvasUIControl* summary = m_node->m_summary;
    for (const SummaryLook& look : looks)
    {
        SCOPED_TRACE(look.style);
        m_node->m_uiStyle = look.style;
        summary->m_changed = false;
        summary->m_mouseState = 0;
        EXPECT_EQ(Pixel(PaintControl(summary, {400, 100}), look.panel.x, look.panel.y),
                  Rgb(look.colour));
        EXPECT_EQ(summary->m_size, look.size);
        // Changed turns the panel red, and hovering then turns it blue although m_changed stays
        // set.
        summary->m_changed = true;
        EXPECT_EQ(Pixel(PaintControl(summary, {400, 100}), look.panel.x, look.panel.y),
                  Rgb(Red));
        summary->m_mouseState = 1;
        EXPECT_EQ(Pixel(PaintControl(summary, {400, 100}), look.panel.x, look.panel.y),
                  Rgb(wxColour(0, 0, 255)));
    }
}

TEST_F(PortControls, SummaryInfoStyleUsesTheControlsColour)
{
    rkCanvasUIControl* summary = m_node->m_summary;
    m_node->m_uiStyle = 0;
    // In style 0 the info-style control draws in m_colour and is 20 by 20.
    summary->m_colour = DarkGreyColour();
    EXPECT_GT(CountPixels(PaintControl(summary), Area(0, 0, 21, 21), DarkGreyColour()), 0);
    EXPECT_EQ(summary->m_size, wxSize(20, 20));
    summary->m_changed = true;
    EXPECT_GT(CountPixels(PaintControl(summary), Area(0, 0, 21, 21), Red), 0);
}

TEST_F(PortControls, SummaryOutsideTheStylesDrawsNothing)
{
    // Style 4 draws nothing, but the control still takes a size of 40 by 20.
    m_node->m_uiStyle = 4;
    const wxImage image = PaintControl(m_node->m_summary);
    EXPECT_EQ(CountDrawn(image, wxRect(image.GetSize())), 0);
    EXPECT_EQ(m_node->m_summary->m_size, wxSize(40, 20));
}

TEST_F(PortControls, SummaryNameIsCutTo17Characters)
{
    m_node->m_uiStyle = 2;
    m_node->m_settings.name = "ABCDEFGHIJKLMNOPQ";
    // A 26-letter name paints the same as its first 17 letters, while 16 letters paint
    // differently, so the cut falls exactly after 17 characters.
    const wxImage cut = PaintControl(m_node->m_summary, {400, 100});
    m_node->m_settings.name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    EXPECT_TRUE(SameImage(PaintControl(m_node->m_summary, {400, 100}), cut));
    m_node->m_settings.name = "ABCDEFGHIJKLMNOP";
    EXPECT_FALSE(SameImage(PaintControl(m_node->m_summary, {400, 100}), cut));
}

TEST_F(PortControls, SummaryDisplayLineOnlyForKnownModes)
{
    m_node->m_uiStyle = 2;
    // A 120 by 9 strip starting at (3, 29), where the display line appears.
    const wxRect line = Area(3, 29, 120, 9);
    const wxColour panel(30, 175, 250);
    // Modes 0 and 3 leave every pixel of the strip in the panel colour.
    for (int mode : {0, 3})
    {
        m_node->m_settings.displayMode = mode;
        EXPECT_EQ(CountPixels(PaintControl(m_node->m_summary, {400, 100}), line, panel),
                  line.GetWidth() * line.GetHeight())
            << "mode " << mode;
    }
    // Modes 1, 2 and 5 each draw something in the strip.
    for (int mode : {1, 2, 5})
    {
        m_node->m_settings.displayMode = mode;
        EXPECT_LT(CountPixels(PaintControl(m_node->m_summary, {400, 100}), line, panel),
                  line.GetWidth() * line.GetHeight())
            << "mode " << mode;
    }
}
} // namespace
