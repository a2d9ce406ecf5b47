/*
 * Keeps a tree of canvas controls in which each control owns its children, its open dialog and the
 * dialog closed last, while the root also holds the keyboard focus and the ring's leaf. Paint
 * moves to a control's position, draws it and then its children, and lets m_size only grow to what
 * they report. HandleMouse walks the same tree, shifts the event into each child's coordinates and
 * lets only leaves take it through OnMouse; a press then bubbles up through NotifyParents to the
 * first OnClick that answers true. Refresh marks the path to the root dirty, and m_statesHeld
 * counts the non-zero mouse states of each subtree.
 */
#include "common/Controls/CanvasControl.h"

#include "common/Colours.h"
#include "common/Controls/MeasuringContext.h"

#include <wx/graphics.h>
#include <wx/listimpl.cpp>

#include <algorithm>

WX_DEFINE_LIST(rkCanvasControlList);

namespace
{
wxSize AtLeast(wxSize size, wxSize other)
{
    return wxSize(std::max(size.x, other.x), std::max(size.y, other.y));
}

wxSize Scaled(wxSize size, float scale)
{
    return wxSize(int(size.x * scale), int(size.y * scale));
}
} // namespace

rkCanvasControl::rkCanvasControl(rkCanvasControl* parent, const wxPoint& position,
                                 const wxSize& size, const wxString& label)
    : m_parent(parent), m_children(new rkCanvasControlList), m_dialog(nullptr),
      m_closedDialog(nullptr), m_label(label), m_colour(LightGreyColour()),
      m_textColour(DarkGreyColour()), m_hoverColour(LightGreyColour()),
      m_disabledColour(LightGreyColour()), m_enabled(true), m_focused(false),
      m_focusable(false), m_focus(nullptr), m_viewSize(0, 0), m_textWidth(-1.0),
      m_textHeight(-1.0), m_mouseState(0), m_dirty(false), m_scale(1.0f), m_hidden(false),
      m_size(size), m_scaledSize(0, 0), m_baseSize(size), m_position(position)
{
}

rkCanvasControl::~rkCanvasControl()
{
    // The root must not keep pointing at a field that goes away with a dialog whose
    // owner forgot ClearFocus; the next key would reach freed memory.
    if (m_focused)
        ClearFocus();
    // A root skips this check.
    if (m_parent && GetRoot()->m_ringItem == this)
        GetRoot()->m_ringItem = nullptr;
    // The open dialog must not go on naming this control or a descendant once they are deleted.
    CloseDialogEditingThis();
    // Each node is taken off the list before its child is deleted, so the loop ends once the list
    // is empty.
    while (rkCanvasControlList::compatibility_iterator node = m_children->GetFirst())
    {
        rkCanvasControl* child = node->GetData();
        m_children->Erase(node);
        delete child;
    }
    delete m_closedDialog;
    delete m_dialog;
    delete m_children;
}

wxSize rkCanvasControl::Paint(wxGraphicsContext* gc)
{
    if (m_hidden)
        return wxSize(0, 0);
    gc->PushState();
    gc->Translate(m_position.x, m_position.y);
    // Cleared before drawing, so any Refresh made while drawing marks the control again.
    m_dirty = false;
    // The size never shrinks here: 40 x 20 with Draw reporting 60 x 14 becomes 60 x 20.
    m_size = AtLeast(m_size, Draw(gc));
    m_size = AtLeast(m_size, DrawChildren(gc));
    gc->PopState();
    return m_size;
}

wxSize rkCanvasControl::Draw(wxGraphicsContext*)
{
    return m_size;
}

wxSize rkCanvasControl::DrawChildren(wxGraphicsContext* gc)
{
    for (rkCanvasControl* child : *m_children)
        m_size = AtLeast(m_size, child->Paint(gc));
    return m_size;
}

