// End to end with simulated devices: the "Universes" window beside the rack, its rows and
// conflicts, a chosen row outlined in the rack, the warning marks on conflicting ports,
// the window following a change and devices turning lost, a module's ports named by its
// switch and slot, and "Report..." through the native file dialog.

#include "app/ControlPanel.h"
#include "app/LevelsGrid.h"
#include "app/LevelsWindow.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "app/SignalSourcesList.h"
#include "app/UniversesList.h"
#include "app/UniversesWindow.h"
#include "common/Colours.h"
#include "common/IPv4.h"
#include "devices/BaseNode.h"
#include "ports/DMXPort.h"
#include "support/DeviceSimulator.h"
#include "support/DmxPackets.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/LabRack.h"
#include "support/ListRows.h"
#include "support/OffScreen.h"
#include "support/UdpPeer.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Two inputs feed A 1-0 (an error); S 7 is fed and taken; the Finch alone takes S 99,
// which nothing feeds (a note).
const char* const RACK = R"(
model=robin ip=10.77.0.12 devid=0x0C12 name="FOH Robin" dmx1=in:artnet:0x10 dmx2=out:sacn:7 dmx3=off
model=heron ip=10.77.0.14 devid=0x0E14 name="Stage Heron" dmx1=in:artnet:0x10 dmx2=out:artnet:0x10 dmx3=in:sacn:7 dmx4=off dmx5=off dmx6=off
model=finch ip=10.77.0.11 devid=0x0B11 name="Truss Finch" dmx1=out:sacn:99
)";

std::string PortName(rkBaseNode* node, int number)
{
    return node->m_settings.name + " (" + std::string(node->m_productName.utf8_str()) + ", " +
           std::string(FormatIPv4(node->m_net.ip).utf8_str()) + ") port " + std::to_string(number);
}

std::vector<std::string> Rows(rkUniversesList* list)
{
    return ListRows(list);
}

std::string Join(const std::vector<std::string>& lines)
{
    return JoinLines(lines);
}

// Pixels of the outline colour in the bands just above and below the port, clear of
// the outlines of its neighbours to either side.
int OutlinePixels(rkRackPanel* rack, rkDMXPort* port)
{
    const wxImage picture = PaintRackWindow(rack);
    const wxRect box = ClientRectOf(rack, port);
    const int inset = 8;
    const wxRect above(box.x + inset, box.y - 6, box.width - 2 * inset, 6);
    const wxRect below(box.x + inset, box.GetBottom() + 1, box.width - 2 * inset, 6);
    return CountPixels(picture, above, UniverseOutlineColour()) +
           CountPixels(picture, below, UniverseOutlineColour());
}

class UniversesLab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lab.ok());
        panel = lab.frame->m_controlPanel;
        rack = lab.frame->GetRackPanel();
        ASSERT_TRUE(sim.ok());
        lab.frame->SetPosition(wxPoint(0, 0));
        lab.frame->SetClientSize(810, 560);
        ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, 3); }, 10000));
        robin = LabNodeAt(rack, "10.77.0.12");
        heron = LabNodeAt(rack, "10.77.0.14");
        finch = LabNodeAt(rack, "10.77.0.11");
        ASSERT_TRUE(robin && heron && finch);
        // The pointer rests away from the rack, so no port shows its hover look.
        wxUIActionSimulator().MouseMove(wxPoint(1270, 1010));
    }

    // The strip's menu item, as the native menu hands it to the panel.
    void Choose(int command)
    {
        wxCommandEvent event(wxEVT_MENU, command);
        panel->ProcessWindowEvent(event);
    }

    rkUniversesWindow* OpenUniverses()
    {
        Choose(rkControlPanel::ID_SHOW_UNIVERSES);
        rkUniversesWindow* window = lab.frame->m_universesWindow;
        EXPECT_TRUE(window && window->IsShown());
        return window;
    }

    void ClickRow(rkUniversesList* list, long row)
    {
        wxRect rect;
        ASSERT_TRUE(list->GetItemRect(row, rect));
        wxUIActionSimulator input;
        input.MouseMove(list->ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
        input.MouseClick();
        ASSERT_TRUE(RunLoopUntil([&] { return list->IsSelected(row); }, 3000));
    }

    LabFrame lab;
    DeviceSimulator sim{lab.m_peer, RACK};
    rkControlPanel* panel = nullptr;
    rkRackPanel* rack = nullptr;
    rkBaseNode* robin = nullptr;
    rkBaseNode* heron = nullptr;
    rkBaseNode* finch = nullptr;
};
} // namespace

