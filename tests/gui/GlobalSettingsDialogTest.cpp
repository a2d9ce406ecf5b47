// The node settings dialog driven as a user would, without a network: its layout for
// each look, the name limit, the display time-out and lock choices, and what OK sends.

#include "app/Globals.h"
#include "common/Colours.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasSwitch.h"
#include "common/Controls/CanvasTextControl.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "ports/GlobalSettingsDialog.h"
#include "support/CanvasProbe.h"
#include "support/CapturedSockets.h"
#include "support/LocalSubnet.h"
#include "support/NodeSettingsBytes.h"
#include "support/OffScreen.h"

#include <gtest/gtest.h>
#include <wx/graphics.h>

#include <algorithm>

namespace
{
constexpr uint32_t kNodeAddress = 0x0A4D000C;  // 10.77.0.12
const wxSize kView(800, 600);

// Each test builds a root canvas that holds one node whose status is already marked read, so a
// press on its summary opens the dialog. Tests change g_autoSend, and the destructor puts it back.
class NodeSettingsDialog : public ::testing::Test
{
protected:
    // The computer on the node's subnet: settings go only to a device in reach.
    const LocalSubnet m_subnet{"10.77.0.1"};
    NodeSettingsDialog()
    {
        m_root.m_viewSize = kView;
        m_root.AddChild(m_node);
        m_node->m_net.ip = kNodeAddress;
        m_node->m_settings.name = "FOH Robin";
        m_node->m_statusRead = true;
        // The two extra settings are given distinct values so the bytes OK sends can be matched
        // against SetNodeSettingsBytes with 0xA1 and 0xB2. The status reply in AnswerTheRead
        // repeats them at bytes 94 and 95.
        m_node->m_extraSetting1 = 0xA1;
        m_node->m_extraSetting2 = 0xB2;
    }
    // m_savedAutoSend is read when the fixture is built, before any test body sets g_autoSend, so
    // this restores the value each test started with.
    ~NodeSettingsDialog() override { g_autoSend = m_savedAutoSend; }

    // A press on the summary, as the rack routes it.
    rkGlobalSettingsDialog* Open(int style)
    {
        // The look is set before the press because the dialog's rows depend on it, as
        // LayoutFollowsTheNodesLook checks.
        m_node->m_uiStyle = style;
        m_node->m_summary->NotifyParents(wxPoint(5, 5));
        // The cast yields null when no dialog opened or another kind did, so each caller asserts
        // on the result.
        return dynamic_cast<rkGlobalSettingsDialog*>(m_root.m_dialog);
    }

    // A press at a point of a dialog control, in the control's own coordinates; the
    // panel hands the dialog the press in client pixels.
    void Press(rkCanvasControl* control, wxPoint within = wxPoint(3, 3))
    {
        rkCanvasControl* dialog = m_root.m_dialog;
        ASSERT_NE(dialog, nullptr);
        // Control positions are relative to the dialog, so the dialog's position is added. For
        // example, a dialog at (100, 200) and OK at (20, 120) give a press at (123, 323).
        const wxPoint at = dialog->m_position + control->m_position + within;
        // A down and an up at the same point make a click.
        Route(dialog, wxEVT_LEFT_DOWN, at.x, at.y);
        Route(dialog, wxEVT_LEFT_UP, at.x, at.y);
    }

    void PressSegment(rkGlobalSettingsDialog* dialog, int segment)
    {
        rkCanvasSegementedControl* display = dialog->m_displayControl;
        // This presses the middle of the chosen segment. With a segment width of 70, segment 2 is
        // pressed at x 175 in the control.
        Press(display, wxPoint(segment * display->m_segmentWidth + display->m_segmentWidth / 2, 5));
    }

    void Type(const wxString& text)
    {
        // Every character goes through the root as a key press would, so the focus decides whether
        // any control receives it.
        for (wxUniChar character : text)
            m_root.OnChar(int(character.GetValue()));
    }

