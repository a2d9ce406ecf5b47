/*
 * Finds the controls the keyboard focus ring may rest on and moves it between them. FocusLeaves
 * walks a group's tree depth-first and keeps the childless controls that take a hit at their
 * centre. It then sorts them by root position into reading order. StepThrough cycles through that
 * list, NearestToward picks a neighbour for an arrow given by ArrowDirection, and DrawFocusRing
 * paints the ring just outside the box.
 */
#include "common/Controls/KeyFocus.h"

#include "common/Colours.h"
#include "common/Controls/CanvasControl.h"

#include <wx/brush.h>
#include <wx/defs.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr int RING_GAP = 3;
constexpr int RING_WIDTH = 2;

wxPoint CentreOf(const rkCanvasControl* control)
{
    return control->RootPosition() + wxPoint(control->m_size.x / 2, control->m_size.y / 2);
}

void CollectLeaves(rkCanvasControl* control, std::vector<rkCanvasControl*>& leaves)
{
    // Returning before visiting the children makes a hidden or disabled control withdraw its whole
    // subtree from the ring.
    if (control->m_hidden || !control->m_enabled)
        return;
    for (rkCanvasControl* child : *control->m_children)
        CollectLeaves(child, leaves);
    if (control->m_children->IsEmpty() &&
        control->HitTest(wxPoint(control->m_size.x / 2, control->m_size.y / 2), control->m_size))
        leaves.push_back(control);
}
} // namespace

std::vector<rkCanvasControl*> FocusLeaves(rkCanvasControl* group)
{
    std::vector<rkCanvasControl*> leaves;
    CollectLeaves(group, leaves);
    // Reading order; a stable sort keeps the tree's order for leaves side by side.
    std::stable_sort(leaves.begin(), leaves.end(), [](const rkCanvasControl* a, const rkCanvasControl* b) {
        const wxPoint pa = a->RootPosition();
        const wxPoint pb = b->RootPosition();
        return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
    });
    return leaves;
}

rkCanvasControl* NearestToward(const std::vector<rkCanvasControl*>& leaves,
                               const rkCanvasControl* from, int dx, int dy)
{
    const wxPoint start = CentreOf(from);
    rkCanvasControl* best = nullptr;
    long bestCost = 0;
    for (rkCanvasControl* leaf : leaves)
    {
        const wxPoint d = CentreOf(leaf) - start;
        // along is the offset projected onto the arrow, so leaves level with or behind the start
        // (along <= 0) are never chosen.
        const long along = long(d.x) * dx + long(d.y) * dy;
        if (leaf == from || along <= 0)
            continue;
        // For the right arrow (dx 1, dy 0), a leaf offset by (30, 10) has along 30 and across 10,
        // so its cost is 30 + 2*10 = 50. A leaf at (60, 0) costs 60, so the nearer, offset leaf
        // wins.
        const long across = std::labs(long(d.x) * dy) + std::labs(long(d.y) * dx);
        const long cost = along + 2 * across;
        if (!best || cost < bestCost)
        {
            best = leaf;
            bestCost = cost;
        }
    }
    return best;
}

wxPoint ArrowDirection(int keyCode)
{
    switch (keyCode)
    {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return wxPoint(-1, 0);
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        return wxPoint(1, 0);
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return wxPoint(0, -1);
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return wxPoint(0, 1);
    default:
        return wxPoint(0, 0);
    }
}

rkCanvasControl* StepThrough(const std::vector<rkCanvasControl*>& order,
                             const rkCanvasControl* from, bool forward)
{
    if (order.empty())
        return nullptr;
    const auto at = std::find(order.begin(), order.end(), from);
    if (at == order.end())
        return forward ? order.front() : order.back();
    const size_t index = size_t(at - order.begin());
    const size_t count = order.size();
    // Adding count before subtracting keeps the unsigned index from going below zero: stepping
    // back from index 0 of 4 gives (0 + 4 - 1) % 4 = 3.
    return order[forward ? (index + 1) % count : (index + count - 1) % count];
}

void DrawFocusRing(wxGraphicsContext* gc, wxSize size)
{
    gc->SetPen(wxPen(FocusRingColour(), RING_WIDTH));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    // The rectangle extends RING_GAP past each side, so a 100 x 20 box gets a ring at (-3, -3)
    // that is 106 x 26.
    gc->DrawRectangle(-RING_GAP, -RING_GAP, size.x + 2 * RING_GAP, size.y + 2 * RING_GAP);
}