TEST_F(UniversesLab, ListsEachUniverseWithItsInputsAndOutputsAndTheConflicts)
{
    rkUniversesWindow* window = OpenUniverses();
    ASSERT_NE(window, nullptr);
    const std::vector<std::string> expected = {
        "Art-Net | A 1-0 (17) | " + PortName(robin, 1) + "; " + PortName(heron, 1) + " | " +
            PortName(heron, 2) + " | Conflict | None",
        "sACN | S 7 | " + PortName(heron, 3) + " | " + PortName(robin, 2) + " |  | None",
        "sACN | S 99 |  | " + PortName(finch, 1) + " | No input | None",
    };
    ASSERT_TRUE(RunLoopUntil([&] { return Rows(window->m_list) == expected; }, 3000))
        << Join(Rows(window->m_list));
    // Each port's number shows whole: its column is as wide as its longest text.
    wxListView* list = window->m_list;
    for (const int column : {rkUniversesList::COLUMN_INPUTS, rkUniversesList::COLUMN_OUTPUTS})
        EXPECT_GE(list->GetColumnWidth(column), list->GetTextExtent(list->GetItemText(0, column)).x)
            << "column " << column;
    const wxArrayString conflicts = window->m_conflicts->GetStrings();
    ASSERT_EQ(conflicts.size(), 5u);
    EXPECT_EQ(conflicts[0].utf8_string(), "Error: A 1-0: 2 inputs feed it: " + PortName(robin, 1) +
                                              "; " + PortName(heron, 1));
    EXPECT_EQ(conflicts[1].utf8_string(),
              "Note: S 99: no port in the rack feeds it (a console may): " + PortName(finch, 1));
    // No DMX on the lab's link: every output's universe is silent.
    EXPECT_EQ(conflicts[2].utf8_string(),
              "Note: A 1-0: no signal for " + PortName(heron, 2) +
                  " (Art-Net sent by unicast to the nodes does not reach this computer)");
    EXPECT_EQ(conflicts[3].utf8_string(), "Note: S 7: no signal for " + PortName(robin, 2));
    EXPECT_EQ(conflicts[4].utf8_string(), "Note: S 99: no signal for " + PortName(finch, 1));

    // Beside the rack, which stays usable.
    EXPECT_GE(window->GetScreenPosition().x, 0);
    EXPECT_TRUE(lab.frame->IsEnabled());
    EXPECT_TRUE(rack->IsEnabled());
}

TEST_F(UniversesLab, ConflictingPortsCarryAWarningMarkInTheRack)
{
    rack->Scroll(0, 0);
    ASSERT_TRUE(RunLoopUntil([&] { return !rack->Universes().Map().conflicts.empty(); }, 3000));
    const wxImage picture = PaintRackWindow(rack);
    const auto marks = [&](rkDMXPort* port, const wxColour& colour) {
        return CountPixels(picture, ClientRectOf(rack, port), colour);
    };
    EXPECT_GT(marks(robin->m_dmxPorts[0], ConflictColour()), 20) << "input of two";
    EXPECT_EQ(marks(robin->m_dmxPorts[1], ConflictColour()), 0) << "S 7 is fine";
    EXPECT_EQ(marks(robin->m_dmxPorts[1], NoteColour()), 0);
    ScrollIntoView(rack, heron);
    const wxImage heronPicture = PaintRackWindow(rack);
    EXPECT_GT(CountPixels(heronPicture, ClientRectOf(rack, heron->m_dmxPorts[0]),
                          ConflictColour()),
              20);
    EXPECT_EQ(CountPixels(heronPicture, ClientRectOf(rack, heron->m_dmxPorts[1]),
                          ConflictColour()),
              0) << "an output of a doubly fed universe is no input of two";
    // A console may feed what nothing in the rack feeds: the window says so, the rack
    // carries no mark.
    ScrollIntoView(rack, finch);
    const wxImage finchPicture = PaintRackWindow(rack);
    for (const wxColour& colour : {NoteColour(), ConflictColour()})
        EXPECT_EQ(CountPixels(finchPicture, ClientRectOf(rack, finch->m_dmxPorts[0]), colour), 0)
            << "no mark on the output nothing in the rack feeds";
}

