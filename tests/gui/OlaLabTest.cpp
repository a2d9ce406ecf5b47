// The live signal from a real peer nobody here wrote: OLA's daemon, two of them, each in
// a namespace of its own on its own link, sending sACN (with priorities) and Art-Net as
// a console does. What the user sees: the universe window's rows, sources, winners,
// levels and conflicts, the rack's signal marks, a universe going stale, universes
// added by number and joins the system refuses.

#include "app/AddressListFile.h"
#include "app/ControlPanel.h"
#include "app/LevelsGrid.h"
#include "app/LevelsWindow.h"
#include "app/ListenSetting.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "app/SignalListener.h"
#include "app/SignalSourcesList.h"
#include "app/UniversesList.h"
#include "app/UniversesWindow.h"
#include "common/Colours.h"
#include "common/Controls/CanvasSwitchAndButton.h"
#include "devices/BaseNode.h"
#include "ports/DMXPort.h"
#include "support/DeviceSimulator.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/LabRack.h"
#include "support/ListRows.h"
#include "support/OffScreen.h"
#include "support/OlaDaemon.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>

#include <chrono>
#include <memory>

namespace
{
// The Robin takes S 7 and A 0-1, which the desks send, and S 99, which nobody sends.
const char* const RACK = R"(
model=robin ip=10.77.0.12 devid=0x0C12 name="FOH Robin" dmx1=out:sacn:7 dmx2=out:artnet:0x01 dmx3=out:sacn:99
)";
const char* const CID_A = "5a1e0000-0000-4000-8000-00000000000a";
const char* const CID_B = "5a1e0000-0000-4000-8000-00000000000b";

// Answers the text dialog with a text, keeping the one it showed.
class TypeText : public wxExpectModalBase<wxTextEntryDialog, TypeText>
{
public:
    TypeText(const wxString& text, wxString* shown) : m_text(text), m_shown(shown) {}

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        *m_shown = dialog->GetValue();
        dialog->SetValue(m_text);
        return wxID_OK;
    }

private:
    wxString m_text;
    wxString* m_shown;
};

// The kernel's memberships per socket in the test run's namespace, put back at the end.
class MembershipLimit
{
public:
    explicit MembershipLimit(int limit) { m_ok = RunCommand("sysctl -w net.ipv4.igmp_max_memberships=" + std::to_string(limit)); }
    ~MembershipLimit() { RunCommand("sysctl -w net.ipv4.igmp_max_memberships=20"); }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

class OlaLab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string missing = OlaDaemon::WhatIsMissing();
        if (!missing.empty())
            GTEST_SKIP() << "OLA lab tests skipped: " << missing;
        ASSERT_TRUE(lab.ok());
        ASSERT_TRUE(sim.ok());
        deskA = std::make_unique<OlaDaemon>(78, "Desk A", CID_A);
        ASSERT_EQ(deskA->Problem(), "");
        deskB = std::make_unique<OlaDaemon>(79, "Desk B", CID_B);
        ASSERT_EQ(deskB->Problem(), "");
        panel = lab.frame->m_controlPanel;
        rack = lab.frame->GetRackPanel();
        lab.frame->SetPosition(wxPoint(0, 0));
        lab.frame->SetClientSize(810, 360);
        ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, 1); }, 10000));
        robin = LabNodeAt(rack, "10.77.0.12");
        ASSERT_NE(robin, nullptr);
        wxUIActionSimulator().MouseMove(wxPoint(1270, 1010));
        Choose(rkControlPanel::ID_SHOW_UNIVERSES);
        window = lab.frame->m_universesWindow;
        ASSERT_TRUE(window && window->IsShown());
        // Below the rack (at least 500 high), clear of it, as a screenshot shows them.
        window->SetSize(wxRect(0, 510, 1060, 440));
        listener = lab.frame->SignalListener();
    }

    void Choose(int command)
    {
        wxCommandEvent event(wxEVT_MENU, command);
        panel->ProcessWindowEvent(event);
    }

    std::string SignalOf(UniverseKey key) const
    {
        const long row = window->m_list->RowOf(key);
        return row < 0 ? std::string("(no row)")
                       : std::string(window->m_list->GetItemText(row, rkUniversesList::COLUMN_SIGNAL).utf8_str());
    }

    bool SignalBecomes(UniverseKey key, const std::string& text, int timeoutMs = 15000)
    {
        return RunLoopUntil([&] { return SignalOf(key) == text; }, timeoutMs);
    }

    void Pick(UniverseKey key, bool twice = false)
    {
        const long row = window->m_list->RowOf(key);
        wxRect rect;
        ASSERT_TRUE(window->m_list->GetItemRect(row, rect));
        wxUIActionSimulator input;
        input.MouseMove(window->m_list->ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
        if (twice)
            input.MouseDblClick();
        else
            input.MouseClick();
        ASSERT_TRUE(RunLoopUntil([&] { return window->m_list->IsSelected(row); }, 3000));
    }

    // Name, address, CID, priority and channels won of each source, as listed.
    std::vector<std::string> Sources() const
    {
        std::vector<std::string> rows;
        const wxListCtrl* list = window->m_sources;
        for (long row = 0; row < list->GetItemCount(); ++row)
        {
            std::string text;
            for (int column : {0, 1, 2, 3, 7})
                text += (text.empty() ? "" : " | ") + std::string(list->GetItemText(row, column).utf8_str());
            rows.push_back(text);
        }
        return rows;
    }

    bool ConflictShown(const std::string& text) const
    {
        return window->m_conflicts->FindString(wxString::FromUTF8(text)) != wxNOT_FOUND;
    }

    bool Marked(int port, const wxColour& colour)
    {
        rack->Scroll(0, 0);
        return CountPixels(PaintRackWindow(rack), ClientRectOf(rack, robin->m_dmxPorts[size_t(port)]), colour) > 0;
    }

    // The winner of each of the first channels by source name, and the levels.
    std::string Merged(UniverseKey key, size_t channels) const
    {
        const rkLevelsWindow* levels = window->LevelsWindowOf(key);
        const WatchedUniverse* universe = listener->Signal().Find(key);
        if (!levels || !universe)
            return "(no levels)";
        std::string text;
        for (size_t c = 0; c < channels; ++c)
        {
            const int winner = levels->m_grid->Levels().winner[c];
            text += std::to_string(levels->m_grid->Levels().levels[c]) + " " +
                    (winner < 0 ? std::string("-") : universe->sources.at(size_t(winner)).name) + "; ";
        }
        return text;
    }

    LabFrame lab;
    DeviceSimulator sim{lab.m_peer, RACK};
    std::unique_ptr<OlaDaemon> deskA;
    std::unique_ptr<OlaDaemon> deskB;
    rkControlPanel* panel = nullptr;
    rkRackPanel* rack = nullptr;
    rkBaseNode* robin = nullptr;
    rkUniversesWindow* window = nullptr;
    const rkSignalListener* listener = nullptr;
};

