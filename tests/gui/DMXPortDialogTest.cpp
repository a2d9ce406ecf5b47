// The DMX port dialog driven as a tree of canvas controls: opened by a press on a port,
// then presses on its segments, keypad and OK, and keys typed into its field. Needs a
// display for text measuring; sends go to capturing sockets.

#include "app/Globals.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasHexKeyboard.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasTextControl.h"
#include "devices/Robin.h"
#include "net/TarnetSocket.h"
#include "ports/DMXPort.h"
#include "ports/DMXPortDialog.h"
#include "support/CanvasProbe.h"
#include "support/CapturedSockets.h"
#include "support/LocalSubnet.h"
#include "support/OffScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// These protocol values do double duty in the tests below: they are the port's protocol setting,
// and they are also passed straight to PressSegment as the protocol segment's index, with Art-Net,
// sACN and Shownet as the items.
constexpr int NONE = DmxPortSettings::PROTOCOL_NONE;
constexpr int ARTNET = DmxPortSettings::PROTOCOL_ARTNET;
constexpr int SACN = DmxPortSettings::PROTOCOL_SACN;
constexpr int SHOWNET = DmxPortSettings::PROTOCOL_SHOWNET;
// This is the ASCII DEL character code, fed through OnChar to check that the universe field
// ignores it.
constexpr int DELETE_KEY = 127;

// Where a control sits in the coordinates of the dialog's parent (the root).
wxPoint RootPosition(const rkCanvasControl* control, const rkCanvasControl* dialog)
{
    // The walk adds each ancestor's offset until it reaches the dialog's parent, so the control
    // must lie inside dialog's subtree. For example, a control at (5,5) in a group at (20,60) in a
    // dialog at (100,120) gives (125,185).
    wxPoint at(0, 0);
    // When dialog is the root, its parent is null, so the sum runs all the way up to absolute root
    // coordinates.
    for (; control != dialog->m_parent; control = control->m_parent)
        at += control->m_position;
    return at;
}

// The fixture is a bare canvas tree with no window: a root holding one Robin on 10.77.0.x. Events
// are routed by hand, and sends land in capturing sockets.
class DMXPortDialogTest : public ::testing::Test
{
protected:
    // The computer on the node's subnet: settings go only to a device in reach.
    const LocalSubnet m_subnet{"10.77.0.1"};
    void SetUp() override
    {
        // The dialog centres itself in this view size, as the position check in the first test
        // shows: (600 − 360) / 2 = 120 down.
        m_root.m_viewSize = wxSize(800, 600);
        // Route only reaches the robin's ports once the robin is a child of the root.
        m_root.AddChild(m_robin);
        m_robin->m_net.ip = 0x0A4D000C;  // 10.77.0.12
        // A port that has not been read opens no dialog, so every port is marked as read here, and
        // tests undo this only on purpose.
        for (rkDMXPort* port : m_robin->m_dmxPorts)
            port->m_read = true;
    }
    // g_autoSend is global state, and several tests set it, so it is put back for whatever runs
    // next.
    void TearDown() override { g_autoSend = m_savedAutoSend; }

    // Presses the port as the panel would and returns the dialog it opened, painted
    // once as the user sees it before touching it.
    rkDMXPortDialog* Open(rkDMXPort* port)
    {
        // The press lands 20 right and 50 down inside the port, a point the test expects to hit
        // the port itself rather than one of its neighbours.
        const wxPoint at = RootPosition(port, &m_root) + wxPoint(20, 50);
        EXPECT_EQ(Route(&m_root, wxEVT_LEFT_DOWN, at.x, at.y), port);
        Route(&m_root, wxEVT_LEFT_UP, at.x, at.y);
        // The cast yields null both when no dialog opened and when some other dialog did, so
        // callers can ASSERT_NE on the result.
        rkDMXPortDialog* dialog = dynamic_cast<rkDMXPortDialog*>(m_root.m_dialog);
        // A refused open skips the paint, so Open returns nullptr without touching a dialog.
        if (dialog)
            PaintOffScreen(dialog->m_size, [&](wxGraphicsContext* gc) { dialog->Paint(gc); });
        return dialog;
    }

