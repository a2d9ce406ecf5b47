// End to end: a user edits a DMX port of a simulated device with the mouse and the
// keyboard in the real main window, and the device takes exactly the new settings.

#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/Colours.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasHexKeyboard.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasTextControl.h"
#include "common/IPv4.h"
#include "devices/BaseNode.h"
#include "ports/DMXPort.h"
#include "ports/DMXPortDialog.h"
#include "support/DeviceSimulator.h"
#include "support/EventLoop.h"
#include "support/LabRack.h"
#include "support/LabFrame.h"
#include "support/OffScreen.h"
#include "support/RackNodes.h"
#include "support/UserActions.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

namespace
{
// Must match the ip= field of every simulator spec below: Robin() finds the node by comparing this
// parsed address, and the first test compares the request's device against it.
constexpr const char* ROBIN_ADDRESS = "10.77.0.12";
// Typing "123" on sACN gives code 0x0300 + 123 = 0x037B, sent as the two bytes 0x03 and 0x7B at
// offsets 12 and 13 of SetDmxPort.
constexpr uint8_t SACN_123_HIGH = 0x03;  // sACN codes start at 0x0300
constexpr uint8_t SACN_123_LOW = 0x7B;   // 123

// Each test gets a fresh LabFrame holding the real main window, and starts its own DeviceSimulator
// because each needs a different rack.
class DMXPortEditing : public ::testing::Test
{
protected:
    // A failed ASSERT here stops the test before any helper uses rack, which stays null until this
    // line.
    void SetUp() override
    {
        ASSERT_TRUE(lab.ok());
        rack = lab.frame->GetRackPanel();
    }

    // Returns nullptr until the device has been discovered, so tests first wait on ReadBack() or
    // check the result before use.
    rkBaseNode* Robin()
    {
        for (rkBaseNode* node : RackNodes(rack))
            if (node->m_net.ip == ParseIPv4(ROBIN_ADDRESS))
                return node;
        return nullptr;
    }

    // Counts as read back only when the node exists, its query sequence has gone back to idle and
    // its link is alive. It is the wait condition both after the simulator starts and after
    // ReadBackShows forces a new query.
    bool ReadBack()
    {
        rkBaseNode* robin = Robin();
        return robin && robin->m_queryStep == QUERY_IDLE && robin->m_linkState == LINK_ALIVE;
    }

    // Scrolls the rack so the whole port is on screen.
    void ScrollTo(const rkDMXPort* port)
    {
        // The port's position is relative to its parent node, so the node's y is added to get the
        // port's top in rack units.
        const int top = port->m_parent->m_position.y + port->m_position.y;
        // Client height in pixels divided by the zoom gives the visible height in rack units; for
        // example, 600 px at scale 1.5 shows 400 units.
        const int visible = int(rack->GetClientSize().y / rack->m_scale);
        const int scroll = rack->GetScrollPos(wxVERTICAL);
        // Scrolls only when the port's top or bottom lies outside the visible band, and then
        // brings the port's top to the top of the window.
        if (top < scroll || top + port->m_size.y > scroll + visible)
            rack->Scroll(0, int(top * rack->m_scale));
        // Lets the scroll and repaint events run, so the click that follows lands on the port's
        // new screen position.
        RunLoopFor(50);
    }

    // Returns nullptr when the click opened no dialog, or opened one of another type, because
    // dynamic_cast fails.
    rkDMXPortDialog* ClickPort(rkDMXPort* port)
    {
        ScrollTo(port);
        user.Click(rack, port);
        return dynamic_cast<rkDMXPortDialog*>(rack->m_root->m_dialog);
    }

    void ClickSegment(rkCanvasSegementedControl* control, int index)
    {
        user.ClickSegment(rack, control, index);
    }

    // Each character becomes a key index by subtracting '0', so only the digits '0' to '9' are
    // valid. For example, "123" clicks keys 1, 2 and 3 in turn.
    void ClickKeys(rkDMXPortDialog* dialog, const char* keys)
    {
        for (const char* key = keys; *key; ++key)
            user.Click(rack, dialog->m_keypad->m_keys[*key - '0']);
    }

    // The program forgets what it holds; only a read-back can bring it back.
    bool ReadBackShows(rkDMXPort* port, int direction, const wxString& universe)
    {
        // Until the send has settled, a status shows the port as the user left it.
        if (!RunLoopUntil([&] { return !port->m_settling.Settling(); }, 5000))
            return false;
        // Resets the local copy to disabled with code 0, so that matching values afterwards can
        // only come from the device's reply.
        port->m_settings.direction = DmxPortSettings::DIRECTION_DISABLED;
        port->SetFromUniverseCode(0);
        // Starts a fresh query. The wait below passes only when that query has finished and both
        // the direction and the universe text match.
        Robin()->StartQuery();
        return RunLoopUntil(
            [&] {
                return ReadBack() && port->m_settings.direction == direction &&
                       port->GetUniverseText() == universe;
            },
            5000);
    }