const UniverseKey S7{DmxProtocol::Sacn, 7};
const UniverseKey S8{DmxProtocol::Sacn, 8};
const UniverseKey A01{DmxProtocol::ArtNet, 0x01};
const UniverseKey A02{DmxProtocol::ArtNet, 0x02};
} // namespace

TEST_F(OlaLab, SacnPriorityPicksTheWinnerATieIsAConflictAndSilenceTurnsStale)
{
    ASSERT_TRUE(deskA->PatchOutput("E1.31", 0, 7));
    ASSERT_TRUE(deskB->PatchOutput("E1.31", 0, 7));
    OlaStream a(*deskA, 7, 120, {200, 100, 50, 0});
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(SignalBecomes(S7, "Live")) << JoinLines(ListRows(window->m_list));
    OlaStream b(*deskB, 7, 100, {10, 20, 30, 255});
    ASSERT_TRUE(SignalBecomes(S7, "Live, 2 sources")) << JoinLines(ListRows(window->m_list));

    // The higher priority wins every channel; a backup below it is no conflict.
    Pick(S7);
    const std::vector<std::string> ranked = {
        "Desk A | 10.78.0.2 | " + std::string(CID_A) + " | 120 | all 4",
        "Desk B | 10.79.0.2 | " + std::string(CID_B) + " | 100 | none",
    };
    EXPECT_TRUE(RunLoopUntil([&] { return Sources() == ranked; }, 3000)) << JoinLines(Sources());
    EXPECT_TRUE(RunLoopUntil([&] {
        const long rate = wxAtol(window->m_sources->GetItemText(0, 4));
        return rate >= 5 && rate <= 40;
    }, 5000)) << "about 25 packets a second: " << window->m_sources->GetItemText(0, 4);
    EXPECT_FALSE(ConflictShown("Note: S 7: no signal for FOH Robin (LinkRay Robin, 10.77.0.12) port 1"));
    EXPECT_TRUE(ConflictShown("Note: S 99: no signal for FOH Robin (LinkRay Robin, 10.77.0.12) port 3"));
    for (const wxString& conflict : window->m_conflicts->GetStrings())
        EXPECT_FALSE(conflict.StartsWith("Error: S 7")) << conflict;

    // The rack: S 7's port is lit, S 99's shows nothing heard.
    EXPECT_TRUE(RunLoopUntil([&] { return Marked(0, SignalLiveColour()); }, 3000));
    EXPECT_TRUE(Marked(2, SignalNoneColour()));
    EXPECT_FALSE(Marked(2, SignalLiveColour()));
    // For the README: the rack above the universes window, as they sit on the screen.
    RunLoopFor(300);
    const wxImage besides = Stacked(Grab(lab.frame), Grab(window));

    Pick(S7, true);
    ASSERT_TRUE(RunLoopUntil([&] { return window->LevelsWindowOf(S7) != nullptr; }, 3000));
    EXPECT_TRUE(RunLoopUntil([&] { return Merged(S7, 4) == "200 Desk A; 100 Desk A; 50 Desk A; 0 Desk A; "; }, 3000))
        << Merged(S7, 4);

    // Desk B comes up to the same priority: the two merge, highest level first.
    b.Stop();
    OlaStream tied(*deskB, 7, 120, {10, 20, 30, 255});
    const std::string tie = "Error: S 7: Desk A (10.78.0.2) and Desk B (10.79.0.2) send at the same "
                            "priority; their levels merge and may flicker";
    EXPECT_TRUE(RunLoopUntil([&] { return ConflictShown(tie); }, 5000))
        << JoinLines(std::vector<std::string>(window->m_conflicts->GetStrings().begin(),
                                              window->m_conflicts->GetStrings().end()));
    EXPECT_TRUE(RunLoopUntil([&] { return Merged(S7, 4) == "200 Desk A; 100 Desk A; 50 Desk A; 255 Desk B; "; }, 3000))
        << Merged(S7, 4);
    const std::vector<std::string> merging = {
        "Desk A | 10.78.0.2 | " + std::string(CID_A) + " | 120 | 3 of 4",
        "Desk B | 10.79.0.2 | " + std::string(CID_B) + " | 120 | 1 of 4",
    };
    EXPECT_TRUE(RunLoopUntil([&] { return Sources() == merging; }, 3000)) << JoinLines(Sources());
    // Each cell is drawn in its winner's colour.
    const rkLevelsGrid* grid = window->LevelsWindowOf(S7)->m_grid;
    wxBitmap bitmap(grid->GetClientSize());
    {
        wxMemoryDC dc(bitmap);
        grid->Draw(dc);
    }
    const wxImage cells = bitmap.ConvertToImage();
    const auto corner = [&](int channel) { return grid->CellRect(channel).GetPosition() + wxPoint(2, 2); };
    const auto colourAt = [&](wxPoint at) { return wxColour(cells.GetRed(at.x, at.y), cells.GetGreen(at.x, at.y), cells.GetBlue(at.x, at.y)); };
    EXPECT_EQ(colourAt(corner(0)), SourceColour(0));
    EXPECT_EQ(colourAt(corner(3)), SourceColour(1));
    EXPECT_EQ(colourAt(corner(4)), DarkGreyColour()) << "a channel nobody sends";
    // For the README: the level view's grid (drawn as its paint handler draws it) below
    // the two windows.
    SaveBesideTests(Stacked(besides, cells), "signal-window.png");

    // Both desks stop: the universe is stale once no packet came for 2.5 s, and soon after.
    a.Stop();
    tied.Stop();
    ASSERT_TRUE(SignalBecomes(S7, "Stale", 8000));
    const double silent =
        std::chrono::duration<double>(SignalClock::now() - listener->Signal().Find(S7)->lastHeard).count();
    EXPECT_GE(silent, 2.5) << "stale too early";
    EXPECT_LE(silent, 4.0) << "stale too late (the window looks twice a second)";
    EXPECT_TRUE(RunLoopUntil([&] { return Marked(0, SignalStaleColour()); }, 3000));
    EXPECT_TRUE(RunLoopUntil([&] { return !ConflictShown(tie); }, 3000)) << "no tie between silent sources";
}

