// End to end: a user renames a simulated node, chooses its display time-out and locks
// it in the node settings dialog; the device takes exactly those settings and reports
// them back.

#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasSwitch.h"
#include "common/Controls/CanvasTextControl.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "devices/DeviceMessages.h"
#include "net/UpdateSocket.h"
#include "net/WireText.h"
#include "ports/GlobalSettingsDialog.h"
#include "support/DeviceSimulator.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/LabRack.h"
#include "support/NodeSettingsBytes.h"
#include "support/OffScreen.h"
#include "support/UserActions.h"

#include <gtest/gtest.h>

namespace
{
// Drives a simulated node through its settings dialog and checks what reaches the device. The lab
// frame and DeviceSimulator start from the ROBIN line, whose extra1 and extra2 values come back
// unchanged in the request. The user clicks the node's summary, types a name, clicks a time-out
// segment and the lock switch, and presses OK; the screen is painted in between. The test then
// expects exactly one SetNodeSettings request, queries the node again and reads the recorded
// status datagram and poll reply through Newest.
const char* const ROBIN = "model=robin ip=10.77.0.12 devid=0x0C12 id=12 name=\"FOH Robin\" "
                          "lock=unlocked display=on extra1=18 extra2=52\n";

// The newest datagram of the protocol from the address whose opcode passes the check.
const RecordedNetEvent* Newest(const LabFrame& lab, int id, const char* from,
                               bool (*wanted)(const Bytes&))
{
    // The scan runs to the end of the recording, so the last match wins; nullptr means nothing
    // matched yet.
    const RecordedNetEvent* newest = nullptr;
    for (const RecordedNetEvent& event : lab.recorder.events)
        if (event.id == id && event.sender == ParseIPv4(from) && wanted(event.bytes))
            newest = &event;
    return newest;
}

bool IsNodeStatus(const Bytes& bytes)
{
    // The size test comes first, so the two opcode bytes are read only from a datagram at least
    // MIN_SIZE long.
    return bytes.size() >= NodeStatusMsg::MIN_SIZE && bytes[6] == 0x80 && bytes[7] == 0x21;
}

bool IsPollReply(const Bytes& bytes)
{
    // CheckHeader yields the datagram's opcode, which must be the poll reply's.
    return rkUpdateSocket::CheckHeader(bytes.data(), int(bytes.size())) ==
           UpdateProtocol::OP_POLL_REPLY;
}

bool Same(const wxColour& colour, const wxImage& image, wxPoint at)
{
    // Compares exact RGB values, with no tolerance, at one pixel.
    return PixelAt(image, at) == Rgb(colour);
}
} // namespace

