// The rack's stacking, scale and scroll range, with nodes of chosen sizes in a real
// panel.

#include "app/RackPanel.h"
#include "devices/BaseNode.h"
#include "devices/Condor.h"
#include "devices/DeviceRegistry.h"
#include "support/CapturedSockets.h"
#include "support/EventLoop.h"
#include "support/LocalSubnet.h"
#include "support/OffScreen.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/graphics.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

namespace
{
class Rack : public ::testing::Test
{
protected:
    Rack() : frame(new wxFrame(nullptr, wxID_ANY, "rack")), rack(new rkRackPanel(frame, wxID_ANY))
    {
        rack->m_timer.Stop();  // the heartbeat is driven by hand here, on the test's clock
        rack->m_now = [this] { return clock; };
        RestartPolling();
        frame->SetClientSize(1000, 400);
        rack->SetSize(frame->GetClientSize());
    }
    ~Rack() override
    {
        // Deleted only when the loop next idles: hidden, it takes no paint meant for a test
        // that is gone (a later test's window may uncover it first).
        frame->Hide();
        frame->Destroy();
    }

    // As at start: the first poll a second from now.
    void RestartPolling()
    {
        rack->m_pollElapsed = 0;
        rack->m_lastTick = clock;
    }

    // One heartbeat, ms after the last one.
    void Tick(int ms)
    {
        clock += std::chrono::milliseconds(ms);
        wxTimerEvent tick(rack->m_timer);
        rack->OnTimer(tick);
    }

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
    std::chrono::steady_clock::time_point clock = std::chrono::steady_clock::now();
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

TEST_F(Rack, ScalesToTheWindowWidth)
{
    Add(145);
    Add(300);
    // Again, now that the scroll bar has taken its share of the width.
    rack->OnResize();
    const int clientWidth = rack->GetClientSize().GetWidth();
    ASSERT_GT(clientWidth, 770);
    EXPECT_DOUBLE_EQ(rack->m_scale, double(clientWidth - 40) / 770);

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

TEST_F(Rack, ScrollRangeEndsOneMarginBelowTheLastDeviceAtEveryScale)
{
    rkBaseNode* first = Add(145);
    Add(300);
    rkBaseNode* last = Add(145);
    struct Case
    {
        const char* name;
        int width;
    };
    const Case cases[] = {{"scaled up", 1200}, {"natural size", 700}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rack->SetSize(c.width, 300);
        rack->OnResize();
        rack->OnResize();
        const double scale = rack->m_scale;
        const auto windowY = [&](int canvasY) {
            return rack->m_offset.y + scale * canvasY - rack->ScrollPixels();
        };
        rack->Scroll(0, 0);
        EXPECT_DOUBLE_EQ(windowY(first->m_position.y), 20.0);
        rack->Scroll(0, 1000000);  // as far as the scroll bar goes
        const double gapBelow =
            rack->GetClientSize().GetHeight() - windowY(last->m_position.y + 145);
        EXPECT_NEAR(gapBelow, 20 * scale, 1.0);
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

TEST_F(Rack, HeartbeatPollsOnceASecondWhileScanningAndLosesASilentDeviceAfterFiveSeconds)
{
    rkBaseNode* node = Add(145);
    node->OnPollReply();
    for (int i = 0; i < 40; ++i)
        Tick(50);
    // Two seconds: two polls of two datagrams each to the limited broadcast.
    EXPECT_EQ(sockets.update.sent.size(), 4u);
    EXPECT_EQ(node->m_linkState, LINK_ALIVE);

    g_autoPoll = false;
    sockets.Clear();
    for (int i = 0; i < 59; ++i)
        Tick(50);
    EXPECT_EQ(node->m_linkState, LINK_ALIVE) << "4.95 s after its reply";
    Tick(50);
    EXPECT_EQ(node->m_linkState, LINK_LOST) << "5 s after its reply";
    for (int i = 0; i < 20; ++i)
        Tick(50);
    EXPECT_TRUE(sockets.update.sent.empty());
    g_autoPoll = true;
}

namespace
{
class CountedNode : public rkBaseNode
{
public:
    explicit CountedNode(rkCanvasControl* parent) : rkBaseNode(parent, 0, 0) {}
    void Tick(int elapsedMs) override
    {
        ++ticks;
        rkBaseNode::Tick(elapsedMs);
    }
    int ticks = 0;
};
} // namespace

// A laptop through a show day: a rack at rest, each device answering the poll once a
// second, costs a tick per device when it answers, not twenty a second.
TEST_F(Rack, ARackAtRestTicksADeviceOnlyWhenItAnswers)
{
    std::vector<CountedNode*> nodes;
    for (int i = 0; i < 100; ++i)
    {
        nodes.push_back(new CountedNode(rack->m_root));
        rack->AddDevice(nodes.back());
        nodes.back()->OnPollReply();
    }
    for (int second = 0; second < 10; ++second)
    {
        for (int i = 0; i < 20; ++i)
            Tick(50);
        for (CountedNode* node : nodes)
            node->OnPollReply();
    }
    for (CountedNode* node : nodes)
    {
        EXPECT_LE(node->ticks, 2 * 10 + 1);
        EXPECT_EQ(node->m_linkState, LINK_ALIVE);
    }
    // Silent from now on: each is lost 5 s after its last answer, as before.
    for (int i = 0; i < 99; ++i)
        Tick(50);
    EXPECT_TRUE(std::all_of(nodes.begin(), nodes.end(),
                            [](const rkBaseNode* node) { return node->m_linkState == LINK_ALIVE; }));
    Tick(50);
    EXPECT_TRUE(std::all_of(nodes.begin(), nodes.end(),
                            [](const rkBaseNode* node) { return node->m_linkState == LINK_LOST; }));
}

// A node the heartbeat lets rest is caught up whenever it is touched: its read-back asks
// on the next heartbeats as before, and it is lost 5 s after its last reply whatever
// touched it meanwhile.
TEST_F(Rack, ADeviceTouchedAtRestKeepsItsTimes)
{
    const LocalSubnet subnet("10.77.0.1");
    const struct
    {
        const char* name;
        std::function<void(rkBaseNode&)> touch;  // at 3 s
        int lostAtMs;
        size_t requests;  // read-back requests sent
    } cases[] = {
        {"a poll reply", [](rkBaseNode& node) { node.OnPollReply(); }, 8000, 0},
        {"read again", [](rkBaseNode& node) { node.ReadAgain(); }, 5000,
         size_t(rkBaseNode::QUERY_RETRIES)},
        // The address it has: the node is not read again, its settings hold settles.
        {"the network settings sent", [](rkBaseNode& node) { node.SendNetworkSettings(); }, 5000, 0},
    };
    g_autoPoll = false;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        rkBaseNode* node = Add(145);
        node->m_net.ip = node->m_net.newIp = ParseIPv4("10.77.0.20");
        node->m_net.mask = node->m_net.newMask = ParseIPv4("255.255.255.0");
        node->OnPollReply();
        for (int ms = 50; ms <= 3000; ms += 50)
            Tick(50);
        sockets.Clear();
        c.touch(*node);
        int lostAt = 0;
        for (int ms = 3050; ms <= 10000 && lostAt == 0; ms += 50)
        {
            Tick(50);
            if (node->m_linkState == LINK_LOST)
                lostAt = ms;
        }
        EXPECT_EQ(lostAt, c.lostAtMs);
        EXPECT_EQ(sockets.tarnet.sent.size(), c.requests);
        rack->RemoveDevice(node);
    }
    g_autoPoll = true;
}

// Its self-poll is the one thing a modular switch at rest does on its own: once a second
// while it is alive, though nothing else wakes it.
TEST_F(Rack, AModularSwitchAtRestPollsItselfOnceASecond)
{
    const LocalSubnet subnet("10.77.0.1");
    g_autoPoll = false;
    auto* condor = new rkCondor(rack->m_root);
    condor->m_net.ip = ParseIPv4("10.77.0.30");
    rack->AddDevice(condor);
    condor->OnPollReply();
    for (int ms = 50; ms < 5000; ms += 50)
        Tick(50);
    EXPECT_EQ(sockets.tarnet.sent.size(), 4u);
    EXPECT_EQ(condor->m_linkState, LINK_ALIVE);
    Tick(50);
    EXPECT_EQ(condor->m_linkState, LINK_LOST);
    for (int ms = 0; ms < 2000; ms += 50)
        Tick(50);
    EXPECT_EQ(sockets.tarnet.sent.size(), 4u) << "a lost switch is not asked";
    g_autoPoll = true;
}

// A busy event loop hands out its ticks late: a flood of datagrams stretched a count of
// twenty ticks to 1.4 s.
TEST_F(Rack, PollsOnceASecondHoweverLateTheTicksCome)
{
    const struct
    {
        const char* name;
        int tickMs;
    } cases[] = {{"on time", 50}, {"late", 70}, {"very late", 130}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RestartPolling();
        sockets.Clear();
        for (int elapsed = 0; elapsed < 3000; elapsed += c.tickMs)
            Tick(c.tickMs);
        // Three seconds: three polls of two datagrams each.
        EXPECT_EQ(sockets.update.sent.size(), 6u);
    }
}

TEST_F(Rack, AfterAStallPollsOnceAndThenASecondLater)
{
    const struct
    {
        const char* name;
        int beforeMs;  // heartbeats of 50 ms before the stall
        int stallMs;
    } cases[] = {{"three seconds", 0, 3500},
                 {"just short of two", 950, 1000},
                 {"one and a half", 0, 1500}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RestartPolling();
        sockets.Clear();
        for (int elapsed = 0; elapsed < c.beforeMs; elapsed += 50)
            Tick(50);
        Tick(c.stallMs);
        EXPECT_EQ(sockets.update.sent.size(), 2u) << "one poll, not more to catch up";
        for (int elapsed = 0; elapsed < 900; elapsed += 50)
            Tick(50);
        EXPECT_EQ(sockets.update.sent.size(), 2u) << "none within a second of it";
        Tick(100);
        EXPECT_EQ(sockets.update.sent.size(), 4u);
    }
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

namespace
{
const uint32_t LOCAL = 0x0A4D0001;  // 10.77.0.1/24
const uint32_t MASK = 0xFFFFFF00;

// A rack of every model twice, drawn as read back, with a lost node (veiled) and an
// unreachable one (veiled, its warning icon reaching above its box) among them.
class RackOfModels : public Rack
{
protected:
    RackOfModels() : m_savedAddresses(g_localAddresses), m_savedMasks(g_netmasks)
    {
        g_localAddresses = {LOCAL};
        g_netmasks = {MASK};
        const int models[] = {0x0111, 0x0103, 0x0107, 0x0106, 0x0108, 0x0109,
                              0x010A, 0x0203, 0x0318, 0x300E, 0x0319, 0x2024};
        for (int round = 0; round < 2; ++round)
            for (int model : models)
            {
                rkBaseNode* node = CreateNodeForModel(model, rack->m_root);
                node->m_net.ip = 0x0A4D0010 + static_cast<uint32_t>(rack->Nodes().size());
                node->m_hidden = false;
                node->OnPollReply();
                rack->AddDevice(node);
            }
        rack->Nodes()[5]->m_linkState = LINK_LOST;
        rack->Nodes()[14]->m_net.ip = 0x0A630005;  // on no subnet of ours
        rack->OnResize();
    }
    ~RackOfModels() override
    {
        g_localAddresses = m_savedAddresses;
        g_netmasks = m_savedMasks;
    }

    // The window's picture as the rack paints it, and as painting every device would.
    wxImage Painted() { return Paint([this](wxGraphicsContext* gc) { rack->PaintCanvas(gc); }); }
    wxImage PaintedWhole()
    {
        return Paint([this](wxGraphicsContext* gc) {
            rack->DrawBackground(gc);
            gc->Translate(0, -rack->ScrollPixels());
            gc->Scale(rack->m_scale, rack->m_scale);
            rack->m_root->Paint(gc);
        });
    }

private:
    wxImage Paint(const std::function<void(wxGraphicsContext*)>& paint)
    {
        return PaintOffScreen(rack->GetClientSize(), paint);
    }

    IPv4List m_savedAddresses;
    IPv4List m_savedMasks;
};

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) == 0;
}
} // namespace

TEST_F(RackOfModels, DevicesOutOfSightAreNotPaintedYetThePictureIsTheSame)
{
    int width = 0;
    int range = 0;
    rack->GetVirtualSize(&width, &range);
    const int height = rack->GetClientSize().GetHeight();
    ASSERT_GT(range, 4 * height);
    for (int position = 0; position <= range - height + 60; position += 90)
    {
        rack->Scroll(0, position);
        SCOPED_TRACE(rack->ScrollPixels());
        for (rkBaseNode* node : rack->Nodes())
            node->Refresh();
        const wxImage painted = Painted();
        const double top = (rack->ScrollPixels() - rack->m_offset.y) / rack->m_scale;
        const double bottom = top + height / rack->m_scale;
        for (rkBaseNode* node : rack->Nodes())
        {
            const int y = node->m_position.y;
            // Painting clears a device's mark: those well out of sight keep it.
            if (y > bottom + 40 || y + node->m_size.y < top - 40)
            {
                EXPECT_TRUE(node->m_dirty) << y;
            }
            else if (y < bottom && y + node->m_size.y > top)
            {
                EXPECT_FALSE(node->m_dirty) << y;
            }
        }
        EXPECT_TRUE(SamePixels(painted, PaintedWhole()));
    }
}

namespace
{
// The rack in a window on screen, with the update area of every paint recorded.
class RackOnScreen : public RackOfModels
{
protected:
    RackOnScreen()
    {
        frame->Show();
        rack->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            painted.push_back(rack->GetUpdateRegion().GetBox());
            event.Skip();
        });
        RunLoopUntil([this] { return !painted.empty(); }, 5000);
        Settle();
    }

    void Settle()
    {
        Heartbeat();
        RunLoopFor(150);
        painted.clear();
    }
    void Heartbeat()
    {
        wxTimerEvent tick(rack->m_timer);
        rack->OnTimer(tick);
    }

    std::vector<wxRect> painted;
};
} // namespace

TEST_F(RackOnScreen, ATickRepaintsOnlyTheChangedDevicesThatShow)
{
    rack->Scroll(0, 0);
    Settle();
    const wxRect client(rack->GetClientSize());
    rkBaseNode* shown = rack->Nodes()[0];
    rkBaseNode* away = rack->Nodes().back();
    ASSERT_FALSE(rack->ClientBandOf(away).Intersects(client));

    away->Refresh();
    Heartbeat();
    RunLoopFor(150);
    EXPECT_TRUE(painted.empty());

    shown->Refresh();
    Heartbeat();
    ASSERT_TRUE(RunLoopUntil([this] { return !painted.empty(); }, 2000));
    const wxRect band = rack->ClientBandOf(shown).Intersect(client);
    ASSERT_LT(band.GetHeight(), client.GetHeight());
    for (const wxRect& area : painted)
        EXPECT_TRUE(band.Contains(area)) << area.y << "+" << area.height;

    // A device that appears above moves everything that shows: the whole window.
    painted.clear();
    rack->Scroll(0, 600);
    Settle();
    rack->Nodes()[0]->SetHeight(rack->Nodes()[0]->m_size.y + 30);
    rack->OnResize();
    Heartbeat();
    ASSERT_TRUE(RunLoopUntil([this] { return !painted.empty(); }, 2000));
    EXPECT_EQ(painted.back(), client);
}
