// The live rack in its saved form, and a saved device written back into its node, against
// the simulator's device model in-process (ModelLab): what was read is saved and nothing
// else, and what Apply writes reaches the devices the way a dialog's OK does.

#include "Device.h"

#include "app/ApplyFollowUp.h"
#include "app/CompareWindow.h"
#include "app/ControlPanel.h"
#include "app/Globals.h"
#include "app/LiveRack.h"
#include "app/MainFrame.h"
#include "app/RackApply.h"
#include "app/RackPanel.h"
#include "common/Colours.h"
#include "common/Controls/CanvasSwitchAndButton.h"
#include "devices/BaseNode.h"
#include "ports/DMXPort.h"
#include "ports/DMXPortDialog.h"
#include "ports/SwitchPort.h"
#include "support/EventLoop.h"
#include "support/LabRack.h"
#include "support/ModelLab.h"
#include "settings/RackFile.h"
#include "support/SettingFields.h"
#include "support/UserActions.h"
#include "ports/SwitchPortDialog.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/treelist.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// Upper bound on lab ticks for DiscoverAll and for TickUntil's default. Past it, a full read or a
// wait counts as failed instead of hanging the test.
constexpr int SETTLE_TICKS = 600;

// One simulator line per device. Its order must match the Device enum, because lab.devices,
// m_saved.devices and m_shown are all indexed by ROBIN, PLOVER and CONDOR. Plover's ports 5 and 6
// form a loop pair, which the loop tests further down depend on.
const std::vector<std::string> RACK = {
    "model=robin ip=10.77.0.11 mask=255.255.255.0 name=\"FOH Robin\" devid=0x0B11 id=11 "
    "mac=02:4c:52:00:00:0b lock=unlocked display=5s dmx1=out:artnet:0x01 dmx2=in:sacn:12 "
    "dmx3=out:artnet:0x05",
    "model=plover ip=10.77.0.19 mask=255.255.255.0 name=\"Core Plover\" devid=0x1319 id=119 "
    "lock=unlocked display=on sw1=trunk sw2=normal:10 sw4=normal:20 sw5=loop:6 sw6=loop:5 sw8=off",
    "model=condor ip=10.77.0.21 mask=255.255.255.0 name=\"Main Condor\" devid=0x1521 id=121 "
    "lock=locked display=1min switchports=10 modules=8/0/4 opta=1 sw1=trunk sw3=loop:4 "
    "sw4=loop:3 sw7=normal:5 dmx3.1=in:sacn:300 dmx3.2=out:shownet:40",
};
// Positions in RACK. The tests index m_saved.devices with these too, so they take LiveRack to list
// the devices in the order RACK gives them.
enum Device
{
    ROBIN,
    PLOVER,
    CONDOR
};

// Builds a simulator DMX port with only direction and universe code set; every other field keeps
// its default.
devsim::DmxPortConfig Port(uint8_t direction, uint16_t code)
{
    devsim::DmxPortConfig port;
    port.direction = direction;
    port.universeCode = code;
    return port;
}

// Changes made at the devices' own panels, to every kind of setting a rack file holds.
void ChangeBehindTheProgramsBack(ModelLab& lab)
{
    // Each block copies the device's current state, edits the copy and hands it back through
    // ReplaceState. The expected differences in CompareListsExactlyWhatChangedAndApplyRestoresIt
    // follow from these edits: Robin's name, lock, mask and port 2 give NAME, LOCK, NETWORK and
    // DMX_PORT 1.
    devsim::DeviceState robin = lab.devices[ROBIN].State();
    robin.name = "Spare Robin";
    robin.lockCode = 2;
    robin.mask = 0xFFFF0000;
    robin.dmxPorts[1] = Port(devsim::kOutput, 0x0207);
    lab.ReplaceState(ROBIN, robin);

    devsim::DeviceState plover = lab.devices[PLOVER].State();
    // Indexes here are zero-based and port numbers one-based, so index 1 is port 2. The VLAN, the
    // role and the speed edits give SWITCH_PORT rows 2, 5 and 7. Port 6 still names 5 as its
    // partner, yet the comparison lists no row for it.
    plover.switchPorts[1].vlan = 30;
    plover.switchPorts[4] = {devsim::kRoleNormal, 0, 4, 0};  // its partner stays looped here
    plover.switchPorts[6].speed = 2;
    lab.ReplaceState(PLOVER, plover);

    devsim::DeviceState condor = lab.devices[CONDOR].State();
    // These give DISPLAY, SWITCH_PORT 7 and MODULE_DMX_PORT slot 2, number 16 * 3. That number is
    // the first port of the slot-2 module.
    condor.displayCode = 2;
    condor.switchPorts[6].vlan = 9;
    condor.modules[2][0] = Port(devsim::kOutput, 0x0209);
    lab.ReplaceState(CONDOR, condor);
}

// Asks for the poll replies (addresses) and reads every device again from the start.
bool ReadAllAgain(ModelLab& lab)
{
    // ReadAgain alone only starts a fresh read. DiscoverAll then ticks until every node has been
    // read whole, or fails after SETTLE_TICKS.
    for (size_t i = 0; i < lab.devices.size(); ++i)
        lab.NodeOf(i)->ReadAgain();
    return lab.DiscoverAll(SETTLE_TICKS);
}

// What the program shows of device i and its modules.
SettingFields ShownFields(ModelLab& lab, size_t device)
{
    // Merges the program fields of every node the lab maps to this device. When two nodes give the
    // same key, the later one in rack order wins.
    SettingFields fields;
    for (rkBaseNode* node : lab.rack->Nodes())
        if (lab.DeviceOf(node) == static_cast<int>(device))
            for (const auto& [key, value] : ProgramFields(*node))
                fields[key] = value;
    return fields;
}

// Every field the program showed, as the device holds it now.
SettingFields HeldByDevice(ModelLab& lab, size_t device, const SettingFields& shown)
{
    // Every field the program showed is looked up in the device's current state. A field the
    // device no longer holds reads "(absent)", so comparing against `shown` catches both changed
    // and vanished settings. Fields the program never showed are ignored.
    const SettingFields held = DeviceFields(lab.devices[device].State());
    SettingFields fields;
    for (const auto& entry : shown)
        fields[entry.first] = held.count(entry.first) ? held.at(entry.first) : "(absent)";
    return fields;
}

// Applies saved device i to lab node i, so saved must list the devices in lab order. Exchange lets
// the sends reach the simulated devices before the caller reads their state.
void ApplyAll(ModelLab& lab, const SavedRack& saved)
{
    // An ASSERT in a void helper returns only from the helper; the calling test carries on with
    // the failure recorded.
    ASSERT_EQ(saved.devices.size(), lab.devices.size());
    for (size_t i = 0; i < lab.devices.size(); ++i)
        EXPECT_TRUE(ApplySavedDevice(*lab.NodeOf(i), saved.devices[i])) << i;
    lab.Exchange();
}

class RackApply : public ::testing::Test
{
protected:
    // SetUp takes m_saved and m_shown from one complete read, before any test changes a device.
    // Every restore check compares against this moment.
    void SetUp() override
    {
        ASSERT_TRUE(m_lab.ok());
        ASSERT_TRUE(m_lab.DiscoverAll(SETTLE_TICKS));
        m_saved = LiveRack(m_lab.rack->Nodes());
        for (size_t i = 0; i < m_lab.devices.size(); ++i)
            m_shown.push_back(ShownFields(m_lab, i));
    }
    // g_autoSend is global and several tests turn it off. Restoring it here keeps sends in later
    // tests from being held back.
    void TearDown() override { g_autoSend = true; }