    // Declared first so it is built before the members below; rack points into its frame.
    LabFrame lab;
    rkRackPanel* rack = nullptr;
    // Drives the mouse and keyboard on the rack window, as a user would.
    UserActions user;
};

// A point inside a segment's fill, clear of its caption.
wxPoint SegmentFillPoint(const rkDMXPortDialog* dialog, const rkCanvasSegementedControl* control,
                         int index)
{
    // Adds the rack-relative dialog position, the dialog-relative control position and the
    // control-relative segment origin. The (3, 3) step moves past the border. For example, a
    // dialog at (100,50), a control at (10,40) and a segment at (60,0) give (173,93).
    return dialog->m_position + control->m_position + control->SegmentRect(index).GetPosition() +
           wxPoint(3, 3);
}
} // namespace

TEST_F(DMXPortEditing, OutputOnSacnTypedOnTheKeypadReachesTheDevice)
{
    DeviceSimulator devices(lab.m_peer,
                            "model=robin ip=10.77.0.12 devid=0x0C12 dmx1=out:artnet:0x01 dmx2=off\n");
    ASSERT_TRUE(devices.ok());
    ASSERT_TRUE(RunLoopUntil([&] { return ReadBack(); }, 8000));
    // m_dmxPorts is zero-based, so index 1 is the spec's dmx2, which starts switched off.
    rkDMXPort* port = Robin()->m_dmxPorts[1];

    rkDMXPortDialog* dialog = ClickPort(port);
    ASSERT_NE(dialog, nullptr);
    // The title numbers ports from 1, while the array index is 1.
    EXPECT_EQ(dialog->Title(), "Set Universe for Port 2");
    // Direction segment 2 and protocol segment 1 are the choices the pixel checks below name
    // Output and sACN.
    ClickSegment(dialog->m_directionControl, 2);
    ClickSegment(dialog->m_protocolControl, 1);
    ClickKeys(dialog, "123");
    EXPECT_EQ(dialog->m_universeText->m_text, "123");

    // Paints the rack off screen and samples it. A selected segment is filled light grey and an
    // unselected one black; the image is saved for later inspection.
    const wxImage screen = PaintRackWindow(rack);
    SaveBesideTests(screen, "dialog-dmx.png");
    EXPECT_EQ(PixelAt(screen, SegmentFillPoint(dialog, dialog->m_directionControl, 2)),
              Rgb(LightGreyColour()))
        << "Output is shown selected";
    EXPECT_EQ(PixelAt(screen, SegmentFillPoint(dialog, dialog->m_directionControl, 0)),
              Rgb(*wxBLACK));
    EXPECT_EQ(PixelAt(screen, SegmentFillPoint(dialog, dialog->m_protocolControl, 1)),
              Rgb(LightGreyColour()))
        << "sACN is shown selected";
    // Editing the dialog alone must send nothing; only OK sends the settings.
    EXPECT_TRUE(devices.Received("SetDmxPort").empty()) << "nothing goes out before OK";

    user.Click(rack, dialog->m_okButton);
    // OK closes the dialog as well as sending.
    EXPECT_EQ(rack->m_root->m_dialog, nullptr);
    ASSERT_TRUE(RunLoopUntil([&] { return !devices.Received("SetDmxPort").empty(); }, 3000));
    const std::vector<SimulatedRequest> sets = devices.Received("SetDmxPort");
    // Exactly one request: a second SetDmxPort would mean OK sent the settings twice.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].device, ROBIN_ADDRESS);
    // The output form is 14 header and setting bytes, zeros up to offset 160, then 4 option bytes,
    // which is 164 bytes in all.
    Bytes expected = {0x00, 0x36, 0x93, 0x16,           // magic
                      0x00, 0x01,                       // version
                      0x00, 0x30,                       // opcode SetDmxPort
                      0x01,                             // port number: the second port
                      0x02,                             // direction output
                      0x01,                             // enabled
                      0x02,                             // output form
                      SACN_123_HIGH, SACN_123_LOW};     // universe code
    expected.resize(160, 0x00);                         // unused up to the options
    expected.insert(expected.end(), {0, 0, 0, 0});      // options: none reported when off
    EXPECT_BYTES(sets[0].bytes, expected);

    // "S" with the number is how the universe text shows an sACN universe, here 123.
    EXPECT_TRUE(ReadBackShows(port, DmxPortSettings::DIRECTION_OUTPUT, "S 123"))
        << "read back as " << port->m_settings.direction << " " << port->GetUniverseText();
}

