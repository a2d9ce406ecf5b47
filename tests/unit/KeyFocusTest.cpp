// Where the keyboard's focus ring may rest and where Tab and the arrows take it, on
// control trees built without a display.

#include "common/Controls/KeyFocus.h"
#include "support/CanvasProbe.h"

#include <gtest/gtest.h>

namespace
{
// A device of two rows: a panel above, three ports below it, and a port of a hidden and
// of a disabled part that the ring must pass by.
//
//   panel (0,0 60x20)
//   a (0,40)   b (30,40)   c (60,40)
struct Device
{
    rkCanvasControl root{nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString};
    rkCanvasProbe* device = new rkCanvasProbe(&root, wxPoint(10, 100), wxSize(100, 80));
    rkCanvasProbe* c = new rkCanvasProbe(device, wxPoint(60, 40), wxSize(20, 20));
    rkCanvasProbe* a = new rkCanvasProbe(device, wxPoint(0, 40), wxSize(20, 20));
    rkCanvasProbe* panel = new rkCanvasProbe(device, wxPoint(0, 0), wxSize(60, 20));
    rkCanvasProbe* b = new rkCanvasProbe(device, wxPoint(30, 40), wxSize(20, 20));
    rkCanvasProbe* hidden = Part(true, true);
    rkCanvasProbe* disabled = Part(false, false);

    // A part with a port of its own, shown or not, enabled or not.
    rkCanvasProbe* Part(bool hide, bool enable)
    {
        auto* part = new rkCanvasProbe(device, wxPoint(0, 60), wxSize(40, 20));
        new rkCanvasProbe(part, wxPoint(0, 0), wxSize(10, 10));
        part->m_hidden = hide;
        part->SetEnabled(enable);
        return part;
    }
};
} // namespace

TEST(KeyFocus, LeavesInReadingOrderPassingHiddenAndDisabledParts)
{
    Device d;
    const std::vector<rkCanvasControl*> expected = {d.panel, d.a, d.b, d.c};
    EXPECT_EQ(FocusLeaves(d.device), expected);
    EXPECT_EQ(FocusLeaves(d.a), std::vector<rkCanvasControl*>{d.a}) << "a leaf is its own group";
}

TEST(KeyFocus, ArrowsReachTheNearestLeafThatWay)
{
    Device d;
    const std::vector<rkCanvasControl*> leaves = FocusLeaves(d.device);
    struct Case
    {
        const char* name;
        rkCanvasControl* from;
        int dx;
        int dy;
        rkCanvasControl* to;
    };
    const Case cases[] = {
        {"right along the row", d.a, 1, 0, d.b},
        {"left along the row", d.c, -1, 0, d.b},
        {"up from the middle port to the panel", d.b, 0, -1, d.panel},
        {"down from the panel to the port under its centre", d.panel, 0, 1, d.b},
        {"nothing left of the first port", d.a, -1, 0, nullptr},
        {"nothing below the ports", d.c, 0, 1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NearestToward(leaves, c.from, c.dx, c.dy), c.to);
    }
}

TEST(KeyFocus, StepsWrapAndStartAtAnEnd)
{
    Device d;
    const std::vector<rkCanvasControl*> order = FocusLeaves(d.device);
    EXPECT_EQ(StepThrough(order, d.c, true), d.panel);
    EXPECT_EQ(StepThrough(order, d.panel, false), d.c);
    EXPECT_EQ(StepThrough(order, d.a, true), d.b);
    EXPECT_EQ(StepThrough(order, nullptr, true), d.panel);
    EXPECT_EQ(StepThrough(order, nullptr, false), d.c);
    EXPECT_EQ(StepThrough({}, nullptr, true), nullptr);
}

TEST(KeyFocus, TheRingLetsGoOfALeafThatIsDeleted)
{
    Device d;
    d.root.m_ringItem = d.b;
    d.device->m_children->DeleteObject(d.b);
    delete d.b;
    EXPECT_EQ(d.root.m_ringItem, nullptr);
}