    // The device answers the read an OK's settings wait for: its poll reply names it
    // as the node shows, its status tells lock and display time-out.
    void AnswerTheRead(uint8_t lock, uint8_t display)
    {
        // The node takes its own name bytes as the reported name, so the reply names the device
        // exactly as the node shows it.
        m_node->TakeReportedName(m_node->m_deviceNameBytes);
        // The status starts as 96 zero bytes with the header copied to its front. Bytes 34 and 35
        // are the same offsets that the sent settings are checked at for lock and display.
        Bytes status(96, 0);
        const Bytes header = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x80, 0x21};  // NodeStatus
        std::copy(header.begin(), header.end(), status.begin());
        status[34] = lock;
        status[35] = display;
        status[94] = 0xA1;
        status[95] = 0xB2;
        // The reply is fed in as a received message. OK's settings wait for this read, so tests
        // call this after OK and before reading what was sent.
        m_node->OnTarnetMessage(status.data(), static_cast<int>(status.size()));
    }
    // The SetNodeSettings datagrams sent.
    std::vector<Bytes> SentNodeSettings()
    {
        std::vector<Bytes> sent;
        for (const SentDatagram& datagram : m_sockets.tarnet.sent)
        {
            // Every datagram, not only the settings, must go to the node's address.
            EXPECT_EQ(datagram.host, "10.77.0.12");
            // Byte 7 separates SetNodeSettings from the other datagrams. The NodeStatus header
            // carries 0x21 at that place.
            if (datagram.bytes.at(7) == 0x20)
                sent.push_back(datagram.bytes);
        }
        return sent;
    }

    const bool m_savedAutoSend = g_autoSend;
    CapturedSockets m_sockets;
    // m_root is declared before m_node, so it exists when the node is built with it as parent.
    rkCanvasControl m_root{nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString};
    rkBaseNode* m_node = new rkBaseNode(&m_root, 0, 0);
};

// The white pixels' bounds, where the dialog draws its texts.
wxRect WhiteBounds(const wxImage& image, const wxRect& within)
{
    // Each exactly white pixel in the area widens the bounds. The first one starts the bounds
    // rather than being joined to the empty rectangle. An area with no white pixel gives an empty
    // rectangle.
    wxRect bounds;
    for (int y = within.GetTop(); y <= within.GetBottom(); ++y)
        for (int x = within.GetLeft(); x <= within.GetRight(); ++x)
            if (CountPixels(image, wxRect(x, y, 1, 1), *wxWHITE) == 1)
                bounds = bounds.IsEmpty() ? wxRect(x, y, 1, 1) : bounds.Union(wxRect(x, y, 1, 1));
    return bounds;
}
} // namespace

// OnClick returns false in both cases. Only the state of m_statusRead decides whether a dialog
// appears.
TEST_F(NodeSettingsDialog, OpensOnlyOnceTheNodeStatusWasRead)
{
    m_node->m_statusRead = false;
    EXPECT_FALSE(m_node->m_summary->OnClick(m_node->m_summary, wxPoint(5, 5)));
    EXPECT_EQ(m_root.m_dialog, nullptr);

    m_node->m_statusRead = true;
    EXPECT_FALSE(m_node->m_summary->OnClick(m_node->m_summary, wxPoint(5, 5)));
    auto* dialog = dynamic_cast<rkGlobalSettingsDialog*>(m_root.m_dialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_parent, &m_root);
    EXPECT_EQ(dialog->EditedControl(), m_node);
    // The dialog is centred in the view. For example, a dialog 300 wide in the 800-wide view sits
    // at x 250.
    EXPECT_EQ(dialog->m_position, wxPoint((kView.x - dialog->m_size.x) / 2,
                                          (kView.y - dialog->m_size.y) / 2));
}

