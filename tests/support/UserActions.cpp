/*
 * Turns canvas controls into screen positions and drives wxUIActionSimulator at them.
 * ClientPointOf walks the control's parent chain up to its tree top and takes the centre. It
 * applies the panel's scale, offset and scroll unless the control lies in the root's dialog.
 * ClickAt converts to screen coordinates, moves, waits, clicks and waits again. Each action runs
 * the event loop afterwards, so the simulated events are handled before the test continues.
 */
#include "support/UserActions.h"

#include "common/BaseCanvasPanel.h"
#include "common/Controls/CanvasControl.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "support/EventLoop.h"

namespace
{
// XTest events travel through the X server; this lets them reach the window.
constexpr int SETTLE_MS = 150;

// True when the control is the root's dialog or any descendant of it.
bool InsideDialog(const rkBaseCanvasPanel* panel, const rkCanvasControl* control)
{
    for (; control; control = control->m_parent)
        if (control == panel->m_root->m_dialog)
            return true;
    return false;
}

// Top-left corner in the coordinates of the tree's top (the root, or a dialog).
wxPoint TreePosition(const rkBaseCanvasPanel* panel, const rkCanvasControl* control)
{
    // Sums each m_position, which is relative to its parent, up the chain and stops before the
    // root. A dialog's own position is added before stopping: a button at (10,20) in a dialog at
    // (100,50) gives (110,70).
    wxPoint at(0, 0);
    for (; control && control != panel->m_root; control = control->m_parent)
    {
        at += control->m_position;
        if (control == panel->m_root->m_dialog)
            break;
    }
    return at;
}
} // namespace

wxPoint UserActions::ClientPointOf(rkBaseCanvasPanel* panel, const rkCanvasControl* control)
{
    const wxPoint corner = TreePosition(panel, control);
    // The sizes are halved as doubles, so an odd size keeps its half pixel until the final
    // truncation: corner x 10 and width 25 give 22.5.
    const double x = corner.x + control->m_size.x / 2.0;
    const double y = corner.y + control->m_size.y / 2.0;
    if (InsideDialog(panel, control))
        return wxPoint(int(x), int(y));
    // Canvas units become client pixels by scaling, adding the panel offset and subtracting the
    // scrolled distance: 22.5 at scale 2 with offset 8 and no scroll gives 53.
    return wxPoint(int(x * panel->m_scale + panel->m_offset.x),
                   int(y * panel->m_scale + panel->m_offset.y - panel->ScrollPixels()));
}

void UserActions::Click(rkBaseCanvasPanel* panel, const rkCanvasControl* control)
{
    ClickAt(panel, ClientPointOf(panel, control));
}

void UserActions::ClickAt(rkBaseCanvasPanel* panel, wxPoint client)
{
    m_input.MouseMove(panel->ClientToScreen(client));
    // The shorter wait after the move lets the pointer reach the window before the button press.
    RunLoopFor(SETTLE_MS / 3);
    m_input.MouseClick();
    RunLoopFor(SETTLE_MS);
}

void UserActions::ClickSegment(rkBaseCanvasPanel* panel, const rkCanvasSegementedControl* control,
                               int index)
{
    const wxPoint centre = ClientPointOf(panel, control);
    // Steps back from the centre to the control's corner, because SegmentRect is relative to the
    // control. Half the segment's size is then added to reach its middle.
    const wxPoint corner = centre - wxPoint(control->m_size.x / 2, control->m_size.y / 2);
    const wxRect segment = control->SegmentRect(index);
    ClickAt(panel, corner + segment.GetPosition() + wxPoint(segment.width / 2, segment.height / 2));
}

void UserActions::Type(const wxString& text)
{
    // The simulator takes the text as UTF-8.
    m_input.Text(text.utf8_str());
    RunLoopFor(SETTLE_MS);
}

void UserActions::Key(int keyCode, int modifiers)
{
    m_input.Char(keyCode, modifiers);
    RunLoopFor(SETTLE_MS);
}
