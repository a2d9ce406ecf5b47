// End to end: a wanted rack applied over the real sockets to patchdesk-devsim in a peer
// namespace; the simulator takes exactly the differences, and a fresh read-back shows them.

#include "app/CompareWindow.h"
#include "app/LiveRack.h"
#include "app/MainFrame.h"
#include "app/RackApply.h"
#include "app/RackPanel.h"
#include "devices/BaseNode.h"
#include "support/DeviceSimulator.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/LabRack.h"
#include "support/OffScreen.h"

#include "settings/RackFile.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/treelist.h>

#include <algorithm>

namespace
{
const char* const RACK = R"(
model=robin  ip=10.77.0.12 devid=0x0C12 id=12 name="FOH Robin" dmx1=out:artnet:0x01 dmx2=off dmx3=in:sacn:12
model=plover ip=10.77.0.19 devid=0x1319 id=119 sw2=normal:10 sw5=loop:6 sw6=loop:5
model=condor ip=10.77.0.21 devid=0x1521 id=121 switchports=10 modules=2/0/1
)";
constexpr size_t DEVICES = 3;
constexpr int READ_BACK_MS = 30000;  // the sanitizer build is several times slower

rkBaseNode* NodeOf(rkRackPanel* rack, const HardwareAddress& mac)
{
    for (rkBaseNode* node : rack->Nodes())
        if (!node->m_host && std::equal(mac.begin(), mac.end(), node->m_net.mac))
            return node;
    return nullptr;
}

// Devices join the rack in the order their replies arrived.
template <typename Rack> auto& ByModel(Rack& rack, int model)
{
    return *std::find_if(rack.devices.begin(), rack.devices.end(),
                         [model](const SavedDevice& device) { return device.model == model; });
}

constexpr int ROBIN = 0x0103;
constexpr int PLOVER = 0x0318;
constexpr int CONDOR = 0x0319;

// The window beside the simulator playing a rack, which it reads back whole.
struct ReadLab
{
    explicit ReadLab(const char* rackText) : devices(lab.m_peer, rackText) {}
    bool ReadBack(size_t count)
    {
        rack = lab.frame->GetRackPanel();
        return lab.ok() && devices.ok() &&
               RunLoopUntil([&] { return LabAllReadBack(rack, count); }, READ_BACK_MS);
    }

    LabFrame lab;
    DeviceSimulator devices;
    rkRackPanel* rack = nullptr;
};
}  // namespace

TEST(RackApplyLab, TheSimulatorTakesExactlyTheDifferencesAndReadsBackAsWanted)
{
    ReadLab lab(RACK);
    ASSERT_TRUE(lab.ReadBack(DEVICES));
    rkRackPanel* rack = lab.rack;
    DeviceSimulator& devices = lab.devices;

    SavedRack wanted = LiveRack(rack->Nodes());
    ASSERT_EQ(wanted.devices.size(), DEVICES);
    SavedDevice& robin = ByModel(wanted, ROBIN);
    robin.node->name = "Stage Left";
    robin.dmxPorts[1].settings = {DmxPortSettings::DIRECTION_OUTPUT, DmxPortSettings::PROTOCOL_SACN,
                                  77, 0};
    SavedDevice& plover = ByModel(wanted, PLOVER);
    plover.switchPorts[1].settings.vlan = 42;
    SavedDevice& condor = ByModel(wanted, CONDOR);
    ASSERT_EQ(condor.modules.size(), 2u);
    condor.modules[1].dmxPorts[0].settings = {DmxPortSettings::DIRECTION_INPUT,
                                              DmxPortSettings::PROTOCOL_ARTNET, 0x33, 0};

    for (const SavedDevice& device : wanted.devices)
        EXPECT_TRUE(ApplySavedDevice(*NodeOf(rack, device.mac), device));

    // One port of the node and one of the module; the rest was as wanted already.
    ASSERT_TRUE(RunLoopUntil([&] { return devices.Received("SetDmxPort").size() >= 2; }, 5000));
    ASSERT_TRUE(
        RunLoopUntil([&] { return devices.Received("SetSwitchSettings").size() >= 1; }, 5000));
    ASSERT_TRUE(
        RunLoopUntil([&] { return devices.Received("SetNodeSettings").size() >= 1; }, 5000));
    EXPECT_EQ(devices.Received("SetDmxPort").size(), 2u);
    EXPECT_EQ(devices.Received("SetNodeSettings").size(), 1u);
    EXPECT_EQ(devices.Received("SetIpConfig").size(), 0u);

    for (rkBaseNode* node : rack->Nodes())
        node->ReadAgain();
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, DEVICES); }, READ_BACK_MS));
    const SavedRack read = LiveRack(rack->Nodes());
    ASSERT_EQ(read.devices.size(), DEVICES);
    EXPECT_EQ(ByModel(read, ROBIN).node, robin.node);
    EXPECT_EQ(ByModel(read, ROBIN).dmxPorts[1].settings, robin.dmxPorts[1].settings);
    EXPECT_EQ(ByModel(read, PLOVER).switchPorts[1].settings, plover.switchPorts[1].settings);
    ASSERT_EQ(ByModel(read, CONDOR).modules.size(), 2u);
    EXPECT_EQ(ByModel(read, CONDOR).modules[1].dmxPorts[0].settings,
              condor.modules[1].dmxPorts[0].settings);
}