    // Built from RACK before SetUp runs; ok() reports whether the lab started.
    ModelLab m_lab{RACK};
    // The rack as LiveRack saved it after the first read, before any change.
    SavedRack m_saved;
    // One SettingFields per device, indexed like lab.devices.
    std::vector<SettingFields> m_shown;  // at the save
};
}  // namespace

// Checks that LiveRack holds what the devices reported: identity, node and network settings, DMX
// ports, switch ports and module slots.
TEST_F(RackApply, LiveRackHoldsWhatTheDevicesReported)
{
    // One saved device per RACK line.
    ASSERT_EQ(m_saved.devices.size(), 3u);
    const SavedDevice& robin = m_saved.devices[ROBIN];
    EXPECT_EQ(robin.model, 0x0103);
    EXPECT_EQ(robin.deviceId, 0x0B11u);
    EXPECT_EQ(robin.mac, (HardwareAddress{0x02, 0x4c, 0x52, 0x00, 0x00, 0x0b}));
    ASSERT_TRUE(robin.node && robin.net);
    EXPECT_EQ(robin.node->name, "FOH Robin");
    EXPECT_FALSE(robin.node->locked);
    // The RACK line's ip and mask as integers, with the last field false.
    EXPECT_EQ(*robin.net, (NetSettings{0x0A4D000B, 0xFFFFFF00, false}));
    ASSERT_EQ(robin.dmxPorts.size(), 3u);
    EXPECT_EQ(robin.dmxPorts[1].number, 1);  // numbered from 0 on the wire
    EXPECT_EQ(robin.dmxPorts[1].settings, (DmxPortSettings{DmxPortSettings::DIRECTION_INPUT,
                                                           DmxPortSettings::PROTOCOL_SACN, 12, 0}));
    EXPECT_TRUE(robin.switchPorts.empty());
    EXPECT_TRUE(robin.modules.empty());

    const SavedDevice& plover = m_saved.devices[PLOVER];
    ASSERT_EQ(plover.switchPorts.size(), 8u);
    // Index 4 is port 5, the first half of the loop with port 6.
    EXPECT_EQ(plover.switchPorts[4].number, 5);
    EXPECT_EQ(plover.switchPorts[4].settings.role, SwitchPortSettings::ROLE_LOOP);
    EXPECT_EQ(plover.switchPorts[4].settings.loopPartner, 6);
    EXPECT_EQ(plover.switchPorts[3].settings.vlan, 20);

    const SavedDevice& condor = m_saved.devices[CONDOR];
    ASSERT_TRUE(condor.node);
    EXPECT_TRUE(condor.node->locked);
    EXPECT_TRUE(condor.dmxPorts.empty());
    ASSERT_EQ(condor.modules.size(), 2u);  // slots 0 and 2; slot 1 is empty
    EXPECT_EQ(condor.modules[0].slot, 0);
    EXPECT_EQ(condor.modules[0].model, 0x010A);
    EXPECT_EQ(condor.modules[0].dmxPorts.size(), 8u);
    EXPECT_EQ(condor.modules[1].slot, 2);
    ASSERT_EQ(condor.modules[1].dmxPorts.size(), 4u);
    // Module port numbers are 16 per slot, offset by one slot. Slot 2's second port is 16 * 3 + 1
    // = 49, and its first is 48, as in the comparison test.
    EXPECT_EQ(condor.modules[1].dmxPorts[1].number, 16 * 3 + 1);
    EXPECT_EQ(condor.modules[1].dmxPorts[1].settings,
              (DmxPortSettings{DmxPortSettings::DIRECTION_OUTPUT, DmxPortSettings::PROTOCOL_SHOWNET,
                               40, 0}));
}

// Changes every device behind the program's back, then applies the saved rack. The devices must
// end up holding exactly what the program showed at the save.
TEST_F(RackApply, RestoresWhatChangedBehindTheProgramsBack)
{
    ChangeBehindTheProgramsBack(m_lab);
    ASSERT_TRUE(ReadAllAgain(m_lab));
    // Without this guard, a read that missed the changes would let the restore checks below pass
    // with nothing applied.
    for (size_t i = 0; i < m_lab.devices.size(); ++i)
        ASSERT_NE(ShownFields(m_lab, i), m_shown[i])
            << "the program did not see device " << i << " change";

    ApplyAll(m_lab, m_saved);

    // Each device's held fields must equal those shown at the save. On failure FieldChanges lists
    // only the keys that differ.
    for (size_t i = 0; i < m_lab.devices.size(); ++i)
        EXPECT_EQ(HeldByDevice(m_lab, i, m_shown[i]), m_shown[i])
            << m_lab.devices[i].Label() << ":\n"
            << FieldChanges(m_shown[i], HeldByDevice(m_lab, i, m_shown[i]));
    // Every send has been taken by a device; none is left waiting in the lab.
    EXPECT_TRUE(m_lab.UnreadSends().empty());
    // A fresh read must show the same fields as at the save. This proves the program sees the
    // restore, not just the devices.
    ASSERT_TRUE(ReadAllAgain(m_lab));
    for (size_t i = 0; i < m_lab.devices.size(); ++i)
        EXPECT_EQ(ShownFields(m_lab, i), m_shown[i]) << i;
}

// With g_autoSend off, applying only stages the settings: nothing reaches the device and the
// changed port is drawn in red. Pressing Update sends it all.
TEST_F(RackApply, WithAutoUpdateOffHoldsInRedUntilUpdate)
{
    ChangeBehindTheProgramsBack(m_lab);
    ASSERT_TRUE(ReadAllAgain(m_lab));
    // Taken before the apply, so the check below can show that Robin still holds its changed
    // values.
    const SettingFields changed = HeldByDevice(m_lab, ROBIN, m_shown[ROBIN]);
    g_autoSend = false;

    ApplyAll(m_lab, m_saved);

    EXPECT_EQ(HeldByDevice(m_lab, ROBIN, m_shown[ROBIN]), changed) << "sent before Update";
    rkDMXPort* port = m_lab.NodeOf(ROBIN)->m_dmxPorts[1];
    ScrollIntoView(m_lab.rack, port);
    // Scrolling first is needed because the port must be on screen for any of its pixels to be
    // painted.
    EXPECT_GT(CountRed(PaintRackWindow(m_lab.rack), ClientRectOf(m_lab.rack, port)), 0);

    rkControlPanel* panel = m_lab.frame->m_controlPanel;
    // Goes through the control panel's own handler, as a click on Update would.
    panel->OnControlPressed(panel->m_updateControl->m_button);
    m_lab.Exchange();
    for (size_t i = 0; i < m_lab.devices.size(); ++i)
        EXPECT_EQ(HeldByDevice(m_lab, i, m_shown[i]), m_shown[i]) << m_lab.devices[i].Label();
}

