// The main window: construction, status line, quitting, the one-second table refresh
// and the "Oops!" path when a port is taken.

#include "app/ControlPanel.h"
#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/PatchDeskApp.h"
#include "app/RackPanel.h"
#include "net/ArtNetSocket.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/UdpPeer.h"

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include <unistd.h>

namespace
{
// The three global sockets in a fixed order, so that two lists taken at different times can be
// compared as they are.
std::vector<ntBaseSocket*> AllSockets()
{
    return {g_tarnetSocket, g_artNetSocket, g_updateSocket};
}

// True only when all three sockets are muted.
bool AllMuted()
{
    for (ntBaseSocket* socket : AllSockets())
        if (!socket->m_muted)
            return false;
    return true;
}

// Answers every modal dialog with OK and remembers what it said.
class DialogAnswerer : public wxModalDialogHook
{
public:
    // The hook is registered for the object's whole life, so each modal dialog opened while it
    // exists goes through Enter.
    DialogAnswerer() { Register(); }
    ~DialogAnswerer() override { Unregister(); }

    // Returning wxID_OK without showing the dialog keeps modal calls from blocking the test; only
    // message dialogs are recorded, with caption first and message second.
    int Enter(wxDialog* dialog) override
    {
        if (auto* message = dynamic_cast<wxMessageDialog*>(dialog))
            shown.push_back({message->GetCaption(), message->GetMessage()});
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

    std::vector<std::pair<wxString, wxString>> shown;
};
} // namespace

TEST(ItemCount, Texts)
{
    EXPECT_EQ(ItemCountText(0), "0 Items Detected");
    // Only a count of exactly 1 takes the singular; zero reads "Items" too.
    EXPECT_EQ(ItemCountText(1), "1 Item Detected");
    EXPECT_EQ(ItemCountText(2), "2 Items Detected");
    EXPECT_EQ(ItemCountText(12), "12 Items Detected");
}

TEST(MainFrame, OpensAtItsSizeWithTitleStatusAndStartState)
{
    LabFrame lab;
    ASSERT_TRUE(lab.ok());
    rkMainFrame* frame = lab.frame;
    EXPECT_EQ(MainWindowTitle(), "Brio-NET PatchDesk 1.16");
    EXPECT_EQ(frame->GetSize(), wxSize(810, 500));
    // The minimum size equals the start size, which is why the SetSize below has no effect.
    EXPECT_EQ(frame->GetMinSize(), wxSize(810, 500));
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 2);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "0 Items Detected");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "");
    EXPECT_EQ(g_mainFrame, frame);
    EXPECT_TRUE(g_autoPoll);
    EXPECT_TRUE(g_autoSend);
    EXPECT_TRUE(frame->GetIcon().IsOk());
    EXPECT_EQ(frame->m_rackPanel->GetBackgroundColour(), wxColour(70, 70, 70));
    // The control strip keeps its height; the rack takes the rest.
    EXPECT_EQ(frame->m_controlPanel->GetSize().GetHeight(), 60);
    EXPECT_GT(frame->m_rackPanel->GetSize().GetHeight(), 300);
    // No socket starts muted; muting happens only on the exit and failure paths tested below.
    for (ntBaseSocket* socket : AllSockets())
        EXPECT_FALSE(socket->m_muted);

    // Cannot be made smaller than its start size.
    frame->SetSize(400, 300);
    EXPECT_EQ(frame->GetSize(), wxSize(810, 500));
}

// The rack's first heartbeat polls at once: the sockets know the subnet broadcasts from
// the start, not only after the timer's first one-second read, and the timer keeps them.
TEST(MainFrame, EverySocketHoldsTheInterfaceTableFromTheStart)
{
    LabFrame lab;
    ASSERT_TRUE(lab.ok());
    // Checked twice, once before and once after the timer's refresh, so both the first poll and
    // the timer must give the same single broadcast and local address.
    const auto expectTable = [] {
        for (ntBaseSocket* socket : AllSockets())
        {
            ASSERT_EQ(socket->m_broadcastTexts.size(), 1u) << "the first poll goes only to all";
            EXPECT_EQ(socket->m_broadcastTexts[0], LabFrame::SUBNET_BROADCAST);
            EXPECT_EQ(socket->m_localAddresses, IPv4List{ParseIPv4(LabFrame::LOCAL)});
        }
    };
    expectTable();
    ASSERT_TRUE(lab.WaitForAddressTables());
    expectTable();
}

