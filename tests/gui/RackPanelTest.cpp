// The rack's stacking, scale and scroll range, with nodes of chosen sizes in a real
// panel.

#include "app/RackPanel.h"
#include "devices/BaseNode.h"
#include "support/CapturedSockets.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace
{
class Rack : public ::testing::Test
{
protected:
    Rack() : frame(new wxFrame(nullptr, wxID_ANY, "rack")), rack(new rkRackPanel(frame, wxID_ANY))
    {
        rack->m_timer.Stop();  // the heartbeat is driven by hand here
        frame->SetClientSize(1000, 400);
        rack->SetSize(frame->GetClientSize());
    }
    ~Rack() override { frame->Destroy(); }

    rkBaseNode* Add(int height, rkBaseNode* host = nullptr)
    {
        auto* node = new rkBaseNode(rack->m_root, 0, 0);
        node->SetSize(wxSize(770, height));
        node->m_host = host;
        rack->AddDevice(node);
        return node;
    }

    std::vector<rkCanvasControl*> Order(bool includeHidden)
    {
        rkCanvasControlList list;
        rack->CollectDevices(list, includeHidden);
        return std::vector<rkCanvasControl*>(list.begin(), list.end());
    }

    CapturedSockets sockets;
    wxFrame* frame;
    rkRackPanel* rack;
};
} // namespace

TEST_F(Rack, EmptyRackHasNoContentAndScaleOne)
{
    rack->OnResize();
    EXPECT_EQ(rack->GetContentSize(), wxSize(0, 0));
    EXPECT_DOUBLE_EQ(rack->m_scale, 1.0);
    EXPECT_EQ(rack->GetOffset(), wxPoint(20, 20));
}

TEST_F(Rack, StacksDevicesWithGapsAndModulesClose)
{
    rkBaseNode* first = Add(145);
    rkBaseNode* second = Add(300);
    EXPECT_EQ(rack->GetContentSize(), wxSize(770, 20 + 145 + 40 + 300 + 20));
    EXPECT_EQ(first->m_position, wxPoint(0, 0));
    EXPECT_EQ(second->m_position, wxPoint(0, 185));

    rkBaseNode* module = Add(70, second);
    EXPECT_EQ(module->m_position, wxPoint(0, 185 + 300 + 5));

    // A hidden device takes no room and does not count for the width.
    rkBaseNode* hidden = Add(145);
    hidden->m_hidden = true;
    hidden->SetSize(wxSize(2000, 145));
    EXPECT_EQ(rack->GetContentSize(), wxSize(770, 20 + 145 + 40 + 300 + 5 + 70 + 20));
    EXPECT_EQ(Order(false).size(), 3u);
    EXPECT_EQ(Order(true).size(), 4u);
}

TEST_F(Rack, ScalesToTheWindowWidthAndSetsTheScrollRange)
{
    Add(145);
    Add(300);
    // Again, now that the scroll bar has taken its share of the width.
    rack->OnResize();
    const int clientWidth = rack->GetClientSize().GetWidth();
    ASSERT_GT(clientWidth, 770);
    const double scale = double(clientWidth - 40) / 770;
    EXPECT_DOUBLE_EQ(rack->m_scale, scale);
    int width = 0;
    int height = 0;
    rack->GetVirtualSize(&width, &height);
    EXPECT_EQ(height, static_cast<int>(525 * scale));

    rack->SetSize(500, 400);
    rack->OnResize();
    EXPECT_DOUBLE_EQ(rack->m_scale, 1.0);
}

TEST_F(Rack, NeverDrawsTheRackSmallerThanItsNaturalSize)
{
    Add(145);
    // Widths whose margins leave less than the rack's 770 units, and ones that do not.
    const std::pair<int, double> cases[] = {
        {760, 1.0}, {771, 1.0}, {790, 1.0}, {809, 1.0}, {810, 1.0}, {887, 847.0 / 770},
    };
    for (const auto& [width, scale] : cases)
    {
        SCOPED_TRACE(width);
        rack->SetSize(width, 400);
        ASSERT_EQ(rack->GetClientSize().GetWidth(), width);
        rack->OnResize();
        EXPECT_DOUBLE_EQ(rack->m_scale, scale);
    }
}

TEST_F(Rack, ModulesAreInsertedAfterTheirHostInSlotOrder)
{
    rkBaseNode* host = Add(145);
    rkBaseNode* other = Add(145);
    auto* module0 = new rkBaseNode(rack->m_root, 0, 0);
    auto* module1 = new rkBaseNode(rack->m_root, 0, 0);
    rack->AddDevice(module0);  // the registry never adds modules; a stray entry moves
    rack->InsertModule(module0, host, 0);
    rack->InsertModule(module1, host, 1);
    EXPECT_EQ(Order(true), (std::vector<rkCanvasControl*>{host, module0, module1, other}));

    auto* before = new rkBaseNode(rack->m_root, 0, 0);
    rack->InsertModule(before, host, -1);
    auto* late = new rkBaseNode(rack->m_root, 0, 0);
    rack->InsertModule(late, other, 5);
    EXPECT_EQ(Order(true),
              (std::vector<rkCanvasControl*>{before, host, module0, module1, other, late}));
}

TEST_F(Rack, HeartbeatPollsOnceASecondWhileScanningAndTicksEveryDevice)
{
    rkBaseNode* node = Add(145);
    node->OnPollReply();
    wxTimerEvent tick(rack->m_timer);
    for (int i = 0; i < 40; ++i)
        rack->OnTimer(tick);
    // Two seconds: two polls of two datagrams each to the limited broadcast.
    EXPECT_EQ(sockets.update.sent.size(), 4u);
    EXPECT_EQ(node->m_aliveMs, 5000 - 40 * 50);

    g_autoPoll = false;
    sockets.Clear();
    for (int i = 0; i < 80; ++i)
        rack->OnTimer(tick);
    EXPECT_TRUE(sockets.update.sent.empty());
    EXPECT_EQ(node->m_linkState, LINK_LOST);
    g_autoPoll = true;
}

TEST_F(Rack, KeepsTheScrollPositionWhenDevicesReport)
{
    for (int i = 0; i < 10; ++i)
        Add(145);
    rack->Scroll(0, 600);
    ASSERT_EQ(rack->GetScrollPos(wxVERTICAL), 600);
    rack->OnResize();  // what a node status reply or a new device does
    Add(145);
    EXPECT_EQ(rack->GetScrollPos(wxVERTICAL), 600);
}