// Robin's port 2 is open in its dialog during the apply. That port keeps the program's shown
// settings and the device keeps the panel's change, while Robin's other saved settings are still
// written.
TEST_F(RackApply, LeavesAPortOpenInItsDialogAlone)
{
    ChangeBehindTheProgramsBack(m_lab);
    ASSERT_TRUE(ReadAllAgain(m_lab));
    rkDMXPort* open = m_lab.NodeOf(ROBIN)->m_dmxPorts[1];
    // Copied before the apply so the check below catches any write to the port under edit.
    const DmxPortSettings shown = open->m_settings;
    m_lab.rack->m_root->ShowDialog(new rkDMXPortDialog(m_lab.rack->m_root, open));
    ASSERT_TRUE(open->IsBeingEdited());

    ApplyAll(m_lab, m_saved);

    EXPECT_EQ(open->m_settings, shown);
    const devsim::DeviceState& robin = m_lab.devices[ROBIN].State();
    EXPECT_EQ(robin.dmxPorts[1].universeCode, 0x0207);  // as the panel left it
    EXPECT_EQ(robin.name, "FOH Robin");                 // the rest went
    m_lab.rack->m_root->CloseDialog();
}

// Each simulated device ignores one status request, so neither is read whole. LiveRack then saves
// no part it lacks, and ApplySavedDevice refuses both devices and sends nothing.
TEST(RackApplyUnread, SavesAndSendsNothingOfWhatWasNotRead)
{
    ModelLab lab({"model=robin ip=10.77.0.11 devid=0x0B11 name=\"No Status\" dmx1=out:artnet:0x01 "
                  "ignore=GetNodeStatus",
                  "model=robin ip=10.77.0.12 devid=0x0B12 name=\"No Ports\" dmx1=out:artnet:0x01 "
                  "ignore=GetDmxPortStatus"});
    ASSERT_TRUE(lab.ok());
    lab.DiscoverAll(50);  // never finishes: each device leaves a part unanswered
    ASSERT_TRUE(lab.NodeOf(0) && lab.NodeOf(1));
    // Snapshots of both devices' full state, not just the shown fields, so any stray write at all
    // is caught.
    const SettingFields before[] = {DeviceFields(lab.devices[0].State()),
                                    DeviceFields(lab.devices[1].State())};

    const SavedRack live = LiveRack(lab.rack->Nodes());
    ASSERT_EQ(live.devices.size(), 2u);
    // Device 0 never answered GetNodeStatus, so it has no node settings.
    EXPECT_FALSE(live.devices[0].node);
    EXPECT_TRUE(live.devices[0].dmxPorts.empty());
    EXPECT_TRUE(live.devices[1].node);
    // Device 1 never answered GetDmxPortStatus, so it has no DMX ports.
    EXPECT_TRUE(live.devices[1].dmxPorts.empty());

    // Built from device 1's saved form, with node, network and a DMX port all changed.
    // ApplySavedDevice is expected to return false for both devices regardless.
    SavedDevice wanted = live.devices[1];
    wanted.node = NodeSettings{"Renamed", true, 1};
    wanted.net->mask = 0xFFFF0000;
    wanted.dmxPorts = {
        {1, {DmxPortSettings::DIRECTION_INPUT, DmxPortSettings::PROTOCOL_SACN, 7, 0}}};
    for (size_t i = 0; i < 2; ++i)
        EXPECT_FALSE(ApplySavedDevice(*lab.NodeOf(i), wanted));
    lab.Exchange();
    // Compares each device's full fields with its snapshot, so any write would fail the test.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(DeviceFields(lab.devices[i].State()), before[i]) << i;
}