TEST_F(UniversesLab, LostDevicesNeitherFeedNorTakeAUniverse)
{
    rkUniversesWindow* window = OpenUniverses();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(RunLoopUntil([&] { return window->m_list->GetItemCount() == 3; }, 3000));
    // Every device falls silent and turns lost: nothing is fed or taken, nothing is wrong.
    sim.ToggleSilence();
    ASSERT_TRUE(RunLoopUntil([&] { return robin->m_linkState == LINK_LOST; }, 10000));
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            return window->m_list->GetItemCount() == 0 && window->m_conflicts->IsEmpty();
        },
        3000))
        << Join(Rows(window->m_list));
    rack->Scroll(0, 0);
    RunLoopFor(100);
    EXPECT_EQ(CountPixels(PaintRackWindow(rack), ClientRectOf(rack, robin->m_dmxPorts[0]),
                          ConflictColour()),
              0) << "a lost input is no input of two";
    // They answer again: the two inputs of A 1-0 are back.
    sim.ToggleSilence();
    EXPECT_TRUE(RunLoopUntil([&] { return window->m_list->GetItemCount() == 3; }, 10000));
    EXPECT_EQ(RowStatus(rack->Universes().Map().rows.at(0)), "Conflict");
}

TEST_F(UniversesLab, ChoosingARowScrollsToItsFirstPortAndOutlinesEveryPortOfIt)
{
    rkUniversesWindow* window = OpenUniverses();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(RunLoopUntil([&] { return window->m_list->GetItemCount() == 3; }, 3000));
    rack->Scroll(0, 0);
    // S 99: the Finch's port alone, out of sight at the top of the rack.
    const long finchRow = window->m_list->RowOf({DmxProtocol::Sacn, 99});
    ASSERT_GE(finchRow, 0);
    rkDMXPort* finchPort = finch->m_dmxPorts[0];
    ASSERT_FALSE(wxRect(rack->GetClientSize()).Contains(ClientRectOf(rack, finchPort)));
    ClickRow(window->m_list, finchRow);
    ASSERT_TRUE(RunLoopUntil(
        [&] { return wxRect(rack->GetClientSize()).Contains(ClientRectOf(rack, finchPort)); },
        3000))
        << "scroll " << rack->GetScrollPos(wxVERTICAL);
    EXPECT_GT(OutlinePixels(rack, finchPort), 80);

    // A 1-0: its first port is the Robin's, at the top; each of its ports is outlined, no other.
    const long artnetRow = window->m_list->RowOf({DmxProtocol::ArtNet, 0x10});
    ClickRow(window->m_list, artnetRow);
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            return wxRect(rack->GetClientSize()).Contains(ClientRectOf(rack, robin->m_dmxPorts[0]));
        },
        3000));
    const struct
    {
        rkDMXPort* port;
        bool outlined;
    } ports[] = {{robin->m_dmxPorts[0], true},  {heron->m_dmxPorts[0], true},
                 {heron->m_dmxPorts[1], true},  {robin->m_dmxPorts[1], false},
                 {heron->m_dmxPorts[2], false}, {finchPort, false}};
    for (const auto& each : ports)
    {
        const auto* node = dynamic_cast<rkBaseNode*>(each.port->m_parent);
        SCOPED_TRACE(std::to_string(each.port->m_portIndex + 1) + " of " + node->m_settings.name);
        ScrollIntoView(rack, each.port);
        const int outline = OutlinePixels(rack, each.port);
        if (each.outlined)
            EXPECT_GT(outline, 80);
        else
            EXPECT_EQ(outline, 0);
    }

    // Each is taken where it shows whole, the window wide enough for every port's number.
    rack->Scroll(0, 0);
    int columns = 0;
    for (int column = 0; column < window->m_list->GetColumnCount(); ++column)
        columns += window->m_list->GetColumnWidth(column);
    window->SetSize(wxRect(0, lab.frame->GetScreenRect().GetBottom() + 1, columns + 40, 420));
    RunLoopFor(300);
    SaveBesideTests(Stacked(Grab(lab.frame), Grab(window)), "universes-window.png");
}