    // Only the first port is ever configured here. The default direction 2 is the "Output"
    // segment.
    rkDMXPortDialog* OpenWith(int protocol, int universe, int direction = 2)
    {
        rkDMXPort* port = m_robin->m_dmxPorts[0];
        port->m_settings.protocol = protocol;
        port->m_settings.universe = universe;
        port->m_settings.direction = direction;
        return Open(port);
    }

    // A press and release inside a control of the open dialog, as the panel routes them.
    void Press(rkCanvasControl* control, wxPoint within)
    {
        // Presses go to the open dialog, not the root, with coordinates taken relative to the
        // dialog's parent, which is what RootPosition returns.
        rkCanvasControl* dialog = m_root.m_dialog;
        const wxPoint at = RootPosition(control, dialog) + within;
        EXPECT_EQ(Route(dialog, wxEVT_LEFT_DOWN, at.x, at.y), control);
        Route(dialog, wxEVT_LEFT_UP, at.x, at.y);
    }
    // The point (5,5) sits just inside the control's top-left corner, which clears its border but
    // stays within small controls.
    void Press(rkCanvasControl* control) { Press(control, wxPoint(5, 5)); }

    void PressSegment(rkCanvasSegementedControl* control, int index)
    {
        // SegmentRect is in the control's own coordinates, so the segment's corner plus (5,5)
        // becomes the "within" offset.
        Press(control, control->SegmentRect(index).GetPosition() + wxPoint(5, 5));
    }

    // Each character names the keypad key with that caption.
    void PressKeys(rkDMXPortDialog* dialog, const std::string& keys)
    {
        // Each character is read as one hex digit, so 'F' gives 15 and presses m_keys[15]. A
        // character that is not hex would make std::stoi throw.
        for (char key : keys)
            Press(dialog->m_keypad->m_keys[std::stoi(std::string(1, key), nullptr, 16)]);
    }

    // Focuses the universe field with a press, then types on the keyboard.
    void Type(rkDMXPortDialog* dialog, const std::vector<int>& keys)
    {
        // The press gives the field focus, and only then do characters sent to the root reach it
        // (see the focus test below).
        Press(dialog->m_universeText);
        for (int key : keys)
            m_root.OnChar(key);
    }

    // This is captured when the fixture is constructed, before SetUp or the test can change it.
    const bool m_savedAutoSend = g_autoSend;
    CapturedSockets m_sockets;
    // m_root must be declared before m_robin, because the robin's initializer takes its address.
    rkCanvasControl m_root{nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString};
    // The robin is only parented here; SetUp adds it to the root's children.
    rkRobin* m_robin = new rkRobin(&m_root);
};

std::vector<int> Keys(const std::string& text)
{
    // Each char becomes its character code, ready for OnChar.
    return std::vector<int>(text.begin(), text.end());
}
} // namespace

TEST_F(DMXPortDialogTest, PortOpensItsDialogOnlyOnceTheDeviceReportedIt)
{
    rkDMXPort* port = m_robin->m_dmxPorts[1];
    // An unread port refuses to open, and the root is left with no dialog at all.
    port->m_read = false;
    EXPECT_EQ(Open(port), nullptr);
    EXPECT_EQ(m_root.m_dialog, nullptr);

    port->m_read = true;
    rkDMXPortDialog* dialog = Open(port);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_port, port);
    EXPECT_EQ(dialog->m_parent, &m_root);
    // The robin has no host here, so the dialog reports module slot 0.
    EXPECT_EQ(dialog->m_moduleSlot, 0);
    EXPECT_EQ(dialog->m_position, wxPoint((800 - dialog->m_size.x) / 2, (600 - 360) / 2));
}