namespace
{
// One device of each of the twelve models, the modular switches with modules, the Lark's
// input-only ports (9 and 10) in use, and the Finch numbering its one port from its own base.
const char* const ALL_MODELS = R"(
model=finch  ip=10.77.0.11 devid=0x0B11 id=11 name="Desk Finch" dmx1=out:artnet:0x05
model=robin  ip=10.77.0.12 devid=0x0C12 id=12 name="FOH Robin" dmx1=out:artnet:0x01 dmx3=in:sacn:12
model=tern   ip=10.77.0.13 devid=0x0D13 id=13 dmx1=out:sacn:1
model=heron  ip=10.77.0.14 devid=0x0E14 id=14 lock=locked display=1min dmx5=in:shownet:5
model=lark   ip=10.77.0.15 devid=0x0F15 id=15 dmx1=out:sacn:101 dmx9=in:artnet:0x20 dmx10=in:artnet:0x21
model=egret  ip=10.77.0.16 devid=0x1016 id=16 dmx8=in:sacn:200:0x01
model=osprey ip=10.77.0.17 devid=0x1117 id=17
model=kite   ip=10.77.0.18 devid=0x1218 id=18 dmx4=out:shownet:9
model=plover ip=10.77.0.19 devid=0x1319 id=119 sw2=normal:10 sw5=loop:6 sw6=loop:5
model=petrel ip=10.77.0.20 devid=0x1420 id=120 sw1=normal:1
model=condor ip=10.77.0.21 devid=0x1521 id=121 switchports=10 modules=8/0/4 dmx3.1=in:sacn:300
model=0x2024 ip=10.77.0.22 devid=0x1622 id=122 switchports=18 modules=8 sw3=loop:4 sw4=loop:3
)";
constexpr size_t ALL_MODEL_COUNT = 12;

// Another universe in the port's own protocol, its direction kept.
void NextUniverse(std::vector<SavedDmxPort>& ports)
{
    for (SavedDmxPort& port : ports)
        if (port.settings.protocol != DmxPortSettings::PROTOCOL_NONE)
            port.settings.universe = port.settings.universe % 100 + 1;
}

// What a user changes on a show day: every name, every DMX universe, every plain switch
// port's VLAN.
SavedDevice Changed(SavedDevice device)
{
    if (device.node)
        device.node->name = "Changed " + std::to_string(device.deviceId % 100);
    NextUniverse(device.dmxPorts);
    for (SavedModule& module : device.modules)
        NextUniverse(module.dmxPorts);
    for (SavedSwitchPort& port : device.switchPorts)
        if (port.settings.role == SwitchPortSettings::ROLE_NORMAL)
            port.settings.vlan = port.settings.vlan % 100 + 2;
    return device;
}

// The settings of a rack, without the order the devices answered in.
std::vector<std::string> SortedDevices(const SavedRack& rack)
{
    std::vector<std::string> devices;
    for (const SavedDevice& device : rack.devices)
        devices.push_back(WriteRackJson({{device}}));
    std::sort(devices.begin(), devices.end());
    return devices;
}