TEST_F(OlaLab, ArtNetSourcesAreNamedByTheirPollRepliesAndMergeAndAnUntakenUniverseIsARow)
{
    ASSERT_TRUE(deskA->PatchOutput("ArtNet", 0, 1));
    ASSERT_TRUE(deskA->PatchOutput("ArtNet", 1, 2));
    ASSERT_TRUE(deskB->PatchOutput("ArtNet", 0, 1));
    OlaStream a(*deskA, 1, 0, {255, 0, 128});
    OlaStream untaken(*deskA, 2, 0, {9});
    // Desk A is heard first, so a channel both send at the same level is its.
    ASSERT_TRUE(SignalBecomes(A01, "Live")) << JoinLines(ListRows(window->m_list));
    OlaStream b(*deskB, 1, 0, {0, 255, 64});
    // "Scan" polls: each desk answers with its name.
    panel->OnControlPressed(panel->m_scanControl->m_button);
    ASSERT_TRUE(SignalBecomes(A01, "Live, 2 sources")) << JoinLines(ListRows(window->m_list));
    Pick(A01);
    // ArtDmx carries an even number of slots: the fourth is 0 from both, the first heard's.
    const std::vector<std::string> named = {"Desk A | 10.78.0.2 |  |  | 3 of 4",
                                            "Desk B | 10.79.0.2 |  |  | 1 of 4"};
    EXPECT_TRUE(RunLoopUntil([&] { return Sources() == named; }, 5000)) << JoinLines(Sources());
    EXPECT_TRUE(RunLoopUntil([&] {
        return ConflictShown("Error: A 0-1: Desk A (10.78.0.2) and Desk B (10.79.0.2) both send; their levels merge");
    }, 3000));
    Pick(A01, true);
    ASSERT_TRUE(RunLoopUntil([&] { return window->LevelsWindowOf(A01) != nullptr; }, 3000));
    EXPECT_TRUE(RunLoopUntil([&] { return Merged(A01, 5) == "255 Desk A; 255 Desk B; 128 Desk A; 0 Desk A; 0 -; "; }, 3000))
        << Merged(A01, 5);
    EXPECT_TRUE(RunLoopUntil([&] { return Marked(1, SignalLiveColour()); }, 3000));

    // A 0-2 is on the wire and no port takes it: a row of its own, and a note.
    ASSERT_TRUE(SignalBecomes(A02, "Live")) << JoinLines(ListRows(window->m_list));
    EXPECT_EQ(ListRow(window->m_list, window->m_list->RowOf(A02)),
              "Art-Net | A 0-2 (3) |  |  | Not in the rack | Live");
    EXPECT_TRUE(ConflictShown("Note: A 0-2 is on the network, but no output port takes it"));
}