TEST(NodeSettingsEditing, TypedNameClickedTimeOutAndLockReachTheDeviceAndComeBack)
{
    LabFrame lab;
    ASSERT_TRUE(lab.ok());
    DeviceSimulator sim(lab.m_peer, ROBIN);
    ASSERT_TRUE(sim.ok());
    rkRackPanel* rack = lab.frame->GetRackPanel();
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, 1); }, 8000));
    rkBaseNode* robin = LabNodeAt(rack, "10.77.0.12");
    ASSERT_NE(robin, nullptr);
    rkCanvasUIControl* summary = robin->m_summary;
    // Clicks are aimed by layout, so the summary must have its final 180 by 40 size first.
    ASSERT_TRUE(RunLoopUntil([&] { return summary->m_size == wxSize(180, 40); }, 3000));
    ScrollIntoView(rack, summary);

    UserActions user;
    user.Click(rack, summary);
    auto* dialog = dynamic_cast<rkGlobalSettingsDialog*>(rack->m_root->m_dialog);
    ASSERT_NE(dialog, nullptr) << "a click on the summary opens the node settings";
    EXPECT_EQ(dialog->m_displayControl->m_selection, 0);  // "Always On", as reported
    EXPECT_FALSE(dialog->m_lockSwitch->m_on);

    // The name by keyboard; an arrow types nothing (Escape would cancel the dialog).
    user.Click(rack, dialog->m_nameText);
    ASSERT_EQ(rack->m_root->m_focus, dialog->m_nameText);
    // One Backspace per character of the reported name, nine for "FOH Robin", empties the field.
    for (size_t i = 0; i < wxString("FOH Robin").length(); ++i)
        user.Key(WXK_BACK);
    EXPECT_EQ(dialog->m_nameText->m_text, "");
    user.Type("Stage");
    user.Key(WXK_LEFT);
    user.Type(" Left 2");
    ASSERT_EQ(rack->m_root->m_dialog, dialog);
    EXPECT_EQ(dialog->m_nameText->m_text, "Stage Left 2");
    EXPECT_EQ(robin->m_settings.name, "Stage Left 2");

    // Time-out and lock by the mouse.
    rkCanvasSegementedControl* display = dialog->m_displayControl;
    // Aims at the centre of the third segment (index 2): with a 60-pixel segment width, x is 2*60
    // + 30 = 150 within the control.
    const wxPoint oneMinute = dialog->m_position + display->m_position +
                              wxPoint(2 * display->m_segmentWidth + display->m_segmentWidth / 2,
                                      display->m_segmentHeight / 2);
    user.ClickAt(rack, oneMinute);
    EXPECT_EQ(display->m_selection, 2);
    user.Click(rack, dialog->m_lockSwitch);
    EXPECT_TRUE(dialog->m_lockSwitch->m_on);
    EXPECT_TRUE(sim.Received("SetNodeSettings").empty()) << "nothing goes out before OK";

    // The dialog over the rack, as the window shows it.
    const wxImage shown = PaintRackWindow(rack);
    SaveBesideTests(shown, "dialog-node.png");
    const wxPoint corner = dialog->m_position;
    EXPECT_TRUE(Same(*wxWHITE, shown, corner + wxPoint(0, dialog->m_size.y / 2)));
    EXPECT_TRUE(Same(*wxBLACK, shown, corner + wxPoint(5, dialog->m_size.y - 5)));
    // The top-left of the third segment; sampling 3 pixels in avoids its border.
    const wxPoint segment = corner + display->m_position + wxPoint(2 * display->m_segmentWidth, 0);
    EXPECT_TRUE(Same(wxColour(170, 170, 170), shown, segment + wxPoint(3, 3)))
        << "\"1 Min\" lit: " << PixelAt(shown, segment + wxPoint(3, 3));

    user.Click(rack, dialog->m_okButton);
    EXPECT_EQ(rack->m_root->m_dialog, nullptr);
    ASSERT_TRUE(RunLoopUntil([&] { return !sim.Received("SetNodeSettings").empty(); }, 3000));
    // Waits a little longer so that a second, duplicate request would be counted by the size check
    // below.
    RunLoopFor(200);
    const std::vector<SimulatedRequest> sent = sim.Received("SetNodeSettings");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].device, "10.77.0.12");
    // Selection 2 goes out as time-out code 5, and lock as 2.
    EXPECT_BYTES(sent[0].bytes, SetNodeSettingsBytes("Stage Left 2",
                                                     2,   // locked
                                                     5,   // one minute
                                                     18,  // extra bytes echoed as read
                                                     52));

    // Read back: the status tells lock and time-out, the next poll reply the name.
    lab.recorder.events.clear();
    // The recorder was cleared just before, so Newest only finds datagrams answering this query.
    robin->StartQuery();
    const RecordedNetEvent* status = nullptr;
    const RecordedNetEvent* poll = nullptr;
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            status = Newest(lab, ID_TARNET_SOCKET, "10.77.0.12", IsNodeStatus);
            poll = Newest(lab, ID_UPDATE_SOCKET, "10.77.0.12", IsPollReply);
            return status && poll;
        },
        5000));
    EXPECT_EQ(status->bytes[NodeStatusMsg::LOCK], 2);
    EXPECT_EQ(status->bytes[NodeStatusMsg::DISPLAY_MODE], 5);
    EXPECT_EQ(ReadWireText(poll->bytes.data(), poll->bytes.size(), UpdatePollReplyMsg::DEVICE_NAME,
                           UpdatePollReplyMsg::DEVICE_NAME_SIZE),
              "Stage Left 2");
    // m_settings only reflects the device once the node has been read back again.
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, 1); }, 5000));
    EXPECT_TRUE(robin->m_settings.locked);
    EXPECT_EQ(robin->m_settings.displayMode, 5);
    // After the read-back matches what was sent, the summary no longer counts as changed.
    EXPECT_FALSE(summary->m_changed);
}