std::vector<wxTreeListItem> Rows(wxTreeListCtrl* list)
{
    std::vector<wxTreeListItem> rows;
    for (wxTreeListItem item = list->GetFirstItem(); item.IsOk(); item = list->GetNextItem(item))
        if (list->GetItemParent(item) != list->GetRootItem())
            rows.push_back(item);
    return rows;
}

bool AllAcknowledged(wxTreeListCtrl* list)
{
    const std::vector<wxTreeListItem> rows = Rows(list);
    return !rows.empty() && std::all_of(rows.begin(), rows.end(), [list](wxTreeListItem row) {
        return list->GetItemText(row, rkCompareWindow::COLUMN_RESULT) == "acknowledged";
    });
}

bool HasRow(wxTreeListCtrl* list, const wxString& device, const wxString& setting,
            const wxString& onDevice)
{
    for (wxTreeListItem row : Rows(list))
        if (list->GetItemText(list->GetItemParent(row)).Contains(device) &&
            list->GetItemText(row) == setting &&
            list->GetItemText(row, rkCompareWindow::COLUMN_ON_DEVICE) == onDevice)
            return true;
    return false;
}
}  // namespace

TEST(RackApplyLab, EveryModelSavedChangedComparedAndAppliedBack)
{
    ReadLab lab(ALL_MODELS);
    ASSERT_TRUE(lab.ReadBack(ALL_MODEL_COUNT));

    // Saved through the file's own form.
    const RackFileResult saved = ReadRackJson(WriteRackJson(LiveRack(lab.rack->Nodes())));
    ASSERT_TRUE(saved.rack) << saved.error;
    ASSERT_EQ(saved.rack->devices.size(), ALL_MODEL_COUNT);

    for (const SavedDevice& device : saved.rack->devices)
        EXPECT_TRUE(ApplySavedDevice(*NodeOf(lab.rack, device.mac), Changed(device)));
    // A switch's name goes with its ports.
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            return lab.devices.Received("SetNodeSettings").size() >= ALL_MODEL_COUNT - 4 &&
                   lab.devices.Received("SetSwitchSettings").size() >= 4;
        },
        5000));
    for (rkBaseNode* node : lab.rack->Nodes())
        node->ReadAgain();
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            return LabAllReadBack(lab.rack, ALL_MODEL_COUNT) &&
                   SortedDevices(LiveRack(lab.rack->Nodes())) != SortedDevices(*saved.rack);
        },
        READ_BACK_MS));

    rkMainFrame* frame = lab.lab.frame;
    frame->ShowComparison(*saved.rack, "show.json");
    rkCompareWindow* window = frame->m_compareWindow;
    wxTreeListCtrl* list = window->m_differences;
    EXPECT_TRUE(HasRow(list, "Finch", "Port 1 (DMX)", "Output, Art-Net A 0-6"));
    EXPECT_TRUE(HasRow(list, "Lark", "Port 9 (DMX)", "Input, Art-Net A 2-1"));
    EXPECT_TRUE(HasRow(list, "Lark", "Port 10 (DMX)", "Input, Art-Net A 2-2"));
    wxTEST_DIALOG(window->ApplyTicked(), wxExpectModal<wxMessageDialog>(wxID_YES));

    EXPECT_TRUE(RunLoopUntil([&] { return AllAcknowledged(list); }, 2 * READ_BACK_MS));
    for (wxTreeListItem row : Rows(list))
        EXPECT_EQ(list->GetItemText(row, rkCompareWindow::COLUMN_RESULT), "acknowledged")
            << list->GetItemText(list->GetItemParent(row)) << " " << list->GetItemText(row);
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(lab.rack, ALL_MODEL_COUNT); }, READ_BACK_MS));
    EXPECT_EQ(SortedDevices(LiveRack(lab.rack->Nodes())), SortedDevices(*saved.rack));

    // The picture for the README: the rack with the applied items outlined, the window
    // with its summary and results, below it where the screen shows both whole.
    lab.rack->Scroll(0, 0);
    const int below = frame->GetScreenRect().GetBottom() + 1;
    window->SetSize(0, below, 1180, wxGetDisplaySize().GetHeight() - below);
    RunLoopFor(300);
    SaveBesideTests(SideBySide(Grab(frame), Grab(window)), "compare-window.png");
    window->Rebuild();
    EXPECT_TRUE(Rows(list).empty());
    EXPECT_EQ(lab.devices.Received("SetIpConfig").size(), 0u);
}