namespace
{
using Item = SettingDifference::Item;
// A difference as the contract names it: what kind, which slot and port.
using Where = std::tuple<Item, int32_t, int32_t>;

// Groups every difference by its live device index as (item, slot, number). A set makes the check
// blind to row order but not to an extra or a missing difference.
std::map<int, std::set<Where>> DifferencesByLiveDevice(const RackComparison& comparison)
{
    std::map<int, std::set<Where>> found;
    for (const DeviceComparison& device : comparison.devices)
        for (const SettingDifference& difference : device.differences)
            found[device.live].insert({difference.item, difference.slot, difference.number});
    return found;
}

// Rows with a tick box that stand for one difference each: the children of device rows.
int DifferenceRows(wxTreeListCtrl* list)
{
    // Only children of device rows count. The comparison adds a bool, so each such row adds 1.
    int rows = 0;
    for (wxTreeListItem item = list->GetFirstItem(); item.IsOk(); item = list->GetNextItem(item))
        rows += list->GetItemParent(item) != list->GetRootItem();
    return rows;
}

// Sends a button event straight to the button's handlers. It runs synchronously, so the click's
// effects are in place when Press returns.
void Press(wxButton* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// Apply, answering its summary's question with Yes; the summary is kept in `summary`.
void PressApply(rkCompareWindow* window, wxString* summary = nullptr)
{
    // Answers the apply summary with Yes and, if asked, keeps its text. wxTEST_DIALOG fails the
    // test when no such modal dialog appears.
    struct ExpectSummary : wxExpectModalBase<wxMessageDialog>
    {
        explicit ExpectSummary(wxString* text) : m_text(text) {}
        int OnInvoked(wxMessageDialog* dialog) const override
        {
            if (m_text)
                *m_text = dialog->GetMessage();
            return wxID_YES;
        }
        wxString* m_text;
    };
    wxTEST_DIALOG(Press(window->m_applyButton), ExpectSummary(summary));
}

// Counts pixels exactly matching the colour's red, green and blue, ignoring alpha. The rectangle
// is clipped to the image first so out-of-range pixels are never read. The loops include the
// bottom and right edges, because wxRect reports those as inclusive.
int CountColour(const wxImage& image, const wxRect& within, const wxColour& colour)
{
    int count = 0;
    const wxRect area = within.Intersect(wxRect(image.GetSize()));
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            count += image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                     image.GetBlue(x, y) == colour.Blue();
    return count;
}
}  // namespace

// After the behind-the-back changes, the comparison must list exactly the expected differences.
// Apply must restore them, and a second comparison must list nothing.
TEST_F(RackApply, CompareListsExactlyWhatChangedAndApplyRestoresIt)
{
    ChangeBehindTheProgramsBack(m_lab);
    ASSERT_TRUE(ReadAllAgain(m_lab));
    m_lab.frame->ShowComparison(m_saved, "show.json");
    rkCompareWindow* window = m_lab.frame->m_compareWindow;
    ASSERT_TRUE(window && window->IsShown());

    const std::map<int, std::set<Where>> expected = {
        {ROBIN,
         {{Item::NAME, -1, 0},
          {Item::LOCK, -1, 0},
          {Item::NETWORK, -1, 0},
          {Item::DMX_PORT, -1, 1}}},
        {PLOVER,
         {{Item::SWITCH_PORT, -1, 2}, {Item::SWITCH_PORT, -1, 5}, {Item::SWITCH_PORT, -1, 7}}},
        {CONDOR,
         {{Item::DISPLAY, -1, 0}, {Item::SWITCH_PORT, -1, 7}, {Item::MODULE_DMX_PORT, 2, 16 * 3}}}};
    EXPECT_EQ(DifferencesByLiveDevice(window->Comparison()), expected);
    // Ten rows, one per expected difference: 4 for Robin, 3 for Plover, 3 for Condor.
    EXPECT_EQ(DifferenceRows(window->m_differences), 10);
    // Every saved device matched a live one and none is left over.
    EXPECT_TRUE(window->m_notOnNetwork->IsEmpty());
    EXPECT_TRUE(window->m_notInFile->IsEmpty());

    // The differing items are outlined in the rack in the compare colour.
    rkDMXPort* port = m_lab.NodeOf(ROBIN)->m_dmxPorts[1];
    const std::vector<const rkCanvasControl*>& outlined = m_lab.rack->ComparedItems();
    EXPECT_NE(std::find(outlined.begin(), outlined.end(), port), outlined.end());
    EXPECT_EQ(outlined.size(), 9u);  // the node settings share one outline
    ScrollIntoView(m_lab.rack, port);
    wxRect around = ClientRectOf(m_lab.rack, port);
    // Inflated because the outline is drawn around the port, outside its own rectangle.
    around.Inflate(6);
    // More than 20 pixels so a stray matching pixel cannot pass for an outline.
    EXPECT_GT(CountColour(PaintRackWindow(m_lab.rack), around, CompareOutlineColour()), 20);

    PressApply(window);
    m_lab.Exchange();
    for (size_t i = 0; i < m_lab.devices.size(); ++i)
        EXPECT_EQ(HeldByDevice(m_lab, i, m_shown[i]), m_shown[i]) << m_lab.devices[i].Label();
    ASSERT_TRUE(ReadAllAgain(m_lab));
    // Compare Again reads the live rack afresh, so it needs ReadAllAgain first.
    Press(window->m_compareAgainButton);
    EXPECT_TRUE(DifferencesByLiveDevice(window->Comparison()).empty());
    EXPECT_EQ(DifferenceRows(window->m_differences), 0);
    // With no differences left, no rack item keeps its outline.
    EXPECT_TRUE(m_lab.rack->ComparedItems().empty());
}

// A saved Robin with another MAC cannot match the live Robin, so each appears unmatched. Assigning
// one to the other compares them, and Apply writes the saved name and port to the live unit.
TEST_F(RackApply, AReplacementAssignedByHandGetsTheSavedSettings)
{
    SavedRack saved = m_saved;
    SavedDevice& dead = saved.devices[ROBIN];
    dead.mac[5] = 0x99;
    dead.node->name = "Old Robin";
    dead.dmxPorts[0].settings.universe = 9;
    m_lab.frame->ShowComparison(saved, "show.json");
    rkCompareWindow* window = m_lab.frame->m_compareWindow;
    // The saved unit is missing from the network and the live Robin is missing from the file.
    ASSERT_EQ(window->m_notOnNetwork->GetCount(), 1u);
    ASSERT_EQ(window->m_notInFile->GetCount(), 1u);
    // Before the assignment nothing is compared.
    EXPECT_TRUE(DifferencesByLiveDevice(window->Comparison()).empty());

    window->m_notOnNetwork->SetSelection(0);
    window->m_notInFile->SetSelection(0);
    Press(window->m_assignButton);

    EXPECT_TRUE(window->m_notOnNetwork->IsEmpty());
    // Only the two fields changed in `dead` differ; the rest came from the live Robin's own save.
    const std::map<int, std::set<Where>> expected = {
        {ROBIN, {{Item::NAME, -1, 0}, {Item::DMX_PORT, -1, 0}}}};
    EXPECT_EQ(DifferencesByLiveDevice(window->Comparison()), expected);
    PressApply(window);
    m_lab.Exchange();
    const devsim::DeviceState& robin = m_lab.devices[ROBIN].State();
    EXPECT_EQ(robin.name, "Old Robin");
    EXPECT_EQ(robin.dmxPorts[0].universeCode, 0x0209);
}

TEST_F(RackApply, SaveNamesTheDevicesStillBeingRead)
{
    // Puts Plover back into being read. SaveRack then warns, naming Plover and not the fully read
    // Robin; the test answers No.
    m_lab.NodeOf(PLOVER)->ReadAgain();
    wxString warning;
    struct ExpectWarning : wxExpectModalBase<wxMessageDialog>
    {
        explicit ExpectWarning(wxString& text) : m_text(text) {}
        int OnInvoked(wxMessageDialog* dialog) const override
        {
            m_text = dialog->GetMessage();
            return wxID_NO;
        }
        wxString& m_text;
    };
    wxTEST_DIALOG(m_lab.frame->SaveRack(), ExpectWarning(warning));
    EXPECT_NE(warning.Find("Core Plover"), wxNOT_FOUND) << warning;
    EXPECT_EQ(warning.Find("FOH Robin"), wxNOT_FOUND) << warning;
}

TEST_F(RackApply, ARackSavedToAFileComparesAndRestoresThroughIt)
{
    // The process id in the name keeps concurrent test runs from sharing one file.
    const wxString path = wxFileName(wxFileName::GetTempDir(),
                                     wxString::Format("rack-%lu.json", wxGetProcessId()))
                              .GetFullPath();
    wxTEST_DIALOG(m_lab.frame->SaveRack(), wxExpectModal<wxFileDialog>(path));
    const RackFileResult read = ReadRackFile(path.utf8_string());
    ASSERT_TRUE(read.rack) << read.error;
    // Compared as JSON text, so any field the file drops or changes shows up.
    EXPECT_EQ(WriteRackJson(*read.rack), WriteRackJson(m_saved)) << "the file holds the live rack";

    ChangeBehindTheProgramsBack(m_lab);
    ASSERT_TRUE(ReadAllAgain(m_lab));
    wxTEST_DIALOG(m_lab.frame->CompareWithSavedRack(), wxExpectModal<wxFileDialog>(path));
    rkCompareWindow* window = m_lab.frame->m_compareWindow;
    ASSERT_TRUE(window && window->IsShown());
    // Loaded through the file dialog, it gives the same ten rows as the in-memory comparison.
    EXPECT_EQ(DifferenceRows(window->m_differences), 10);

    PressApply(window);
    m_lab.Exchange();
    for (size_t i = 0; i < m_lab.devices.size(); ++i)
        EXPECT_EQ(HeldByDevice(m_lab, i, m_shown[i]), m_shown[i]) << m_lab.devices[i].Label();
    // Not reached if an ASSERT above fails, so the file can remain in the temp directory.
    wxRemoveFile(path);
}

// After an apply settles, the applied devices are read again, so a device that dropped what it
// took shows its real state.
TEST_F(RackApply, OnceTheSendsSettledTheAppliedDevicesAreReadAgain)
{
    ChangeBehindTheProgramsBack(m_lab);
    ASSERT_TRUE(ReadAllAgain(m_lab));
    m_lab.frame->ShowComparison(m_saved, "show.json");
    PressApply(m_lab.frame->m_compareWindow);
    m_lab.Exchange();
    // A device that did not keep what it took: the rack must come to show that.
    devsim::DeviceState robin = m_lab.devices[ROBIN].State();
    robin.name = "Spare Robin";
    m_lab.ReplaceState(ROBIN, robin);
    // Ticks from 0 to SETTLE_MS inclusive, in heartbeat steps, so at least SETTLE_MS of rack time
    // passes.
    for (int ms = 0; ms <= SentSettling::SETTLE_MS; ms += rkRackPanel::HEARTBEAT_MS)
        m_lab.Tick();

    // The name follows every poll reply; the rest of what the device holds needs the read.
    rkBaseNode* node = m_lab.NodeOf(ROBIN);
    // The read has started once the node leaves QUERY_IDLE; DiscoverAll then waits for it to
    // finish.
    ASSERT_TRUE(RunLoopUntil([&] { return node->m_queryStep != QUERY_IDLE; }, 5000));
    ASSERT_TRUE(m_lab.DiscoverAll(SETTLE_TICKS));
    EXPECT_EQ(node->m_settings.name, "Spare Robin");
}

TEST(RackApplyOddReport, APortTheFileCannotHoldIsLeftOutAndTheSaveReadsBack)
{
    // Port 2 is reported with VLAN 0. The rack file cannot hold that, so LiveRack drops the port;
    // the rest is saved and reads back.
    ModelLab lab({"model=plover ip=10.77.0.19 devid=0x1319 sw2=normal:0 sw3=normal:5"});
    ASSERT_TRUE(lab.ok());
    ASSERT_TRUE(lab.DiscoverAll(SETTLE_TICKS));
    ASSERT_EQ(lab.NodeOf(0)->m_switchPorts[1]->m_settings.vlan, 0) << "reported as VLAN 0";

    const SavedRack live = LiveRack(lab.rack->Nodes());
    ASSERT_EQ(live.devices.size(), 1u);
    const std::vector<SavedSwitchPort>& ports = live.devices[0].switchPorts;
    // Eight ports reported, seven saved.
    EXPECT_EQ(ports.size(), 7u);
    EXPECT_TRUE(std::none_of(ports.begin(), ports.end(),
                             [](const SavedSwitchPort& port) { return port.number == 2; }));
    const RackFileResult read = ReadRackJson(WriteRackJson(live));
    EXPECT_TRUE(read.rack) << read.error;
}

// Restoring must write exactly what was ticked: each case replays a sequence a review
// found to send something nobody ticked, or to lose what was ticked.
namespace
{
// The device row whose text holds `device` and its row for `setting`, or an invalid item.
wxTreeListItem RowOf(wxTreeListCtrl* list, const wxString& device, const wxString& setting)
{
    // Matches device rows by substring and setting rows by exact text, returning the first hit. A
    // device text that occurs in two rows finds the earlier one. It returns an invalid item if
    // nothing matches.
    for (wxTreeListItem group = list->GetFirstChild(list->GetRootItem()); group.IsOk();
         group = list->GetNextSibling(group))
        if (list->GetItemText(group).Contains(device))
            for (wxTreeListItem row = list->GetFirstChild(group); row.IsOk();
                 row = list->GetNextSibling(row))
                if (list->GetItemText(row) == setting)
                    return row;
    return {};
}

bool Ticked(wxTreeListCtrl* list, const wxString& device, const wxString& setting)
{
    const wxTreeListItem row = RowOf(list, device, setting);
    // A missing row fails the test here, yet the caller still gets false rather than a crash.
    EXPECT_TRUE(row.IsOk()) << device << " " << setting;
    return row.IsOk() && list->GetCheckedState(row) == wxCHK_CHECKED;
}

std::string Result(wxTreeListCtrl* list, const wxString& device, const wxString& setting)
{
    const wxTreeListItem row = RowOf(list, device, setting);
    // "(no row)" lets a failing expectation print something readable instead of touching an
    // invalid item.
    return row.IsOk() ? list->GetItemText(row, rkCompareWindow::COLUMN_RESULT).utf8_string()
                      : "(no row)";
}

void UntickAll(rkCompareWindow* window)
{
    wxTreeListCtrl* list = window->m_differences;
    // SetTicked is called on device rows only. TickOnly counts on this to clear every difference
    // row beneath them.
    for (wxTreeListItem group = list->GetFirstChild(list->GetRootItem()); group.IsOk();
         group = list->GetNextSibling(group))
        window->SetTicked(group, false);
}

void TickOnly(rkCompareWindow* window, const wxString& device, const wxString& setting)
{
    UntickAll(window);
    const wxTreeListItem row = RowOf(window->m_differences, device, setting);
    ASSERT_TRUE(row.IsOk()) << device << " " << setting;
    // Ticking one row may tick others with it, as the loop test shows for a port pair.
    window->SetTicked(row, true);
}

void Rename(ModelLab& lab, size_t device, const std::string& name)
{
    devsim::DeviceState state = lab.devices[device].State();
    state.name = name;
    lab.ReplaceState(device, state);
}

// Ticks until the condition holds, as the rack's heartbeat would pass.
bool TickUntil(ModelLab& lab, const std::function<bool()>& done, int maxTicks = SETTLE_TICKS)
{
    for (int i = 0; i < maxTicks; ++i)
    {
        if (done())
            return true;
        lab.Tick();
    }
    return done();
}

// Lets a report of what was just sent count again.
void PassTheHold(ModelLab& lab)
{
    // Ticks through SETTLE_MS of rack time, as in the settle test above. A report arriving
    // afterwards is no longer treated as the echo of the last send.
    for (int ms = 0; ms <= SentSettling::SETTLE_MS; ms += rkRackPanel::HEARTBEAT_MS)
        lab.Tick();
}

class ApplyTicked : public RackApply
{
protected:
    // ShowComparison fills and shows the frame's compare window; the same window is returned on
    // every call.
    rkCompareWindow* Compare(const SavedRack& saved)
    {
        m_lab.frame->ShowComparison(saved, "show.json");
        return m_lab.frame->m_compareWindow;
    }
};
}  // namespace

// Only the Name row differs and is ticked. A port change and an address move made after the
// comparison must not be written.
TEST_F(ApplyTicked, WritesOnlyTheTickedRowAndNothingThatChangedSinceTheComparison)
{
    Rename(m_lab, ROBIN, "Spare Robin");
    ASSERT_TRUE(ReadAllAgain(m_lab));
    rkCompareWindow* window = Compare(m_saved);
    ASSERT_EQ(DifferenceRows(window->m_differences), 1);
    ASSERT_TRUE(Ticked(window->m_differences, "Spare Robin", "Name"));

    // After the comparison port 3 changes at the panel and the device moves.
    devsim::DeviceState robin = m_lab.devices[ROBIN].State();
    robin.dmxPorts[2] = Port(devsim::kOutput, 0x0033);
    robin.ip = 0x0A4D001F;
    m_lab.ReplaceState(ROBIN, robin);
    ASSERT_TRUE(ReadAllAgain(m_lab));
    // The program must know the new address, or nothing could reach the device.
    ASSERT_EQ(m_lab.NodeOf(ROBIN)->m_net.ip, 0x0A4D001Fu);

    PressApply(window);
    m_lab.Exchange();
    const devsim::DeviceState& now = m_lab.devices[ROBIN].State();
    // The name went back to the saved one.
    EXPECT_EQ(now.name, "FOH Robin");
    EXPECT_EQ(now.dmxPorts[2].universeCode, 0x0033) << "port 3 was not ticked";
    EXPECT_EQ(now.ip, 0x0A4D001Fu) << "the address was not ticked";
    EXPECT_TRUE(m_lab.UnreadSends().empty());
}

// A ticked display goes out in the settings message beside the lock and the name, and
// those carry what the device holds at the send, for every kind of device.
TEST_F(ApplyTicked, AnAppliedDisplayCarriesTheLockAndNameTheDeviceHoldsNow)
{
    // Robin and Plover, one device without and one with switch ports. Each pass picks a display
    // value unlike the saved one, so the Display row exists to tick.
    for (const Device device : {ROBIN, PLOVER})
    {
        SCOPED_TRACE(m_lab.devices[device].Label());
        devsim::DeviceState state = m_lab.devices[device].State();
        const uint8_t savedDisplay = state.displayCode;
        // Example: a saved display code of 2 becomes 1; anything else becomes 2.
        state.displayCode = savedDisplay == 2 ? 1 : 2;
        m_lab.ReplaceState(device, state);
        ASSERT_TRUE(ReadAllAgain(m_lab));
        rkCompareWindow* window = Compare(m_saved);
        const wxString name = wxString::FromUTF8(state.name);
        TickOnly(window, name, "Display");

        // Lock and name change at the panel after the last read.
        state.lockCode = 2;
        state.name = "Panel Name";
        m_lab.ReplaceState(device, state);
        PressApply(window);
        m_lab.Exchange();
        const devsim::DeviceState& now = m_lab.devices[device].State();
        EXPECT_EQ(now.displayCode, savedDisplay) << "the ticked display was not written";
        EXPECT_EQ(now.lockCode, 2) << "the unticked lock went back to the program's old copy";
        EXPECT_EQ(now.name, "Panel Name") << "the unticked name went back to the program's old copy";
        // Lets the next pass's read count instead of being taken for this pass's sends.
        PassTheHold(m_lab);
    }
}

// The name changes again after the comparison. Apply must write nothing, say which row changed,
// and rebuild the list with the device's new value.
TEST_F(ApplyTicked, ARowThatChangedSinceTheComparisonIsNotWrittenAndNamed)
{
    Rename(m_lab, ROBIN, "Spare Robin");
    ASSERT_TRUE(ReadAllAgain(m_lab));
    rkCompareWindow* window = Compare(m_saved);
    Rename(m_lab, ROBIN, "Stage Robin");
    ASSERT_TRUE(ReadAllAgain(m_lab));

    Press(window->m_applyButton);  // no summary: nothing is written
    m_lab.Exchange();
    EXPECT_EQ(m_lab.devices[ROBIN].State().name, "Stage Robin");
    EXPECT_TRUE(window->m_message->GetLabel().Contains("Name")) << window->m_message->GetLabel();
    // Robin's row is the only difference, so its device row is first and the Name row is that
    // row's first child.
    EXPECT_EQ(window->m_differences->GetItemText(window->m_differences->GetFirstChild(
                                                     window->m_differences->GetFirstChild(
                                                         window->m_differences->GetRootItem())),
                                                 rkCompareWindow::COLUMN_ON_DEVICE),
              "Stage Robin")
        << "compared again";
}

// Plover's name differs and is ticked, but port 3 has an unconfirmed Loop open in its dialog.
// Nothing for Plover is sent, and the message says what waits for the dialog.
TEST_F(ApplyTicked, NothingCarryingAPartOpenInADialogIsSent)
{
    devsim::DeviceState plover = m_lab.devices[PLOVER].State();
    plover.name = "Spare Plover";
    m_lab.ReplaceState(PLOVER, plover);
    ASSERT_TRUE(ReadAllAgain(m_lab));
    const devsim::DeviceState before = m_lab.devices[PLOVER].State();

    // Port 3's dialog: Trunk/Loop chosen and a partner typed, no OK.
    rkSwitchPort* port = m_lab.NodeOf(PLOVER)->m_switchPorts[2];
    ScrollIntoView(m_lab.rack, port);
    UserActions user;
    user.Click(m_lab.rack, port);
    auto* dialog = dynamic_cast<rkSwitchPortDialog*>(m_lab.rack->m_root->m_dialog);
    ASSERT_TRUE(dialog);
    user.ClickSegment(m_lab.rack, dialog->m_roleControl, SwitchPortSettings::ROLE_LOOP);
    user.Type("4");
    // The dialog already shows in the port's live settings before OK. That is why a send carrying
    // this port would carry the half-made loop.
    ASSERT_EQ(port->m_settings.role, SwitchPortSettings::ROLE_LOOP);

    rkCompareWindow* window = Compare(m_saved);
    ASSERT_TRUE(Ticked(window->m_differences, "Spare Plover", "Name"));
    PressApply(window);
    m_lab.Exchange();
    const devsim::DeviceState& after = m_lab.devices[PLOVER].State();
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.switchPorts[2].role, before.switchPorts[2].role) << "a half-made loop went out";
    // Port 4, the partner typed in the dialog, must be untouched as well.
    EXPECT_EQ(after.switchPorts[3].role, before.switchPorts[3].role);
    wxString message = window->m_message->GetLabel();
    // The message may wrap, so line breaks are turned into spaces before matching.
    message.Replace("\n", " ");
    EXPECT_TRUE(message.Contains("Waiting for an open dialog: LinkRay Plover \"Spare Plover\" Name"))
        << message;
    m_lab.rack->m_root->CloseDialog();
}