TEST_F(NodeSettingsDialog, LayoutFollowsTheNodesLook)
{
    // Each added row moves OK down by 30, and the height is always the OK row plus 40. Style 0
    // gives 60 + 40 = 100, and styles 2 and 3 give 120 + 40 = 160.
    struct Case
    {
        int style;
        bool display;
        int lockY;  // -1 without a lock switch
        int okY;
        int height;
    };
    const Case cases[] = {
        {0, false, -1, 60, 100},
        {1, false, 60, 90, 130},
        {2, true, 90, 120, 160},
        {3, true, 90, 120, 160},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("style " + std::to_string(c.style));
        rkGlobalSettingsDialog* dialog = Open(c.style);
        ASSERT_NE(dialog, nullptr);
        const int label = dialog->MeasureText("Display", CanvasFont(12)).x;
        // The controls column starts 30 pixels past the width of "Display". The name field, lock
        // switch and display control all start there.
        const int left = label + 30;

        EXPECT_EQ(dialog->m_nameText->m_position, wxPoint(left, 30));
        EXPECT_EQ(dialog->m_nameText->m_text, "FOH Robin");
        EXPECT_EQ(dialog->m_okButton->m_position, wxPoint(20, c.okY));
        EXPECT_EQ(dialog->m_okButton->m_size, wxSize(40, 20));
        EXPECT_EQ(dialog->m_okButton->m_label, "OK");
        EXPECT_EQ(dialog->m_size.y, c.height);
        ASSERT_EQ(dialog->m_lockSwitch != nullptr, c.lockY >= 0);
        if (dialog->m_lockSwitch)
        {
            EXPECT_EQ(dialog->m_lockSwitch->m_position, wxPoint(left, c.lockY));
            EXPECT_EQ(dialog->m_lockSwitch->m_size, wxSize(71, 20));
        }
        ASSERT_EQ(dialog->m_displayControl != nullptr, c.display);
        // The content is at least 210 wide and widens to the segments when there are any. For
        // example, a label of 45 and segments of 3 × 80 give 50 + 240 + 45 = 335.
        int content = 210;
        if (c.display)
        {
            rkCanvasSegementedControl* display = dialog->m_displayControl;
            EXPECT_EQ(display->m_position, wxPoint(left, 60));
            EXPECT_EQ(display->m_count, 3);
            EXPECT_EQ(display->m_items[0], "Always On");
            EXPECT_EQ(display->m_items[1], "5 Sec");
            EXPECT_EQ(display->m_items[2], "1 Min");
            // Laid out at once: the name field takes the segments' width.
            EXPECT_EQ(display->m_size.x, 3 * display->m_segmentWidth);
            EXPECT_EQ(dialog->m_nameText->m_size, wxSize(display->m_size.x, 20));
            content = std::max(content, display->m_size.x);
        }
        else
            EXPECT_EQ(dialog->m_nameText->m_size, wxSize(210, 20));
        EXPECT_EQ(dialog->m_size.x, 50 + content + label);
    }
}