TEST(MainFrame, ExitMutesBeforeClosingAndQuitDoesNot)
{
    struct Case
    {
        const char* name;
        bool viaExit;
    };
    // Each case builds and destroys its own LabFrame, so muting from the exit case cannot carry
    // over into the quit case.
    for (const Case c : {Case{"exit", true}, Case{"quit", false}})
    {
        SCOPED_TRACE(c.name);
        LabFrame lab;
        ASSERT_TRUE(lab.ok());
        // The top pushed handler is removed before closing, so the quit event goes to the handler
        // beneath it.
        lab.frame->PopEventHandler();
        if (c.viaExit)
            lab.frame->MuteAndClose();
        else
        {
            wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
            lab.frame->GetEventHandler()->ProcessEvent(quit);
        }
        // Exit mutes the sockets before closing; the quit menu closes without muting them.
        EXPECT_EQ(AllMuted(), c.viaExit);
        EXPECT_TRUE(lab.WaitUntilDestroyed());
    }
}

TEST(MainFrame, TakenPortShowsOneOopsMutesEverythingAndCloses)
{
    // A bare peer namespace is used here instead of a LabFrame, because this frame is meant to
    // fail its socket setup.
    PeerNamespace peer("10.77.0.1/24", "10.77.0.2/24");
    ASSERT_TRUE(peer.ok());
    // This listens on the update port on the peer side, to catch anything the failed program
    // sends.
    const int listener = peer.OpenPeerUdpSocket(UpdateProtocol::PORT);
    // Held without address reuse, so the program's bind of the Art-Net port fails.
    const int holder = OpenLocalUdpSocket("0.0.0.0", ArtNet::PORT, false);
    ASSERT_GE(holder, 0);

    // Created before the frame, since the Oops dialog appears while the frame is built and shown,
    // with no event loop run in between.
    DialogAnswerer answerer;
    auto* frame = new rkMainFrame("PatchDesk under test");
    frame->Show(true);

    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(answerer.shown[0].first, "Oops!");
    EXPECT_EQ(answerer.shown[0].second,
              "Could not initialize all sockets. Please make sure that you are not running "
              "LinkRay or Unit Flasher simultaniously.");
    EXPECT_TRUE(AllMuted());
    // The frame is only scheduled for destruction here; it disappears from the top-level windows
    // at a later idle time, which the wait below covers.
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame));

    // Nothing leaves the program, not even after its timer has filled the tables.
    g_updateSocket->SendPoll();
    EXPECT_TRUE(RunLoopUntil([frame] { return !wxTopLevelWindows.Find(frame); }, 3000));
    // Nothing arrived at the listener, even after an explicit poll and the timer's ticks.
    EXPECT_TRUE(DrainUdp(listener).empty());
    close(listener);
    close(holder);
}

TEST(MainFrame, ASecondPatchDeskSaysSoAndEndsWhileTheFirstKeepsItsReplies)
{
    LabFrame lab;
    ASSERT_TRUE(lab.ok());
    // The first instance's tables are filled before the second starts, so the sockets compared
    // below are the settled ones.
    ASSERT_TRUE(lab.WaitForAddressTables());
    const std::vector<ntBaseSocket*> firstSockets = AllSockets();
    const int device = lab.m_peer.OpenPeerUdpSocket(Tarnet::PORT);
    ASSERT_GE(device, 0);

    DialogAnswerer answerer;
    auto* second = new rkMainFrame("PatchDesk started again");
    second->Show(true);
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(answerer.shown[0].first, "Oops!");
    EXPECT_EQ(answerer.shown[0].second, "PatchDesk is already running on this computer. Please "
                                        "close it before starting PatchDesk again.");
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(second));

    // A device answers the first one while the second window still exists.
    const Bytes reply = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x80, 0x21};  // NodeStatus header
    // Sent while the second window still exists, so a second instance that had taken the Tarnet
    // port would receive it.
    ASSERT_TRUE(SendUdp(device, LabFrame::LOCAL, Tarnet::PORT, reply));
    EXPECT_TRUE(RunLoopUntil([second] { return !wxTopLevelWindows.Find(second); }, 3000));
    const auto received = [&lab, &reply] {
        for (const RecordedNetEvent& event : lab.recorder.events)
            if (event.id == ID_TARNET_SOCKET && event.bytes == reply)
                return true;
        return false;
    };
    EXPECT_TRUE(RunLoopUntil(received, 3000)) << "the reply went to the second PatchDesk";
    // The globals still point at the first instance after the second one is gone, and its sockets
    // remain unmuted.
    EXPECT_EQ(g_mainFrame, lab.frame);
    EXPECT_EQ(AllSockets(), firstSockets);
    EXPECT_FALSE(AllMuted());
    close(device);
}