// An address move arrives unticked and other rows ticked. The user's choices hold across Apply and
// Compare Again, and a row new after the choice arrives unticked.
TEST_F(ApplyTicked, TicksStayAsTheUserLeftThemAcrossApplyAssignAndCompareAgain)
{
    ChangeBehindTheProgramsBack(m_lab);
    ASSERT_TRUE(ReadAllAgain(m_lab));
    SavedRack saved = m_saved;
    // A saved address different from the live one gives a Network row.
    saved.devices[ROBIN].net->ip = 0x0A4D0031;  // the file holds another address
    rkCompareWindow* window = Compare(saved);
    wxTreeListCtrl* list = window->m_differences;
    EXPECT_FALSE(Ticked(list, "Spare Robin", "Network")) << "an address move came ticked";
    EXPECT_TRUE(Ticked(list, "Spare Robin", "Lock"));
    window->SetTicked(RowOf(list, "Spare Robin", "Lock"), false);

    PressApply(window);
    m_lab.Exchange();
    EXPECT_EQ(m_lab.devices[ROBIN].State().lockCode, 2) << "the unticked lock was written";
    ASSERT_TRUE(ReadAllAgain(m_lab));
    Press(window->m_compareAgainButton);
    // Still unticked after Compare Again, so the user's untick was remembered.
    EXPECT_FALSE(Ticked(list, "FOH Robin", "Lock"));
    EXPECT_FALSE(Ticked(list, "FOH Robin", "Network"));

    // A row that is new once the user chose arrives unticked.
    PassTheHold(m_lab);
    Rename(m_lab, ROBIN, "Renamed Again");
    ASSERT_TRUE(ReadAllAgain(m_lab));
    Press(window->m_compareAgainButton);
    EXPECT_FALSE(Ticked(list, "Renamed Again", "Name"));
    Press(window->m_applyButton);  // nothing ticked: nothing asked, nothing written
    m_lab.Exchange();
    EXPECT_EQ(m_lab.devices[ROBIN].State().lockCode, 2);
    EXPECT_EQ(m_lab.devices[ROBIN].State().name, "Renamed Again");
}