TEST_F(NodeSettingsDialog, LabelsFollowTheLookAndTheReportedDisplayCode)
{
    // Label rows sit 5 below their controls: 65 for the row at 60 and 95 for the row at 90. With
    // display code 0 the display row stays, but no "Display" label is drawn beside it.
    struct Case
    {
        const char* name;
        int style;
        int displayMode;
        const char* at65;  // the label at y 65, or nothing
        const char* at95;
    };
    const Case cases[] = {
        {"name only", 0, 1, nullptr, nullptr},
        {"lock below the name", 1, 1, "Lock", nullptr},
        {"display and lock", 2, 5, "Display", "Lock"},
        {"display never reported", 3, 0, nullptr, "Lock"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_node->m_settings.displayMode = c.displayMode;
        rkGlobalSettingsDialog* dialog = Open(c.style);
        ASSERT_NE(dialog, nullptr);
        const wxImage image = PaintOffScreen(dialog->m_size, [&](wxGraphicsContext* gc) {
            // The dialog is moved to the origin so that its drawing lands on the image from (0,
            // 0).
            dialog->SetPosition(wxPoint(0, 0));
            dialog->Paint(gc);
        });
        // Inside the white frame; fully white pixels only, so a text's ink, a little
        // narrower than its measured extent.
        const wxRect inside = wxRect(dialog->m_size).Deflate(3);
        const wxRect name = WhiteBounds(image, wxRect(18, 32, 60, 16));
        EXPECT_NEAR(name.width, dialog->MeasureText("Name", CanvasFont(12)).x, 4);
        for (const auto& [y, label] : {std::pair{65, c.at65}, std::pair{95, c.at95}})
        {
            SCOPED_TRACE(y);
            const wxRect drawn = WhiteBounds(image, wxRect(18, y - 3, 60, 16).Intersect(inside));
            if (!label)
            {
                EXPECT_TRUE(drawn.IsEmpty());
                continue;
            }
            EXPECT_NEAR(drawn.x, 20, 2);
            EXPECT_NEAR(drawn.width, dialog->MeasureText(label, CanvasFont(12)).x, 4);
        }
    }
}

TEST_F(NodeSettingsDialog, NameTakesSeventeenBytesAndFollowsEveryKey)
{
    // Auto-send is on so that OK sends, once the read is answered.
    g_autoSend = true;
    rkGlobalSettingsDialog* dialog = Open(2);
    ASSERT_NE(dialog, nullptr);
    // Keys go nowhere until the field is pressed.
    Type("x");
    EXPECT_EQ(m_node->m_settings.name, "FOH Robin");
    // With no field focused, FilterChar answers -1 for the key.
    EXPECT_EQ(dialog->FilterChar('x'), -1);

    Press(dialog->m_nameText);
    ASSERT_EQ(m_root.m_focus, dialog->m_nameText);
    // Of the 20 characters in all, only the first 17 fit.
    Type("-Stage-Left");  // 9 + 11 characters: the last three are refused
    EXPECT_EQ(dialog->m_nameText->m_text, "FOH Robin-Stage-L");
    EXPECT_EQ(m_node->m_settings.name, "FOH Robin-Stage-L");
    m_root.OnChar(127);  // erasing is always allowed
    EXPECT_EQ(m_node->m_settings.name, "FOH Robin-Stage-");
    // In UTF-8 the é would make 18 bytes, so it is refused whole.
    m_root.OnChar(0xE9);  // é takes two of the message's 17 bytes: one is left
    EXPECT_EQ(m_node->m_settings.name, "FOH Robin-Stage-");
    // "R" fills the 17th byte, and "X" is refused.
    Type("RX");
    EXPECT_EQ(m_node->m_settings.name, "FOH Robin-Stage-R");
    // Each accepted key is written to the node's settings at once, but nothing goes out before OK.
    EXPECT_TRUE(m_sockets.tarnet.sent.empty()) << "sent before OK";

    Press(dialog->m_okButton);
    EXPECT_EQ(m_root.m_dialog, nullptr);
    // OK both closes the dialog and drops the focus it held.
    EXPECT_EQ(m_root.m_focus, nullptr);
    AnswerTheRead(1, 0);
    const std::vector<Bytes> sent = SentNodeSettings();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_BYTES(sent[0], SetNodeSettingsBytes("FOH Robin-Stage-R", 1, 0, 0xA1, 0xB2));
}

// Codes 1, 2 and 5 show as segments 0, 1 and 2. Any other code shows no segment and is sent
// unchanged only if a segment is pressed.
TEST_F(NodeSettingsDialog, DisplaySegmentsMapToDisplayCodesAndLeaveOthersAlone)
{
    struct Case
    {
        const char* name;
        int32_t reported;
        int shownSegment;  // -1 none
        int pressedSegment;  // -1 none
        uint8_t sent;
    };
    const Case cases[] = {
        {"always on shown", 1, 0, -1, 1},
        {"5 seconds shown", 2, 1, -1, 2},
        {"1 minute shown", 5, 2, -1, 5},
        {"never reported", 0, -1, -1, 0},
        {"code 3 kept", 3, -1, -1, 3},
        {"code 4 kept", 4, -1, -1, 4},
        {"code 3 replaced by always on", 3, -1, 0, 1},
        {"always on to 1 minute", 1, 0, 2, 5},
        {"1 minute to 5 seconds", 5, 2, 1, 2},
    };
    g_autoSend = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sockets are cleared each case, so only this case's datagrams count.
        m_sockets.Clear();
        m_node->m_settings.displayMode = c.reported;
        rkGlobalSettingsDialog* dialog = Open(3);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->m_displayControl->m_selection, c.shownSegment);
        if (c.pressedSegment >= 0)
        {
            PressSegment(dialog, c.pressedSegment);
            EXPECT_EQ(dialog->m_displayControl->m_selection, c.pressedSegment);
            EXPECT_EQ(m_node->m_settings.displayMode, c.sent);  // written at once
        }
        Press(dialog->m_okButton);
        // The device reports the code the node already held, so any send comes from the press
        // alone.
        AnswerTheRead(1, static_cast<uint8_t>(c.reported));
        // Nothing pressed, nothing is the user's to send.
        const std::vector<Bytes> sent = SentNodeSettings();
        ASSERT_EQ(sent.size(), c.pressedSegment >= 0 ? 1u : 0u);
        if (!sent.empty())
        {
            EXPECT_EQ(sent[0].at(35), c.sent);
        }
    }
}

