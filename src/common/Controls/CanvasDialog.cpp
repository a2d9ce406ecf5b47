/*
 * Turns keys into actions in an in-canvas dialog. OnNavigationKey sorts a key into an arrow, Tab,
 * Escape, Space or Enter, and each path works on m_ringItem, the leaf the ring rests on. Stops
 * lists the dialog's direct children that hold ring leaves, top to bottom and then left to right,
 * and RingStop maps the ring back to one of them. Presses go through NotifyParents at a control's
 * centre, the path a mouse press takes.
 */
#include "common/Controls/CanvasDialog.h"

#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasSwitch.h"
#include "common/Controls/KeyFocus.h"

#include <wx/event.h>

#include <algorithm>

namespace
{
wxPoint CentreWithin(const rkCanvasControl* control)
{
    return wxPoint(control->m_size.x / 2, control->m_size.y / 2);
}

// A press as the mouse gives it, at the control's centre.
void Press(rkCanvasControl* control)
{
    control->NotifyParents(CentreWithin(control));
}

void SelectSegment(rkCanvasSegementedControl* segments, int index)
{
    if (segments->m_count <= 0)
        return;
    if (!segments->m_laidOut)
        segments->LayoutSegments();
    // Layout runs first because segment widths stay zero until then. The index is clamped, so an
    // arrow past either end keeps the end segment: with three segments and 2 selected, 3 becomes
    // 2. The press lands mid-segment, where SegmentAt finds the same index.
    const wxRect rect = segments->SegmentRect(std::clamp(index, 0, segments->m_count - 1));
    segments->NotifyParents(wxPoint(rect.x + rect.width / 2, rect.height / 2));
}

// The dialog's children that hold a leaf for the ring, in reading order.
std::vector<rkCanvasControl*> Stops(rkCanvasControl* dialog)
{
    std::vector<rkCanvasControl*> stops;
    for (rkCanvasControl* child : *dialog->m_children)
        if (!FocusLeaves(child).empty())
            stops.push_back(child);
    // stable_sort keeps the children list's order for stops at the same position.
    std::stable_sort(stops.begin(), stops.end(), [](const rkCanvasControl* a, const rkCanvasControl* b) {
        return a->m_position.y != b->m_position.y ? a->m_position.y < b->m_position.y
                                                  : a->m_position.x < b->m_position.x;
    });
    return stops;
}
} // namespace

rkCanvasDialog::rkCanvasDialog(rkCanvasControl* parent, const wxSize& size)
    : rkCanvasControl(parent, wxPoint(0, 0), size, wxEmptyString)
{
}

bool rkCanvasDialog::OnNavigationKey(const wxKeyEvent& event)
{
    const wxPoint arrow = ArrowDirection(event.GetKeyCode());
    if (arrow != wxPoint(0, 0))
    {
        // An arrow types nothing, whatever it did.
        Arrow(arrow.x, arrow.y);
        return true;
    }
    switch (event.GetKeyCode())
    {
    case WXK_TAB:
        StepStop(!event.ShiftDown());
        return true;
    case WXK_ESCAPE:
        Cancel();
        return true;
    case WXK_SPACE:
        return Space();
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        Enter();
        return true;
    default:
        return false;
    }
}

void rkCanvasDialog::RingOnFirstStop()
{
    StepStop(true);
}

void rkCanvasDialog::MoveRingTo(rkCanvasControl* leaf)
{
    m_ringItem = leaf;
    // A field keeps the typing focus while the ring moves on, as under the mouse: a
    // keypad's keys go into the field last used.
    if (leaf->m_focusable)
        SetFocusTo(leaf);
    Refresh();
}

rkCanvasControl* rkCanvasDialog::RingStop() const
{
    rkCanvasControl* stop = m_ringItem;
    // Climbs from the leaf to the dialog's direct child; null when there is no ring.
    while (stop && stop->m_parent != this)
        stop = stop->m_parent;
    return stop;
}

void rkCanvasDialog::StepStop(bool forward)
{
    if (rkCanvasControl* stop = StepThrough(Stops(this), RingStop(), forward))
        MoveRingTo(FocusLeaves(stop).front());
}

void rkCanvasDialog::Arrow(int dx, int dy)
{
    rkCanvasControl* ring = m_ringItem;
    auto* segments = dynamic_cast<rkCanvasSegementedControl*>(ring);
    auto* onOff = dynamic_cast<rkCanvasSwitch*>(ring);
    const std::vector<rkCanvasControl*> leaves =
        ring ? FocusLeaves(RingStop()) : std::vector<rkCanvasControl*>();
    // Left and right act on a segmented control or a switch. Otherwise the arrows move between the
    // leaves of a stop that has several, such as a keypad, and up or down on a single leaf steps
    // to the previous or next stop.
    if (segments && dx != 0)
        SelectSegment(segments, segments->m_selection + dx);
    else if (onOff && dx != 0)
    {
        // Left lights "On", right "Off", as the halves sit.
        if (onOff->m_on != (dx < 0))
            Press(onOff);
    }
    else if (leaves.size() > 1)
    {
        if (rkCanvasControl* next = NearestToward(leaves, ring, dx, dy))
            MoveRingTo(next);
    }
    else if (dy != 0)
        StepStop(dy > 0);
}

bool rkCanvasDialog::Space()
{
    rkCanvasControl* ring = m_ringItem;
    // In a text field a space is typed.
    if (!ring || ring->m_focusable)
        return false;
    // A segmented control cycles forward, so with three segments 2 wraps to 0; anything else gets
    // a press. True keeps the space from being typed.
    if (auto* segments = dynamic_cast<rkCanvasSegementedControl*>(ring))
        SelectSegment(segments, segments->m_count > 0 ? (segments->m_selection + 1) % segments->m_count : 0);
    else
        Press(ring);
    return true;
}

void rkCanvasDialog::Enter()
{
    // With no ring the cast gives null, so Enter accepts.
    if (dynamic_cast<rkCanvasButton*>(m_ringItem))
        Press(m_ringItem);
    else
        Accept();
}