// Port 5 is ticked alone, which ticks port 6 with it. Both are written back as the saved loop
// pair.
TEST_F(ApplyTicked, TickingOneSideOfALoopWritesTheSavedPair)
{
    devsim::DeviceState plover = m_lab.devices[PLOVER].State();
    // Both halves become plain ports, so both differ from the saved loop.
    plover.switchPorts[4] = {devsim::kRoleNormal, 0, 10, 0};
    plover.switchPorts[5] = {devsim::kRoleNormal, 0, 20, 0};
    m_lab.ReplaceState(PLOVER, plover);
    ASSERT_TRUE(ReadAllAgain(m_lab));
    rkCompareWindow* window = Compare(m_saved);
    wxTreeListCtrl* list = window->m_differences;

    TickOnly(window, "Core Plover", "Port 5 (switch)");
    EXPECT_TRUE(Ticked(list, "Core Plover", "Port 6 (switch)")) << "the other half of the pair";
    PressApply(window);
    m_lab.Exchange();

    const devsim::DeviceState& now = m_lab.devices[PLOVER].State();
    EXPECT_EQ(now.switchPorts[4].role, devsim::kRoleLoop);
    EXPECT_EQ(now.switchPorts[4].loopPartner, 6);
    EXPECT_EQ(now.switchPorts[5].role, devsim::kRoleLoop);
    EXPECT_EQ(now.switchPorts[5].loopPartner, 5);
}