TEST_F(DMXPortDialogTest, LayoutFollowsTheDirectionControlsWidth)
{
    rkDMXPortDialog* dialog = OpenWith(SACN, 12);
    ASSERT_NE(dialog, nullptr);
    rkCanvasSegementedControl* direction = dialog->m_directionControl;
    // The width is a 20-unit margin on each side plus three segments. For example, 60-unit
    // segments give 220, the keypad then sits at (220 − 175) / 2 = 22, and the OK button at x = 22
    // lines up with it.
    const int width = 40 + 3 * direction->m_segmentWidth;
    EXPECT_EQ(dialog->m_size, wxSize(width, 360));
    EXPECT_EQ(direction->m_position, wxPoint(20, 30));
    EXPECT_EQ(dialog->m_protocolControl->m_position, wxPoint(20, 60));
    EXPECT_EQ(dialog->m_keypad->m_position, wxPoint((width - 175) / 2, 120));
    EXPECT_EQ(dialog->m_universeText->m_position, wxPoint((width - 175) / 2, 90));
    EXPECT_EQ(dialog->m_universeText->m_size, wxSize(175, 20));
    EXPECT_EQ(dialog->m_okButton->m_position, wxPoint(22, 310));
    EXPECT_EQ(dialog->m_okButton->m_label, "OK");
    EXPECT_EQ(direction->m_items, Strings({"Disabled", "Input", "Output"}));
    EXPECT_EQ(dialog->m_protocolControl->m_items, Strings({"Art-Net", "sACN", "Shownet"}));
}

TEST_F(DMXPortDialogTest, OpensShowingThePortsSettings)
{
    struct Case
    {
        const char* name;
        int direction;
        int protocol;
        int universe;
        const char* text;
    };
    // Art-Net shows the universe as high nibble, dash, low nibble, so 0x1F reads "1-F" and 5 reads
    // "0-5". The other protocols show plain decimal, and NONE shows the raw -1 with no segment
    // selected.
    const Case cases[] = {
        {"Art-Net shows both nibbles", 2, ARTNET, 0x1F, "1-F"},
        {"Art-Net below 16 too", 1, ARTNET, 5, "0-5"},
        {"sACN", 1, SACN, 12, "12"},
        {"ShowNet in its own numbering", 2, SHOWNET, 9, "9"},
        {"no protocol selects no segment", 0, NONE, -1, "-1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rkDMXPortDialog* dialog = OpenWith(c.protocol, c.universe, c.direction);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->m_directionControl->m_selection, c.direction);
        EXPECT_EQ(dialog->m_protocolControl->m_selection, c.protocol);
        EXPECT_EQ(dialog->m_universeText->m_text, c.text);
    }
}

TEST_F(DMXPortDialogTest, TitleNamesThePortAndTheModuleSlot)
{
    struct Case
    {
        const char* name;
        int portIndex;
        bool module;
        const char* title;
    };
    // With a host, the high nibble of the index picks the letter (1 gives A, 2 gives B) and the
    // low nibble plus one gives the number, so 0x12 becomes "A-3". The case 0x1F shows "A-0".
    // Without a host, the port is simply index plus one.
    const Case cases[] = {
        {"first port of a node", 0, false, "Set Universe for Port 1"},
        {"third port of a node", 2, false, "Set Universe for Port 3"},
        {"module in the first slot", 0x12, true, "Set Universe for Port A-3"},
        {"module in the second slot", 0x20, true, "Set Universe for Port B-1"},
        {"last port of a module", 0x1F, true, "Set Universe for Port A-0"},
    };
    // This second robin serves only as a host; pointing m_host at it makes the fixture's robin
    // count as a module.
    rkRobin* host = new rkRobin(&m_root);
    m_root.AddChild(host);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rkDMXPort* port = m_robin->m_dmxPorts[0];
        port->m_portIndex = c.portIndex;
        m_robin->m_host = c.module ? host : nullptr;
        rkDMXPortDialog* dialog = Open(port);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Title(), c.title);
    }
    // The host is cleared so that the fixture's robin is a plain node again by the end of the
    // test.
    m_robin->m_host = nullptr;
}