rkCanvasControl* rkCanvasControl::HandleMouse(wxMouseEvent& event)
{
    // A disabled subtree also drops states it had before, so nothing in it stays pressed.
    if (!m_enabled)
    {
        ResetMouseStates();
        return nullptr;
    }
    if (m_hidden)
        return nullptr;
    // The event arrives in the parent's coordinates and is shifted into this control's own.
    event.m_x -= m_position.x;
    event.m_y -= m_position.y;
    // Only points above or to the left are cut off here; a leaf's HitTest rejects points beyond
    // its right or bottom edge.
    if (event.m_x < 0 || event.m_y < 0)
    {
        ResetMouseStates();
        return nullptr;
    }
    for (rkCanvasControl* child : *m_children)
    {
        // Each child gets its own copy because it shifts the coordinates in place.
        wxMouseEvent copy(event);
        if (rkCanvasControl* taker = child->HandleMouse(copy))
            return taker;
    }
    // Only leaves take the mouse: a container ignores the area its children leave free.
    if (m_children->IsEmpty() && HitTest(event.GetPosition(), m_size))
        return OnMouse(event);
    // A container, or a leaf the point missed, loses its hover or press state.
    SetMouseState(0);
    return nullptr;
}

rkCanvasControl* rkCanvasControl::OnMouse(const wxMouseEvent& event)
{
    if (m_hidden)
        return nullptr;
    const int previous = m_mouseState;
    // States are 0 none, 1 hover and 2 pressed; leaving 0 adds one to the held count up the tree.
    if (previous == 0)
    {
        CountStateHeld(true);
        m_mouseState = 1;
    }
    const wxEventType type = event.GetEventType();
    // Anything but a left press or double click leaves the leaf hovered and redraws only on a
    // change of state.
    if (type != wxEVT_LEFT_DOWN && type != wxEVT_LEFT_DCLICK)
    {
        m_mouseState = 1;
        if (previous != 1)
            Refresh();
        return nullptr;
    }
    // Only a press that finds the leaf not already pressed bubbles up.
    if (m_mouseState != 2)
        NotifyParents(event.GetPosition());
    m_mouseState = 2;
    if (m_focusable)
        SetFocusTo(this);
    Refresh();
    return this;
}

bool rkCanvasControl::OnClick(rkCanvasControl*, wxPoint)
{
    return false;
}

void rkCanvasControl::OnChar(int keyCode)
{
    // The check on this stops a root that holds itself as focus from calling itself forever.
    if (m_focus && m_focus != this)
        m_focus->OnChar(keyCode);
}