TEST_F(OlaLab, UniversesAddedByNumberAreWatchedAndRefusedJoinsAreShown)
{
    ASSERT_TRUE(deskA->PatchOutput("E1.31", 0, 8));
    OlaStream a(*deskA, 8, 0, {77});
    // S 8 is no port's: not joined, not heard.
    RunLoopFor(1500);
    EXPECT_EQ(window->m_list->RowOf(S8), -1);
    wxString shown;
    wxTEST_DIALOG(Choose(rkControlPanel::ID_WATCH_UNIVERSES), TypeText("8", &shown));
    EXPECT_EQ(shown, "");
    ASSERT_TRUE(SignalBecomes(S8, "Live")) << JoinLines(ListRows(window->m_list));
    EXPECT_EQ(ListRow(window->m_list, window->m_list->RowOf(S8)), "sACN | S 8 |  |  | Not in the rack | Live");

    // The system allows no more memberships: what else is added is listed, and why.
    MembershipLimit limit(1);
    ASSERT_TRUE(limit.ok());
    wxTEST_DIALOG(Choose(rkControlPanel::ID_WATCH_UNIVERSES), TypeText("8 x", &shown),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("what is wrong"),
                  TypeText("8, 20-21", &shown));
    EXPECT_EQ(shown, "8 x") << "asked again with what was typed";
    EXPECT_TRUE(SignalBecomes({DmxProtocol::Sacn, 20}, "Not watched", 3000))
        << JoinLines(ListRows(window->m_list));
    EXPECT_EQ(SignalOf({DmxProtocol::Sacn, 21}), "Not watched");
    EXPECT_EQ(SignalOf(S8), "Live") << "what was joined stays joined";
    for (int universe : {20, 21})
        EXPECT_TRUE(ConflictShown("Note: S " + std::to_string(universe) +
                                  " is not watched: the system refused to join its multicast group "
                                  "(No buffer space available)"))
            << universe;
    EXPECT_EQ(LoadAddedUniverses(rkAddressListFile::UserFilePath()), (std::set<int>{8, 20, 21}));
    // The next dialog shows the list; fewer universes leave the refusals behind.
    wxTEST_DIALOG(Choose(rkControlPanel::ID_WATCH_UNIVERSES), TypeText("8", &shown));
    EXPECT_EQ(shown, "8, 20, 21");
    EXPECT_EQ(LoadAddedUniverses(rkAddressListFile::UserFilePath()), (std::set<int>{8}));
    EXPECT_TRUE(RunLoopUntil([&] { return window->m_list->RowOf({DmxProtocol::Sacn, 20}) == -1; }, 3000));
    EXPECT_FALSE(ConflictShown("Note: S 20 is not watched: the system refused to join its multicast group "
                               "(No buffer space available)"));
}
