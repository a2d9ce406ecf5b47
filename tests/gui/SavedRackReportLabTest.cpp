// End to end with simulated devices of every model: the rack saved as a file, and the
// report of that file from the command line's code beside the report the rack's
// "Report..." writes. They must be the same byte for byte, modules and ports the
// devices have not reported included.

#include "app/ControlPanel.h"
#include "app/LiveRack.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "app/RackSnapshot.h"
#include "devices/BaseNode.h"
#include "devices/Condor.h"
#include "ports/DMXPort.h"
#include "ports/SwitchPort.h"
#include "settings/ModelFacts.h"
#include "settings/RackFile.h"
#include "support/DeviceSimulator.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"
#include "support/LabRack.h"
#include "support/RackFactsPrinting.h"
#include "support/ScratchFolder.h"
#include "universes/SavedRackFacts.h"
#include "universes/SavedRackReport.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace
{
// Every model; ports left to the simulator's defaults, a module slot with fewer ports
// than the module draws, and an empty slot between two filled ones. In the order a saved
// rack holds them (by model, then hardware address), so that the rack, which shows them
// in the order they answered, reports them in the file's order.
const char* const RACK = R"(
model=robin  ip=10.77.0.12 devid=0x0C12 name="FOH, left & right" dmx1=in:artnet:0x01 dmx2=off dmx3=in:sacn:12
model=heron  ip=10.77.0.14 devid=0x0E14 dmx5=in:shownet:5
model=tern   ip=10.77.0.13 devid=0x0D13 dmx1=out:sacn:12
model=lark   ip=10.77.0.15 devid=0x0F15 dmx10=in:artnet:0x01
model=egret  ip=10.77.0.16 devid=0x1016
model=osprey ip=10.77.0.17 devid=0x1117
model=finch  ip=10.77.0.11 devid=0x0B11 name="Desk Finch" dmx1=out:artnet:0x05
model=kite   ip=10.77.0.18 devid=0x1218 dmx4=out:shownet:9
model=plover ip=10.77.0.19 devid=0x1319 sw1=trunk sw2=normal:10 sw5=loop:6 sw6=loop:5 sw8=off
model=condor ip=10.77.0.21 devid=0x1521 switchports=10 modules=2/0/8 sw9=normal:1:sfp dmx3.1=out:sacn:300
model=0x2024 ip=10.77.0.22 devid=0x1622 switchports=18 modules=1 sw3=loop:4 sw4=loop:3
model=petrel ip=10.77.0.20 devid=0x1420
)";
constexpr size_t DEVICES = 12;

class SavedRackReportLab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lab.ok());
        ASSERT_TRUE(sim.ok());
        rack = lab.frame->GetRackPanel();
        ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(rack, DEVICES); }, 20000));
    }

    // The file "Report..." writes when the user names it so.
    std::string ReportFromTheRack(const std::string& path)
    {
        wxTEST_DIALOG(
            {
                wxCommandEvent event(wxEVT_MENU, rkControlPanel::ID_WRITE_REPORT);
                lab.frame->m_controlPanel->ProcessWindowEvent(event);
            },
            wxExpectModal<wxFileDialog>(wxString::FromUTF8(path)));
        return ReadFile(path);
    }

    LabFrame lab;
    DeviceSimulator sim{lab.m_peer, RACK};
    rkRackPanel* rack = nullptr;
    ScratchFolder folder;
};
} // namespace

TEST_F(SavedRackReportLab, ASavedRackGivesTheFactsAndTheReportsOfTheLiveRack)
{
    const SavedRack saved = LiveRack(rack->Nodes());
    ASSERT_EQ(saved.devices.size(), DEVICES);
    const RackFacts live = TakeSnapshot(rack->Nodes()).facts;
    ASSERT_EQ(live.size(), DEVICES + 3) << "the modular switches' three modules";
    EXPECT_EQ(FactsOfSavedRack(saved), live);

    const std::string rackFile = folder.path + "/lab.rack";
    ASSERT_EQ(SaveRackFile(rackFile, saved), "");
    const struct
    {
        const char* name;
        ReportFormat format;
    } formats[] = {{"csv", ReportFormat::Csv}, {"html", ReportFormat::Html}};
    for (const auto& format : formats)
    {
        SCOPED_TRACE(format.name);
        const std::string fromRack = ReportFromTheRack(folder.path + "/rack." + format.name);
        std::ostringstream out, err;
        ASSERT_EQ(ReportSavedRack(rackFile, format.format, "", out, err), 0) << err.str();
        const std::string fromFile = out.str();
        EXPECT_GT(fromRack.size(), 1000u);
        const size_t at = size_t(
            std::mismatch(fromFile.begin(), fromFile.end(), fromRack.begin(), fromRack.end())
                .first -
            fromFile.begin());
        EXPECT_TRUE(fromFile == fromRack)
            << "first difference at byte " << at << ": \"" << fromFile.substr(at, 60)
            << "\" from the file, \"" << fromRack.substr(at, 60) << "\" from the rack";
    }
}