TEST_F(UniversesLab, FollowsASettingsChange)
{
    rkUniversesWindow* window = OpenUniverses();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(RunLoopUntil([&] { return window->m_list->GetItemCount() == 3; }, 3000));
    // The Heron's input of A 1-0 becomes an output of S 42, as its dialog writes it; the
    // device takes it and reports it back.
    rkDMXPort* port = heron->m_dmxPorts[0];
    port->m_settings.direction = DmxPortSettings::DIRECTION_OUTPUT;
    port->m_settings.protocol = DmxPortSettings::PROTOCOL_SACN;
    port->m_settings.universe = 42;
    port->MarkChanged();
    const std::vector<std::string> expected = {
        "Art-Net | A 1-0 (17) | " + PortName(robin, 1) + " | " + PortName(heron, 2) + " |  | None",
        "sACN | S 7 | " + PortName(heron, 3) + " | " + PortName(robin, 2) + " |  | None",
        "sACN | S 42 |  | " + PortName(heron, 1) + " | No input | None",
        "sACN | S 99 |  | " + PortName(finch, 1) + " | No input | None",
    };
    ASSERT_TRUE(RunLoopUntil([&] { return Rows(window->m_list) == expected; }, 3000))
        << Join(Rows(window->m_list));
    ASSERT_TRUE(RunLoopUntil([&] { return sim.Received("SetDmxPort").size() == 1; }, 3000));
    for (const wxString& conflict : window->m_conflicts->GetStrings())
        EXPECT_FALSE(conflict.StartsWith("Error")) << conflict;
    rack->Scroll(0, 0);
    RunLoopFor(100);
    EXPECT_EQ(CountPixels(PaintRackWindow(rack), ClientRectOf(rack, robin->m_dmxPorts[0]),
                          ConflictColour()),
              0) << "the mark stays after the conflict went";
}

TEST(UniversesModules, AModulesPortIsNamedByItsSwitchAndSlotAndProtocolsCountFromOne)
{
    // The switch's module in slot C feeds S 300, which the Robin takes. The Robin also
    // takes A 0-4, the console's universe 5, and feeds S 4: two universes, no mix.
    const char* const rack = R"(
model=condor ip=10.77.0.21 devid=0x1521 name="Main Condor" switchports=10 modules=0/0/4 dmx3.1=in:sacn:300 dmx3.2=off dmx3.3=off dmx3.4=off
model=robin ip=10.77.0.12 devid=0x0C12 name="FOH Robin" dmx1=out:sacn:300 dmx2=out:artnet:0x04 dmx3=in:sacn:4
)";
    LabFrame lab;
    ASSERT_TRUE(lab.ok());
    DeviceSimulator sim(lab.m_peer, rack);
    ASSERT_TRUE(sim.ok());
    rkRackPanel* panel = lab.frame->GetRackPanel();
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(panel, 2); }, 15000));
    rkBaseNode* condor = LabNodeAt(panel, "10.77.0.21");
    rkBaseNode* robin = LabNodeAt(panel, "10.77.0.12");
    ASSERT_TRUE(condor && robin);
    const std::string condorText = "Main Condor (" + std::string(condor->m_productName.utf8_str()) +
                                   ", 10.77.0.21) slot C port 1";
    wxCommandEvent choice(wxEVT_MENU, rkControlPanel::ID_SHOW_UNIVERSES);
    lab.frame->m_controlPanel->ProcessWindowEvent(choice);
    rkUniversesWindow* window = lab.frame->m_universesWindow;
    ASSERT_NE(window, nullptr);
    const std::vector<std::string> expected = {
        "Art-Net | A 0-4 (5) |  | " + PortName(robin, 2) + " | No input | None",
        "sACN | S 4 | " + PortName(robin, 3) + " |  |  | None",
        "sACN | S 300 | " + condorText + " | " + PortName(robin, 1) + " |  | None",
    };
    ASSERT_TRUE(RunLoopUntil([&] { return Rows(window->m_list) == expected; }, 5000))
        << Join(Rows(window->m_list));
    const wxArrayString conflicts = window->m_conflicts->GetStrings();
    ASSERT_EQ(conflicts.size(), 3u);
    EXPECT_EQ(conflicts[0].utf8_string(),
              "Note: A 0-4: no port in the rack feeds it (a console may): " + PortName(robin, 2));
    // No DMX on the lab's link: the rest are the outputs' silent universes.
    EXPECT_TRUE(conflicts[1].StartsWith("Note: A 0-4: no signal for ")) << conflicts[1];
    EXPECT_EQ(conflicts[2].utf8_string(), "Note: S 300: no signal for " + PortName(robin, 1));
}