int rkCanvasControl::FilterChar(int keyCode)
{
    for (rkCanvasControl* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
    {
        const int answer = ancestor->FilterChar(keyCode);
        if (answer != -1)
            return answer;
    }
    return -1;
}

bool rkCanvasControl::HitTest(wxPoint point, wxSize size)
{
    // Edges count: a 40 x 20 control takes x from 0 to 40 and y from 0 to 20.
    return point.x >= 0 && point.x <= size.x && point.y >= 0 && point.y <= size.y;
}

void rkCanvasControl::AddChild(rkCanvasControl* child)
{
    m_children->Append(child);
}

rkCanvasControl* rkCanvasControl::GetRoot()
{
    rkCanvasControl* control = this;
    while (control->m_parent)
        control = control->m_parent;
    return control;
}

wxPoint rkCanvasControl::RootPosition() const
{
    wxPoint at(0, 0);
    // The root's own position is left out: a leaf at (10, 5) in a group at (100, 0) gives (110,
    // 5).
    for (const rkCanvasControl* control = this; control->m_parent; control = control->m_parent)
        at += control->m_position;
    return at;
}

rkCanvasControl* rkCanvasControl::Refresh()
{
    // Every control on the way up is marked, so a panel can tell which of its parts changed.
    rkCanvasControl* control = this;
    for (; control->m_parent; control = control->m_parent)
        control->m_dirty = true;
    control->m_dirty = true;
    return control;
}

void rkCanvasControl::SetPosition(wxPoint position)
{
    m_position = position;
}

void rkCanvasControl::SetSize(wxSize size)
{
    m_size = size;
    // Truncated: 33 x 21 at scale 1.5 gives 49 x 31.
    m_scaledSize = Scaled(size, m_scale);
}

void rkCanvasControl::SetWidth(int width)
{
    SetSize(wxSize(width, m_size.y));
}

void rkCanvasControl::SetHeight(int height)
{
    SetSize(wxSize(m_size.x, height));
}

void rkCanvasControl::SetBaseSize(wxSize size)
{
    m_baseSize = size;
}

void rkCanvasControl::SetEnabled(bool enabled)
{
    // A control already in the wanted state does not pass the call on to its children.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    for (rkCanvasControl* child : *m_children)
        child->SetEnabled(enabled);
}

void rkCanvasControl::NotifyParents(wxPoint where)
{
    // Starts with the pressed leaf itself; where is in that leaf's coordinates.
    for (rkCanvasControl* control = this; control; control = control->m_parent)
    {
        if (control->OnClick(this, where))
            return;
    }
}

void rkCanvasControl::SetFocusTo(rkCanvasControl* target)
{
    // A target that cannot take focus leaves the current focus as it is.
    if (!target->m_focusable)
        return;
    rkCanvasControl* root = ClearFocus();
    root->m_focus = target;
    target->m_focused = true;
}

rkCanvasControl* rkCanvasControl::ClearFocus()
{
    rkCanvasControl* root = GetRoot();
    if (root->m_focus)
        root->m_focus->m_focused = false;
    root->m_focus = nullptr;
    return root;
}

void rkCanvasControl::FocusNext(rkCanvasControl* parent, rkCanvasControl* current)
{
    rkCanvasControlList::compatibility_iterator node = parent->m_children->Find(current);
    if (!node)
        return;
    rkCanvasControlList::compatibility_iterator next = node->GetNext();
    // Wraps to the first sibling; if the next sibling cannot take focus, the focus stays where it
    // was.
    if (!next)
        next = parent->m_children->GetFirst();
    SetFocusTo(next->GetData());
}

void rkCanvasControl::ShowDialog(rkCanvasControl* dialog)
{
    if (m_dialog)
        RetireDialog();
    m_dialog = dialog;
    // Centred in m_viewSize: a 300 x 200 dialog in an 800 x 600 view sits at (250, 200).
    dialog->SetPosition(wxPoint((m_viewSize.x - dialog->m_size.x) / 2,
                                (m_viewSize.y - dialog->m_size.y) / 2));
}

void rkCanvasControl::CloseDialog()
{
    if (m_dialog)
        RetireDialog();
}

wxSize rkCanvasControl::MeasureText(const wxString& text, const wxFont& font)
{
    double width = 0.0;
    double height = 0.0;
    rkMeasuringContext(font).Measure(text, &width, &height);
    return wxSize(int(width), int(height));
}

void rkCanvasControl::SetMouseState(int state)
{
    if (m_mouseState == state)
        return;
    // Only a change between zero and non-zero changes the count.
    if ((m_mouseState == 0) != (state == 0))
        CountStateHeld(state != 0);
    m_mouseState = state;
    Refresh();
}

void rkCanvasControl::CountStateHeld(bool held)
{
    // Adds to this control and every ancestor, so a subtree's count is zero only while no control
    // in it holds a state.
    for (rkCanvasControl* control = this; control; control = control->m_parent)
        control->m_statesHeld += held ? 1 : -1;
}

void rkCanvasControl::ResetMouseStates()
{
    // A subtree with no held state is skipped whole.
    if (m_statesHeld == 0)
        return;
    SetMouseState(0);
    for (rkCanvasControl* child : *m_children)
        child->ResetMouseStates();
}

const rkCanvasControl* rkCanvasControl::EditedControl() const
{
    return nullptr;
}

const rkCanvasControl* rkCanvasControl::ControlInOpenDialog() const
{
    const rkCanvasControl* root = this;
    while (root->m_parent)
        root = root->m_parent;
    // Only the root's dialog is consulted; with none open the answer is null.
    return root->m_dialog ? root->m_dialog->EditedControl() : nullptr;
}

bool rkCanvasControl::IsBeingEdited() const
{
    return ControlInOpenDialog() == this;
}

bool rkCanvasControl::HasPartBeingEdited() const
{
    // Also true for the edited control itself, and false when no dialog is open.
    return IsAncestorOf(ControlInOpenDialog());
}

bool rkCanvasControl::IsAncestorOf(const rkCanvasControl* control) const
{
    for (; control; control = control->m_parent)
        if (control == this)
            return true;
    return false;
}

void rkCanvasControl::CloseDialogEditingThis()
{
    // A root never closes its dialog through this.
    if (!m_parent)
        return;
    rkCanvasControl* root = GetRoot();
    if (root->m_dialog && IsAncestorOf(root->m_dialog->EditedControl()))
        root->CloseDialog();
}

void rkCanvasControl::RetireDialog()
{
    // Keys must not reach a field of a dialog that no longer shows.
    if (m_dialog->IsAncestorOf(m_focus))
        ClearFocus();
    // The dialog that just closed stays in m_closedDialog until the next retire or the destructor;
    // the one kept before is deleted now.
    delete m_closedDialog;
    m_closedDialog = m_dialog;
    m_dialog = nullptr;
}