namespace
{
// Two units of one model and a saved rack holding a third, dead one.
const std::vector<std::string> TWO_ROBINS = {
    "model=robin ip=10.77.0.11 mask=255.255.255.0 name=\"Robin A\" devid=0x0B11 "
    "mac=02:4c:52:00:00:0b dmx1=out:artnet:0x01",
    "model=robin ip=10.77.0.12 mask=255.255.255.0 name=\"Robin B\" devid=0x0B12 "
    "mac=02:4c:52:00:00:0c dmx1=out:artnet:0x02",
};

// A copy of one unit with another MAC, id, name and port universe, in a rack holding only that
// copy.
SavedRack DeadUnitOf(const SavedDevice& model)
{
    SavedDevice dead = model;
    dead.mac[5] = 0x99;
    dead.deviceId = 0x0B99;
    dead.node->name = "Dead Robin";
    dead.dmxPorts[0].settings.universe = 9;
    return {{dead}};
}
}  // namespace

// The dead unit is assigned to Robin A, and Robin A then leaves the rack. The assignment must
// follow Robin A, not pass to Robin B in its list place, so nothing is written to Robin B.
TEST(ApplyTickedByIdentity, AnAssignmentFollowsItsDeviceNotItsPlaceInTheRack)
{
    ModelLab lab(TWO_ROBINS);
    ASSERT_TRUE(lab.ok());
    ASSERT_TRUE(lab.DiscoverAll(SETTLE_TICKS));
    lab.frame->ShowComparison(DeadUnitOf(LiveRack(lab.rack->Nodes()).devices[0]), "show.json");
    rkCompareWindow* window = lab.frame->m_compareWindow;
    // The saved rack holds only the dead unit, so both live Robins are not in the file.
    ASSERT_EQ(window->m_notInFile->GetCount(), 2u);
    ASSERT_TRUE(window->m_notInFile->GetString(0).Contains("Robin A"));
    window->m_notOnNetwork->SetSelection(0);
    window->m_notInFile->SetSelection(0);
    ASSERT_TRUE(window->AssignChosen());

    // Robin A leaves the rack (evicted); Robin B takes its place in the list.
    lab.rack->RemoveDevice(lab.NodeOf(0));
    lab.Tick();
    Press(window->m_compareAgainButton);
    // With Robin A gone, the assignment has no live device, so no rows remain.
    EXPECT_EQ(DifferenceRows(window->m_differences), 0);
    Press(window->m_applyButton);
    lab.Exchange();
    EXPECT_EQ(lab.devices[1].State().name, "Robin B");
    // Robin B keeps its own port setting.
    EXPECT_EQ(lab.devices[1].State().dmxPorts[0].universeCode, 0x0202);
}

// Robin A is saved alone, then goes silent and is kept as lost. A spare at an address the computer
// cannot reach is assigned to it: the ticked address is sent first, then the rest of the saved
// settings.
TEST(ApplyTickedByIdentity, ALostUnitsReplacementOutOfReachGetsItsAddressThenTheRest)
{
    // The replacement answers at its factory address, on none of the computer's subnets.
    ModelLab lab({TWO_ROBINS[0],
                  "model=robin ip=192.168.7.20 mask=255.255.255.0 name=\"Spare\" devid=0x0B77 "
                  "mac=02:4c:52:00:00:77 dmx1=out:artnet:0x07"});
    ASSERT_TRUE(lab.ok());
    // Silent through the save, so the saved rack holds Robin A only.
    lab.SetSilent(1, true);
    ASSERT_TRUE(lab.DiscoverAll(SETTLE_TICKS));
    const SavedRack saved = LiveRack(lab.rack->Nodes());  // Robin A alone
    ASSERT_EQ(saved.devices.size(), 1u);

    // Mid-show Robin A dies and stays in the rack as lost; the spare is plugged in.
    lab.SetSilent(0, true);
    lab.SetSilent(1, false);
    // Waits up to 400 ticks for Robin A to be lost and the spare to appear.
    ASSERT_TRUE(TickUntil(lab, [&] {
        return lab.NodeOf(0)->m_linkState == LINK_LOST && lab.NodeOf(1) != nullptr;
    }, 400));
    ASSERT_FALSE(lab.NodeOf(1)->IsReachable());

    lab.frame->ShowComparison(saved, "show.json");
    rkCompareWindow* window = lab.frame->m_compareWindow;
    ASSERT_EQ(window->m_notOnNetwork->GetCount(), 1u) << "the lost unit is offered";
    EXPECT_TRUE(window->m_notOnNetwork->GetString(0).Contains("lost"))
        << window->m_notOnNetwork->GetString(0);
    // Looks up the index of the last entry's text, so the spare is taken as the last listed.
    const int spare = window->m_notInFile->FindString(
        window->m_notInFile->GetString(window->m_notInFile->GetCount() - 1));
    ASSERT_TRUE(window->m_notInFile->GetString(spare).Contains("out of reach"))
        << window->m_notInFile->GetString(spare);
    window->m_notOnNetwork->SetSelection(0);
    window->m_notInFile->SetSelection(spare);
    ASSERT_TRUE(window->AssignChosen());
    wxTreeListCtrl* list = window->m_differences;
    const wxString spareRow = "02:4c:52:00:00:77";  // not read yet: known by its address
    // Address moves arrive unticked, so the test ticks this one itself.
    ASSERT_FALSE(Ticked(list, spareRow, "Network"));
    window->SetTicked(RowOf(list, spareRow, "Network"), true);

    wxString summary;
    PressApply(window, &summary);
    // Name, lock, display and three ports come whole from the file, as nothing was read.
    EXPECT_TRUE(summary.StartsWith("7 changes on 1 device, 1 address move.")) << summary;
    lab.Exchange();
    // The spare now holds Robin A's saved address.
    EXPECT_EQ(lab.devices[1].State().ip, 0x0A4D000Bu) << "moved by broadcast";
    // The remaining settings arrive only after the move, once the spare is reachable.
    ASSERT_TRUE(TickUntil(lab, [&] { return lab.devices[1].State().name == "Robin A"; }));
    EXPECT_EQ(lab.devices[1].State().dmxPorts[0].universeCode, 0x0201);
    EXPECT_TRUE(TickUntil(lab, [&] { return Result(list, spareRow, "Name") == "acknowledged"; }))
        << Result(list, spareRow, "Name");
    EXPECT_EQ(Result(list, spareRow, "Network"), "acknowledged");
    EXPECT_TRUE(lab.UnreadSends().empty());
}

namespace
{
// One Condor, so device index 0 throughout, with a module port set through `dmx3.1`.
const std::vector<std::string> CONDOR_ONLY = {
    "model=condor ip=10.77.0.21 mask=255.255.255.0 name=\"Main Condor\" devid=0x1521 "
    "switchports=10 modules=8/0/4 sw3=normal:7 dmx3.1=in:sacn:300"};
}  // namespace