TEST_F(UniversesLab, ReportWritesTheChosenFileAndSaysWhyWhenItCannot)
{
    char folder[] = "/tmp/patchdesk-lab-report-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/handover.html";
    wxTEST_DIALOG(Choose(rkControlPanel::ID_WRITE_REPORT),
                  wxExpectModal<wxFileDialog>(wxString::FromUTF8(path)));
    // The page's tables as the HTML parser reads them: the universes, then one per device.
    xmlDoc* page = htmlReadFile(path.c_str(), nullptr, HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    ASSERT_NE(page, nullptr);
    std::vector<std::string> headings;
    int tables = 0;
    const std::function<void(xmlNode*)> walk = [&](xmlNode* node) {
        for (; node; node = node->next)
        {
            if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "table") == 0)
                ++tables;
            if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "h3") == 0)
            {
                xmlChar* text = xmlNodeGetContent(node);
                headings.push_back(reinterpret_cast<const char*>(text));
                xmlFree(text);
            }
            walk(node->children);
        }
    };
    walk(xmlDocGetRootElement(page));
    xmlFreeDoc(page);
    EXPECT_EQ(tables, 1 + 3);
    ASSERT_EQ(headings.size(), 3u);
    EXPECT_NE(headings[0].find(" (LinkRay"), std::string::npos) << headings[0];

    const std::string blocked = std::string(folder) + "/missing/rack.csv";
    wxTEST_DIALOG(Choose(rkControlPanel::ID_WRITE_REPORT),
                  wxExpectModal<wxFileDialog>(wxString::FromUTF8(blocked)),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("the reason"));
    std::remove(path.c_str());
    rmdir(folder);
}

TEST_F(UniversesLab, ShowsTheLiveSignalOfARackUniverseAndOpensItsLevels)
{
    // Multicast inside a namespace needs a route on both ends of the link.
    ASSERT_TRUE(RunCommand("ip route add 224.0.0.0/4 dev " + lab.m_peer.localInterface()));
    ASSERT_TRUE(RunCommand(lab.m_peer.Exec() + "ip route add 224.0.0.0/4 dev " + lab.m_peer.peerInterface()));
    const int peer = lab.m_peer.OpenPeerUdpSocket(0);
    ASSERT_GE(peer, 0);
    rkUniversesWindow* window = OpenUniverses();
    ASSERT_NE(window, nullptr);
    // S 7 is the rack's: its group is joined without being asked for.
    SacnDataFields fields;
    fields.universe = 7;
    fields.slots.assign(512, 0);
    fields.slots[0] = 200;
    const long row = window->m_list->RowOf({DmxProtocol::Sacn, 7});
    ASSERT_GE(row, 0);
    const auto live = [&] { return window->m_list->GetItemText(row, rkUniversesList::COLUMN_SIGNAL) == "Live"; };
    bool heard = false;
    for (int i = 0; i < 40 && !heard; ++i, ++fields.sequence)
    {
        SendUdp(peer, "239.255.0.7", 5568, SacnDataPacket(fields));
        heard = RunLoopUntil(live, 150);
    }
    close(peer);
    ASSERT_TRUE(heard) << Join(Rows(window->m_list));
    // The conflicts follow the signal within half a second.
    const auto silentNote = [&] {
        for (const wxString& conflict : window->m_conflicts->GetStrings())
            if (conflict.StartsWith("Note: S 7: no signal"))
                return true;
        return false;
    };
    EXPECT_TRUE(RunLoopUntil([&] { return !silentNote(); }, 3000));

    // The rack's ports carry the signal's mark: live on S 7, none on S 99.
    rack->Scroll(0, 0);
    const auto marked = [&](rkBaseNode* node, int port, const wxColour& colour) {
        return CountPixels(PaintRackWindow(rack), ClientRectOf(rack, node->m_dmxPorts[size_t(port)]), colour) > 0;
    };
    EXPECT_TRUE(RunLoopUntil([&] { return marked(robin, 1, SignalLiveColour()); }, 3000));
    EXPECT_TRUE(marked(heron, 2, SignalLiveColour())) << "the input feeding S 7 is seen on the wire";
    EXPECT_TRUE(marked(finch, 0, SignalNoneColour()));
    EXPECT_FALSE(marked(finch, 0, SignalLiveColour()));

    ClickRow(window->m_list, row);
    ASSERT_TRUE(RunLoopUntil([&] { return window->m_sources->GetItemCount() == 1; }, 3000));
    EXPECT_EQ(window->m_sources->GetItemText(0, 0), "Desk A");
    EXPECT_EQ(window->m_sources->GetItemText(0, 1), "10.77.0.2");

    wxRect rect;
    ASSERT_TRUE(window->m_list->GetItemRect(row, rect));
    wxUIActionSimulator input;
    input.MouseMove(window->m_list->ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
    input.MouseDblClick();
    ASSERT_TRUE(RunLoopUntil([&] { return window->LevelsWindowOf({DmxProtocol::Sacn, 7}) != nullptr; }, 3000));
    const rkLevelsWindow* levels = window->LevelsWindowOf({DmxProtocol::Sacn, 7});
    EXPECT_EQ(levels->m_grid->Levels().levels[0], 200);
    EXPECT_EQ(levels->m_grid->Levels().winner[0], 0);
    EXPECT_EQ(levels->m_grid->Levels().winner[1], 0) << "a level of 0 is sent too";
}