TEST_F(DMXPortDialogTest, KeypadEntries)
{
    struct Case
    {
        const char* name;
        int protocol;
        int universe;  // before the dialog opens
        const char* keys;
        const char* text;
        int entered;
    };
    // The first key after opening replaces the old number. For sACN, "639995" reaches 63999 and
    // then the 5 would give 639995, so the entry restarts at "5". For "05", the refused 0 consumes
    // the fresh start, so the 5 appends to 7. With no protocol, the first key empties the field
    // and the universe becomes 0.
    const Case cases[] = {
        {"sACN: the first key discards the old number", SACN, 7, "12", "12", 12},
        {"sACN: a fifth digit past 63999 restarting at 0 is refused", SACN, 7, "64000", "6400",
         6400},
        {"sACN: the highest universe", SACN, 7, "63999", "63999", 63999},
        {"sACN: past the highest the digit starts anew", SACN, 7, "639995", "5", 5},
        {"sACN: a first 0 is refused and the old entry comes back", SACN, 7, "0", "7", 7},
        {"sACN: the refused first key used up the fresh start", SACN, 7, "05", "75", 75},
        {"sACN: letters are refused", SACN, 7, "1A", "1", 1},
        {"ShowNet: digits build the number", SHOWNET, 5, "12", "12", 12},
        {"ShowNet: past 127 the digit starts anew", SHOWNET, 5, "128", "8", 8},
        {"ShowNet: a first 0 is refused and the old entry comes back", SHOWNET, 5, "0", "5", 5},
        {"ShowNet: a first letter is refused", SHOWNET, 5, "A", "5", 5},
        {"Art-Net: two keys give both nibbles", ARTNET, 5, "1F", "1-F", 0x1F},
        {"Art-Net: a third key starts a new entry", ARTNET, 5, "1F3", "3", 3},
        {"Art-Net: one key", ARTNET, 0x1F, "B", "B", 0xB},
        {"no protocol: the first key empties, the rest do nothing", NONE, -1, "12", "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rkDMXPortDialog* dialog = OpenWith(c.protocol, c.universe);
        ASSERT_NE(dialog, nullptr);
        PressKeys(dialog, c.keys);
        EXPECT_EQ(dialog->m_universeText->m_text, c.text);
        EXPECT_EQ(m_robin->m_dmxPorts[0]->m_settings.universe, c.entered);
        EXPECT_EQ(m_robin->m_dmxPorts[0]->m_settings.protocol, c.protocol);
    }
}

TEST_F(DMXPortDialogTest, TypedKeysExtendTheShownNumber)
{
    struct Case
    {
        const char* name;
        int protocol;
        int universe;
        std::vector<int> keys;
        const char* text;
        int entered;
    };
    // Typed keys append to the number already shown. For example, 7000 followed by '1' would give
    // 70001, which is past 63999, so the entry restarts at "1" and becomes "123". Art-Net accepts
    // only 0–9 and upper-case A–F, and ':' and '@' fall between those ranges in ASCII.
    const Case cases[] = {
        {"sACN: no fresh start", SACN, 7, Keys("12"), "712", 712},
        {"sACN: too big starts anew", SACN, 7000, Keys("123"), "123", 123},
        {"sACN: letters, punctuation and delete change nothing", SACN, 7,
         {'a', ':', ' ', DELETE_KEY}, "7", 7},
        {"ShowNet: past 127 the digit starts anew", SHOWNET, 12, Keys("8"), "8", 8},
        {"Art-Net: a full entry is replaced", ARTNET, 5, Keys("1F"), "1-F", 0x1F},
        {"Art-Net: lower case is refused", ARTNET, 5, Keys("f"), "0-5", 5},
        {"Art-Net: the characters between 9 and A are refused", ARTNET, 5, Keys(":@"), "0-5", 5},
        {"no protocol: nothing changes", NONE, -1, Keys("5"), "-1", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rkDMXPortDialog* dialog = OpenWith(c.protocol, c.universe);
        ASSERT_NE(dialog, nullptr);
        Type(dialog, c.keys);
        EXPECT_EQ(dialog->m_universeText->m_text, c.text);
        EXPECT_EQ(m_robin->m_dmxPorts[0]->m_settings.universe, c.entered);
    }
}

TEST_F(DMXPortDialogTest, KeysReachTheUniverseOnlyThroughTheFocusedField)
{
    rkDMXPortDialog* dialog = OpenWith(SACN, 7);
    ASSERT_NE(dialog, nullptr);
    m_root.OnChar('1');
    // Without focus, FilterChar answers -1 and nothing changes. Once the field has focus, the same
    // call answers 0 and the digit is appended.
    EXPECT_EQ(dialog->FilterChar('1'), -1);
    EXPECT_EQ(dialog->m_universeText->m_text, "7");
    EXPECT_EQ(m_robin->m_dmxPorts[0]->m_settings.universe, 7);

    Press(dialog->m_universeText);
    EXPECT_EQ(dialog->FilterChar('1'), 0);
    EXPECT_EQ(dialog->m_universeText->m_text, "71");
}

TEST_F(DMXPortDialogTest, ProtocolChoiceBringsTheUniverseIntoRange)
{
    struct Case
    {
        const char* name;
        int protocol;
        int universe;
        int chosen;
        const char* text;
        int inRange;
    };
    // Picking a protocol clamps the universe into that protocol's range. sACN 300 is too big for
    // Art-Net and becomes 0, while 0x1F fits ShowNet as 31. Pressing the segment already selected
    // keeps even a value that was read back out of range, such as 64500.
    const Case cases[] = {
        {"sACN 300 to Art-Net", SACN, 300, ARTNET, "0", 0},
        {"Art-Net 0x1F to ShowNet keeps the number", ARTNET, 0x1F, SHOWNET, "31", 31},
        {"Art-Net 0 to sACN", ARTNET, 0, SACN, "1", 1},
        {"sACN 200 to ShowNet", SACN, 200, SHOWNET, "1", 1},
        {"ShowNet 127 stays", SHOWNET, 127, SHOWNET, "127", 127},
        {"ShowNet 5 to Art-Net shows one digit", SHOWNET, 5, ARTNET, "5", 5},
        {"Art-Net 0x20 again shows both nibbles", ARTNET, 0x20, ARTNET, "2-0", 0x20},
        {"sACN read as 64500 pressed again stays", SACN, 64500, SACN, "64500", 64500},
        {"63999 into sACN stays", ARTNET, 63999, SACN, "63999", 63999},
        {"no protocol to Art-Net", NONE, -1, ARTNET, "0", 0},
        {"no protocol to sACN", NONE, -1, SACN, "1", 1},
        {"no protocol to ShowNet", NONE, -1, SHOWNET, "1", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rkDMXPortDialog* dialog = OpenWith(c.protocol, c.universe);
        ASSERT_NE(dialog, nullptr);
        PressSegment(dialog->m_protocolControl, c.chosen);
        EXPECT_EQ(m_robin->m_dmxPorts[0]->m_settings.protocol, c.chosen);
        EXPECT_EQ(m_robin->m_dmxPorts[0]->m_settings.universe, c.inRange);
        EXPECT_EQ(dialog->m_universeText->m_text, c.text);
    }
}

// What the port shows and the universe code it goes out with after OK: never ShowNet 0,
// which the code turns into no protocol at all.
TEST_F(DMXPortDialogTest, ShowNetEntryStaysWithinOneTo127AndAValidUniverseIsKept)
{
    // This is only a marker meaning "press no segment". It is compared against c.pressed and never
    // passed on as a protocol.
    constexpr int NO_PRESS = -2;
    struct Case
    {
        const char* name;
        int protocol;
        int universe;
        int pressed;  // protocol segment pressed before the keys
        const char* keys;
        const char* shown;
        uint16_t code;
    };
    // In every ShowNet case, the code is 0x0100 plus the universe less one, and the shown number
    // is the universe plus one. For "07", the refused 0 consumes the fresh start, the entry
    // becomes 57, and the result is "N 58" with code 0x0138.
    const Case cases[] = {
        {"a first 0 is refused", SHOWNET, 5, NO_PRESS, "0", "N 6", 0x0104},
        {"a first 0 then a digit", SHOWNET, 5, NO_PRESS, "07", "N 58", 0x0138},
        {"a digit past 127 starts anew", SHOWNET, 5, NO_PRESS, "128", "N 9", 0x0107},
        {"a 0 past 127 is refused", SHOWNET, 5, NO_PRESS, "130", "N 14", 0x010C},
        {"the highest entry", SHOWNET, 5, NO_PRESS, "127", "N 128", 0x017E},
        {"Art-Net 0 switched to ShowNet", ARTNET, 0, SHOWNET, "", "N 2", 0x0100},
        {"ShowNet 200 read and pressed again", SHOWNET, 200, SHOWNET, "", "N 201", 0x01C7},
        {"ShowNet 256 read and pressed again", SHOWNET, 256, SHOWNET, "", "N 257", 0x01FF},
        {"sACN 64000 read and pressed again", SACN, 64000, SACN, "", "S 64000", 0xFD00},
        {"sACN 0 read and pressed again", SACN, 0, SACN, "", "S 1", 0x0301},
        {"sACN 200 switched to ShowNet", SACN, 200, SHOWNET, "", "N 2", 0x0100},
    };
    // With auto send on, OK sends the port at once, so each case can inspect exactly one datagram.
    g_autoSend = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sends from the previous case are cleared, so the size check below sees only this case's
        // OK.
        m_sockets.Clear();
        rkDMXPortDialog* dialog = OpenWith(c.protocol, c.universe);
        ASSERT_NE(dialog, nullptr);
        if (c.pressed != NO_PRESS)
            PressSegment(dialog->m_protocolControl, c.pressed);
        PressKeys(dialog, c.keys);
        Press(dialog->m_okButton);
        EXPECT_EQ(m_robin->m_dmxPorts[0]->GetUniverseText(), c.shown);
        ASSERT_EQ(m_sockets.tarnet.sent.size(), 1u);
        const Bytes& sent = m_sockets.tarnet.sent[0].bytes;
        ASSERT_GE(sent.size(), 14u);
        // Bytes 12 and 13 hold the universe code, high byte first.
        EXPECT_EQ(sent[12] << 8 | sent[13], c.code);
    }
}

TEST_F(DMXPortDialogTest, DirectionSegmentsWriteThePort)
{
    rkDMXPort* port = m_robin->m_dmxPorts[0];
    rkDMXPortDialog* dialog = OpenWith(ARTNET, 1, DmxPortSettings::DIRECTION_DISABLED);
    ASSERT_NE(dialog, nullptr);
    // Each segment press writes the port's direction straight away, while sending is left to OK.
    for (int direction : {2, 1, 0})
    {
        SCOPED_TRACE(direction);
        PressSegment(dialog->m_directionControl, direction);
        EXPECT_EQ(port->m_settings.direction, direction);
    }
    EXPECT_FALSE(port->m_changed) << "only OK marks the port";
}

TEST_F(DMXPortDialogTest, InputOnlyPortOffersNoOutput)
{
    rkDMXPort* port = m_robin->m_dmxPorts[0];
    rkDMXPortDialog* normal = OpenWith(SACN, 1, DmxPortSettings::DIRECTION_INPUT);
    ASSERT_NE(normal, nullptr);
    const wxSize normalSize = normal->m_size;

    port->m_inputOnly = true;
    rkDMXPortDialog* dialog = Open(port);
    ASSERT_NE(dialog, nullptr);
    rkCanvasSegementedControl* direction = dialog->m_directionControl;
    EXPECT_EQ(direction->m_items, Strings({"Disabled", "Input"}));
    // The dialog keeps the width it would have with three segments, so an input-only port lays out
    // exactly like a normal one.
    EXPECT_EQ(dialog->m_size, normalSize) << "measured with all three segments";

    // Where Output would be, the last segment offered answers.
    PressSegment(direction, 2);
    // Pressing where Output would sit lands in the last offered segment, so the direction becomes
    // Input rather than Output.
    EXPECT_EQ(port->m_settings.direction, DmxPortSettings::DIRECTION_INPUT);
    PressSegment(direction, 0);
    EXPECT_EQ(port->m_settings.direction, DmxPortSettings::DIRECTION_DISABLED);
}

TEST_F(DMXPortDialogTest, OkSendsThePortAndClosesTheDialog)
{
    g_autoSend = true;
    rkDMXPort* port = m_robin->m_dmxPorts[1];
    // These options are set to a recognisable value so the datagram can be checked to carry them
    // back unchanged in its last four bytes.
    port->m_settings.options = 0x01020304;
    rkDMXPortDialog* dialog = Open(port);
    ASSERT_NE(dialog, nullptr);
    PressSegment(dialog->m_directionControl, 1);
    PressSegment(dialog->m_protocolControl, 1);
    PressKeys(dialog, "123");
    // Focusing the field before OK lets the test check that closing the dialog also clears
    // m_focus.
    Press(dialog->m_universeText);
    EXPECT_TRUE(m_sockets.tarnet.sent.empty()) << "nothing goes out before OK";

    // OK also prints a log of what it programs, and that output is captured here and checked
    // below.
    testing::internal::CaptureStdout();
    Press(dialog->m_okButton);
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(m_root.m_dialog, nullptr);
    EXPECT_EQ(m_root.m_focus, nullptr);
    EXPECT_EQ(printed, "Program Port 1\nFill Input\n");
    ASSERT_EQ(m_sockets.tarnet.sent.size(), 1u);
    EXPECT_EQ(m_sockets.tarnet.sent[0].host, "10.77.0.12");
    EXPECT_BYTES(m_sockets.tarnet.sent[0].bytes,
                 (Bytes{0x00, 0x36, 0x93, 0x16,  // magic
                        0x00, 0x01,              // version
                        0x00, 0x30,              // opcode SetDmxPort
                        0x01,                    // port number: the second port
                        0x01,                    // direction input
                        0x01,                    // enabled
                        0x01,                    // input form
                        0x03, 0x7B,              // universe code: sACN 123
                        0x64,                    // fixed byte of the input form
                        0x00, 0x00, 0x00,        // unused
                        0x01, 0x02, 0x03, 0x04}));  // options, echoed
    // Sending at once leaves the port unmarked; compare the auto-send-off test, where the change
    // stays held.
    EXPECT_FALSE(port->m_changed);
    EXPECT_EQ(port->GetUniverseText(), "S 123");
}

TEST_F(DMXPortDialogTest, OkHoldsTheChangeWhileAutoSendIsOff)
{
    g_autoSend = false;
    rkDMXPortDialog* dialog = OpenWith(ARTNET, 1, DmxPortSettings::DIRECTION_DISABLED);
    ASSERT_NE(dialog, nullptr);
    PressSegment(dialog->m_directionControl, 2);
    Press(dialog->m_okButton);
    EXPECT_EQ(m_root.m_dialog, nullptr);
    EXPECT_TRUE(m_sockets.tarnet.sent.empty());
    // With auto send off, OK marks the port as changed and flags the node as having pending
    // changes, so a later "Update" can send them.
    EXPECT_TRUE(m_robin->m_dmxPorts[0]->m_changed);
    EXPECT_TRUE(m_robin->m_pendingChanges);
}

TEST_F(DMXPortDialogTest, DeletingThePortsNodeClosesTheDialog)
{
    rkDMXPortDialog* dialog = OpenWith(SACN, 1);
    ASSERT_NE(dialog, nullptr);
    Press(dialog->m_universeText);
    // The node is taken out of the root's children first and then destroyed. The dialog and the
    // focus on its field must both go with it.
    m_root.m_children->DeleteObject(m_robin);
    delete m_robin;
    EXPECT_EQ(m_root.m_dialog, nullptr);
    EXPECT_EQ(m_root.m_focus, nullptr);
}