// The module behind a compared row is pulled. Apply then writes nothing, names the row, rebuilds
// the list, and an apply from the new list reports the port not written.
TEST(ApplyTickedParts, NothingIsSentToAnEmptiedModuleSlot)
{
    ModelLab lab(CONDOR_ONLY);
    ASSERT_TRUE(lab.ok());
    ASSERT_TRUE(lab.DiscoverAll(SETTLE_TICKS));
    const SavedRack saved = LiveRack(lab.rack->Nodes());
    devsim::DeviceState condor = lab.devices[0].State();
    condor.modules[2][0] = Port(devsim::kOutput, 0x0044);
    lab.ReplaceState(0, condor);
    ASSERT_TRUE(ReadAllAgain(lab));
    lab.frame->ShowComparison(saved, "show.json");
    rkCompareWindow* window = lab.frame->m_compareWindow;
    // Only the module port differs.
    ASSERT_EQ(DifferenceRows(window->m_differences), 1);

    // The module is pulled: the switch reports the slot empty.
    condor.modules[2].clear();
    lab.ReplaceState(0, condor);
    // The outline goes once the program reads the empty slot.
    ASSERT_TRUE(TickUntil(lab, [&] {
        return lab.rack->ComparedItems().empty();
    })) << "the pulled module's port is still outlined";
    // The pulled slot's port count, so any write that brings the port back is caught.
    const size_t before = lab.devices[0].State().modules[2].size();

    // The row changed under the list: nothing is written, the list is made again.
    Press(window->m_applyButton);
    EXPECT_TRUE(window->m_message->GetLabel().Contains("changed since the comparison"))
        << window->m_message->GetLabel();
    // The changed row is named in the message.
    EXPECT_TRUE(window->m_message->GetLabel().Contains("Port C-1 (DMX)"));
    // Applied again from the new list: the port is not there to take it.
    PressApply(window);
    lab.Exchange();
    EXPECT_EQ(lab.devices[0].State().modules[2].size(), before);
    EXPECT_TRUE(window->m_message->GetLabel().Contains("Not written")) << window->m_message->GetLabel();
    EXPECT_TRUE(lab.UnreadSends().empty());
}

// The saved rack gives port 3 another VLAN and adds a port 12 that a ten-port switch lacks. Once
// the switch reports 18 ports and its controls are rebuilt, both ports must be outlined.
TEST(ApplyTickedParts, OutlinesFollowSwitchPortsRebuiltForANewPortCount)
{
    ModelLab lab(CONDOR_ONLY);
    ASSERT_TRUE(lab.ok());
    ASSERT_TRUE(lab.DiscoverAll(SETTLE_TICKS));
    SavedRack saved = LiveRack(lab.rack->Nodes());
    saved.devices[0].switchPorts[2].settings.vlan = 8;
    saved.devices[0].switchPorts.push_back({12, {SwitchPortSettings::ROLE_NORMAL, 0, 9, 0}});
    lab.frame->ShowComparison(saved, "show.json");
    rkBaseNode* node = lab.NodeOf(0);
    // At first only port 3 is outlined; port 12 has no control yet.
    ASSERT_EQ(lab.rack->ComparedItems(),
              std::vector<const rkCanvasControl*>{node->m_switchPorts[2]});

    // The switch now reports 18 ports: its port controls are made anew.
    devsim::DeviceState condor = lab.devices[0].State();
    condor.switchPorts.resize(18);
    lab.ReplaceState(0, condor);
    ASSERT_TRUE(TickUntil(lab, [&] { return node->m_switchPorts.size() == 18u; }));
    // One more tick after the resize, before the outlines are checked.
    lab.Tick();
    EXPECT_EQ(lab.rack->ComparedItems(),
              (std::vector<const rkCanvasControl*>{node->m_switchPorts[2], node->m_switchPorts[11]}))
        << "the outlines did not follow the new ports";
    // Paints once with the rebuilt controls and their outlines.
    PaintRackWindow(lab.rack);
}

// With "Auto Update" off what Apply wrote is held: the compare window's read waits for
// "Update", however long that takes, and then for the sends' hold, counted in the rack's
// heartbeats like the hold itself (the lab's ticks take no wall time at all).
TEST_F(ApplyTicked, WithAutoUpdateOffTheResultIsReadAfterUpdatesSendsOnTheRacksClock)
{
    // Only Robin's port 2 differs.
    devsim::DeviceState robin = m_lab.devices[ROBIN].State();
    robin.dmxPorts[1] = Port(devsim::kOutput, 0x0207);
    m_lab.ReplaceState(ROBIN, robin);
    ASSERT_TRUE(ReadAllAgain(m_lab));
    rkCompareWindow* window = Compare(m_saved);
    wxTreeListCtrl* list = window->m_differences;
    TickOnly(window, "FOH Robin", "Port 2 (DMX)");
    g_autoSend = false;
    PressApply(window);
    m_lab.Exchange();
    // Auto Update is off, so the row waits for Update.
    EXPECT_EQ(Result(list, "FOH Robin", "Port 2 (DMX)"), "held until Update");

    const size_t readsBefore = m_lab.Taken(ROBIN, "GetNodeStatus").size();
    // Integer division: the whole heartbeats in ANSWER_MS.
    const int answerTicks = ApplyFollowUp::ANSWER_MS / rkRackPanel::HEARTBEAT_MS;
    // Twice the answer time passes with no read and no send while held.
    for (int tick = 0; tick < 2 * answerTicks; ++tick)
        m_lab.Tick();
    EXPECT_EQ(Result(list, "FOH Robin", "Port 2 (DMX)"), "held until Update");
    EXPECT_EQ(m_lab.Taken(ROBIN, "GetNodeStatus").size(), readsBefore) << "read while held";
    EXPECT_TRUE(m_lab.Taken(ROBIN, "SetDmxPort").empty());

    rkControlPanel* panel = m_lab.frame->m_controlPanel;
    // Update releases the held port, which reaches Robin as exactly one SetDmxPort.
    panel->OnControlPressed(panel->m_updateControl->m_button);
    m_lab.Exchange();
    ASSERT_EQ(m_lab.Taken(ROBIN, "SetDmxPort").size(), 1u);
    int ticks = 0;
    // Counts heartbeats until the follow-up read, up to answerTicks.
    while (m_lab.Taken(ROBIN, "GetNodeStatus").size() == readsBefore && ticks < answerTicks)
    {
        m_lab.Tick();
        ++ticks;
    }
    // The read must come at or after the send hold ends, and at most two heartbeats later.
    EXPECT_GE(ticks * rkRackPanel::HEARTBEAT_MS, SentSettling::SETTLE_MS) << "read within the hold";
    EXPECT_LE(ticks * rkRackPanel::HEARTBEAT_MS,
              SentSettling::SETTLE_MS + 2 * rkRackPanel::HEARTBEAT_MS);
    const auto acknowledged = [&] {
        return Result(list, "FOH Robin", "Port 2 (DMX)") == "acknowledged";
    };
    EXPECT_TRUE(TickUntil(m_lab, acknowledged, answerTicks))
        << Result(list, "FOH Robin", "Port 2 (DMX)");
    EXPECT_EQ(m_lab.devices[ROBIN].State().dmxPorts[1].universeCode, 0x030C);  // sACN 12
}