TEST_F(NodeSettingsDialog, LockSwitchFollowsEveryPressAndOkSendsOnceItWasPressed)
{
    struct Case
    {
        bool locked;
        int presses;
        bool result;
    };
    g_autoSend = true;
    // Each press toggles the lock. Two presses return to the start, yet OK still sends, because a
    // press happened.
    for (const Case& c : {Case{false, 0, false}, Case{false, 1, true}, Case{true, 1, false},
                          Case{true, 2, true}, Case{false, 2, false}})
    {
        SCOPED_TRACE(std::to_string(c.locked) + " pressed " + std::to_string(c.presses));
        m_sockets.Clear();
        m_node->m_settings.locked = c.locked;
        rkGlobalSettingsDialog* dialog = Open(1);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->m_lockSwitch->m_on, c.locked);
        for (int i = 0; i < c.presses; ++i)
            Press(dialog->m_lockSwitch, wxPoint(i % 2 == 0 ? 10 : 50, 10));  // either half
        EXPECT_EQ(m_node->m_settings.locked, c.result);
        Press(dialog->m_okButton);
        // The reply encodes locked as 2 and unlocked as 1, the same values checked at byte 34 of
        // the sent settings.
        AnswerTheRead(c.locked ? 2 : 1, 0);
        const std::vector<Bytes> sent = SentNodeSettings();
        ASSERT_EQ(sent.size(), c.presses > 0 ? 1u : 0u);
        if (!sent.empty())
        {
            EXPECT_EQ(sent[0].at(34), c.result ? 2 : 1);
        }
    }
}

TEST_F(NodeSettingsDialog, OkHoldsTheChangeWhileAutoSendIsOff)
{
    // With auto-send off, OK closes the dialog and marks the node and its summary as changed
    // instead of sending.
    g_autoSend = false;
    rkGlobalSettingsDialog* dialog = Open(2);
    ASSERT_NE(dialog, nullptr);
    Press(dialog->m_lockSwitch);
    Press(dialog->m_okButton);
    EXPECT_EQ(m_root.m_dialog, nullptr);
    EXPECT_TRUE(m_sockets.tarnet.sent.empty());
    EXPECT_TRUE(m_node->m_summary->m_changed);
    EXPECT_TRUE(m_node->m_pendingChanges);
    EXPECT_TRUE(m_node->m_settings.locked);
}

TEST_F(NodeSettingsDialog, ClosesWhenItsNodeGoesAway)
{
    rkGlobalSettingsDialog* dialog = Open(2);
    ASSERT_NE(dialog, nullptr);
    Press(dialog->m_nameText);
    // The node is removed while its name field holds the focus. This closes the dialog and clears
    // the focus, so the next key has nowhere to go.
    m_root.m_children->DeleteObject(m_node);
    delete m_node;
    EXPECT_EQ(m_root.m_dialog, nullptr);
    EXPECT_EQ(m_root.m_focus, nullptr);
    m_root.OnChar('x');  // reaches nothing
}