TEST_F(DMXPortEditing, InputOnSacnTypedOnTheKeyboardReachesTheDevice)
{
    DeviceSimulator devices(
        lab.m_peer, "model=robin ip=10.77.0.12 devid=0x0C12 dmx3=out:sacn:7000:0x0A0B0C0D\n");
    ASSERT_TRUE(devices.ok());
    ASSERT_TRUE(RunLoopUntil([&] { return ReadBack(); }, 8000));
    // Index 2 is the spec's dmx3.
    rkDMXPort* port = Robin()->m_dmxPorts[2];

    rkDMXPortDialog* dialog = ClickPort(port);
    ASSERT_NE(dialog, nullptr);
    // The dialog opens with the universe the device reported.
    EXPECT_EQ(dialog->m_universeText->m_text, "7000");
    ClickSegment(dialog->m_directionControl, 1);
    ClickSegment(dialog->m_protocolControl, 1);
    // Clicking the text field gives it keyboard focus, so typed keys reach it instead of the
    // keypad.
    user.Click(rack, dialog->m_universeText);
    // 70001 is past the last sACN universe, so the typed number starts afresh.
    user.Type("123");
    EXPECT_EQ(dialog->m_universeText->m_text, "123");
    user.Click(rack, dialog->m_okButton);

    ASSERT_TRUE(RunLoopUntil([&] { return !devices.Received("SetDmxPort").empty(); }, 3000));
    const std::vector<SimulatedRequest> sets = devices.Received("SetDmxPort");
    ASSERT_EQ(sets.size(), 1u);
    // The input form is shorter than the output form: 14 bytes, a fixed byte, 3 unused bytes and
    // the 4 option bytes, which is 22 bytes.
    EXPECT_BYTES(sets[0].bytes,
                 (Bytes{0x00, 0x36, 0x93, 0x16,        // magic
                        0x00, 0x01,                    // version
                        0x00, 0x30,                    // opcode SetDmxPort
                        0x02,                          // port number: the third port
                        0x01,                          // direction input
                        0x01,                          // enabled
                        0x01,                          // input form
                        SACN_123_HIGH, SACN_123_LOW,   // universe code
                        0x64,                          // fixed byte of the input form
                        0x00, 0x00, 0x00,              // unused
                        0x0A, 0x0B, 0x0C, 0x0D}));     // options as the device reported them

    EXPECT_TRUE(ReadBackShows(port, DmxPortSettings::DIRECTION_INPUT, "S 123"))
        << "read back as " << port->m_settings.direction << " " << port->GetUniverseText();
}

TEST_F(DMXPortEditing, ADisabledPortSwitchedOnSendsTheUniverseTheDeviceKeptForIt)
{
    // The port is off, yet the device kept sACN 123 for it. That kept universe must come back when
    // only the direction is changed.
    DeviceSimulator devices(lab.m_peer, "model=robin ip=10.77.0.12 devid=0x0C12 dmx2=off:sacn:123\n");
    ASSERT_TRUE(devices.ok());
    ASSERT_TRUE(RunLoopUntil([&] { return ReadBack(); }, 8000));
    rkDMXPort* port = Robin()->m_dmxPorts[1];

    rkDMXPortDialog* dialog = ClickPort(port);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_universeText->m_text, "123");
    ClickSegment(dialog->m_directionControl, 2);
    user.Click(rack, dialog->m_okButton);

    ASSERT_TRUE(RunLoopUntil([&] { return !devices.Received("SetDmxPort").empty(); }, 3000));
    const Bytes sent = devices.Received("SetDmxPort").at(0).bytes;
    // Checks the size first so that the slice of bytes 8 to 13 stays inside the request.
    ASSERT_GE(sent.size(), 14u);
    EXPECT_BYTES(Bytes(sent.begin() + 8, sent.begin() + 14),
                 (Bytes{0x01,                          // port number: the second port
                        0x02,                          // direction output
                        0x01,                          // enabled
                        0x02,                          // output form
                        SACN_123_HIGH, SACN_123_LOW}));  // the universe the device kept
}

TEST_F(DMXPortEditing, PortNotReadYetOpensNothing)
{
    DeviceSimulator devices(lab.m_peer,
                            "model=robin ip=10.77.0.12 devid=0x0C12 ignore=GetDmxPortStatus\n");
    ASSERT_TRUE(devices.ok());
    // Waits on node status only; waiting on ReadBack() would never end, because the port queries
    // stay unanswered.
    ASSERT_TRUE(RunLoopUntil([&] { return Robin() && Robin()->m_statusRead; }, 8000));
    rkDMXPort* port = Robin()->m_dmxPorts[0];
    ASSERT_FALSE(port->m_read);

    EXPECT_EQ(ClickPort(port), nullptr);
    // A nonzero mouse state shows the click reached the port, so the missing dialog comes from the
    // unread port rather than a missed click.
    EXPECT_NE(port->m_mouseState, 0) << "the click did not land on the port";
    EXPECT_EQ(rack->m_root->m_dialog, nullptr);
    EXPECT_TRUE(devices.Received("SetDmxPort").empty());
}
