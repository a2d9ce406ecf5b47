#include "common/BaseCanvasPanel.h"

#include "common/Controls/CanvasControl.h"
#include "common/Controls/CanvasDialog.h"
#include "common/Controls/KeyFocus.h"

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Devices draw a little beyond their boxes (a veil 4 units around, a warning icon 10
// above): a child this close to the rows asked for is painted too.
constexpr int PAINT_MARGIN = 40;
// Room kept around a leaf scrolled into view, for its ring.
constexpr int RING_MARGIN = 10;
} // namespace

wxBEGIN_EVENT_TABLE(rkBaseCanvasPanel, wxScrolledWindow)
    EVT_PAINT(rkBaseCanvasPanel::OnPaint)
    EVT_MOUSE_EVENTS(rkBaseCanvasPanel::OnMouseEvent)
    EVT_SIZE(rkBaseCanvasPanel::OnSize)
    EVT_CHAR(rkBaseCanvasPanel::OnCharEvent)
wxEND_EVENT_TABLE()

rkBaseCanvasPanel::rkBaseCanvasPanel(wxWindow* parent, int id, const wxString& title)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize,
                       wxScrolledWindowStyle | wxWANTS_CHARS),
      m_scale(1.0), m_root(nullptr), m_mouseInside(1),
      m_offset(0, 0), m_title(title)
{
}

void rkBaseCanvasPanel::OnControlPressed(rkCanvasControl*)
{
}

void rkBaseCanvasPanel::OnResize()
{
}

void rkBaseCanvasPanel::BeforePaint()
{
}

void rkBaseCanvasPanel::AfterPaint()
{
}

void rkBaseCanvasPanel::DrawBackground(wxGraphicsContext*)
{
}

void rkBaseCanvasPanel::DrawOverControls(wxGraphicsContext*)
{
}

void rkBaseCanvasPanel::SetOffset(wxPoint offset)
{
    m_offset = offset;
}

wxPoint rkBaseCanvasPanel::GetOffset()
{
    return m_offset;
}

void rkBaseCanvasPanel::OnCharEvent(wxKeyEvent& event)
{
    if (!m_root)
        return;
    if (!TakeNavigationKey(event))
        m_root->OnChar(CanvasKeyCode(event));
    Refresh();
}

bool rkBaseCanvasPanel::TakeNavigationKey(const wxKeyEvent& event)
{
    if (auto* dialog = dynamic_cast<rkCanvasDialog*>(m_root->m_dialog))
    {
        if (!dialog->OnNavigationKey(event))
            return false;
        m_ringShown = true;
        return true;
    }
    if (m_root->m_dialog || m_root->m_focus)
        return false;
    const wxPoint arrow = ArrowDirection(event.GetKeyCode());
    if (arrow != wxPoint(0, 0))
    {
        ArrowRing(arrow.x, arrow.y);
        return true;
    }
    switch (event.GetKeyCode())
    {
    case WXK_TAB:
        StepRing(!event.ShiftDown());
        return true;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
        PressRing();
        return true;
    default:
        return false;
    }
}

std::vector<rkCanvasControl*> rkBaseCanvasPanel::RingGroups()
{
    return std::vector<rkCanvasControl*>(m_root->m_children->begin(), m_root->m_children->end());
}

std::vector<rkCanvasControl*> rkBaseCanvasPanel::RingOrder()
{
    std::vector<rkCanvasControl*> order;
    for (rkCanvasControl* group : RingGroups())
    {
        const std::vector<rkCanvasControl*> leaves = FocusLeaves(group);
        order.insert(order.end(), leaves.begin(), leaves.end());
    }
    return order;
}

void rkBaseCanvasPanel::EnterRing(bool forward)
{
    SetFocus();
    const std::vector<rkCanvasControl*> order = RingOrder();
    if (!order.empty())
        MoveRingTo(forward ? order.front() : order.back());
}

void rkBaseCanvasPanel::MoveRingTo(rkCanvasControl* leaf)
{
    m_root->m_ringItem = leaf;
    m_ringShown = true;
    ScrollToShow(leaf);
    Refresh();
}

void rkBaseCanvasPanel::HandOverRing(const rkCanvasControl* going)
{
    if (!going->IsAncestorOf(m_root->m_ringItem))
        return;
    const std::vector<rkCanvasControl*> order = RingOrder();
    const auto at = std::find(order.begin(), order.end(), m_root->m_ringItem);
    const auto staying = [going](const rkCanvasControl* leaf) { return !going->IsAncestorOf(leaf); };
    const auto after = std::find_if(at, order.end(), staying);
    const auto before = std::find_if(std::make_reverse_iterator(at), order.rend(), staying);
    m_root->m_ringItem = after != order.end() ? *after : before != order.rend() ? *before : nullptr;
    Refresh();
}

void rkBaseCanvasPanel::StepRing(bool forward)
{
    const std::vector<rkCanvasControl*> order = RingOrder();
    const auto at = std::find(order.begin(), order.end(), m_root->m_ringItem);
    const bool atEdge = at != order.end() && (forward ? at + 1 == order.end() : at == order.begin());
    if (m_tabNeighbour && (order.empty() || atEdge))
    {
        m_ringShown = false;
        Refresh();
        m_tabNeighbour->EnterRing(forward);
        return;
    }
    if (rkCanvasControl* next = StepThrough(order, m_root->m_ringItem, forward))
        MoveRingTo(next);
}

void rkBaseCanvasPanel::ArrowRing(int dx, int dy)
{
    rkCanvasControl* ring = m_root->m_ringItem;
    if (!ring)
    {
        StepRing(true);
        return;
    }
    for (rkCanvasControl* group : RingGroups())
        if (group->IsAncestorOf(ring))
        {
            rkCanvasControl* next = NearestToward(FocusLeaves(group), ring, dx, dy);
            MoveRingTo(next ? next : ring);
            return;
        }
}

void rkBaseCanvasPanel::PressRing()
{
    rkCanvasControl* ring = m_root->m_ringItem;
    // A leaf that went out of reach (a device turned lost) is not pressed; nor is one the
    // user cannot see the ring on yet: the key shows where the ring is.
    const std::vector<rkCanvasControl*> order = RingOrder();
    if (std::find(order.begin(), order.end(), ring) == order.end())
    {
        StepRing(true);
        return;
    }
    if (!m_ringShown)
    {
        MoveRingTo(ring);
        return;
    }
    ring->NotifyParents(wxPoint(ring->m_size.x / 2, ring->m_size.y / 2));
    OnControlPressed(ring);
    // A dialog opened from the keyboard starts with its ring on its first control.
    if (auto* dialog = dynamic_cast<rkCanvasDialog*>(m_root->m_dialog))
        dialog->RingOnFirstStop();
}

void rkBaseCanvasPanel::ScrollToShow(const rkCanvasControl* leaf)
{
    int xUnit = 0;
    int yUnit = 0;
    GetScrollPixelsPerUnit(&xUnit, &yUnit);
    if (yUnit <= 0)
        return;
    const double y = m_root->m_position.y + leaf->RootPosition().y;
    const int top = int(std::floor(m_offset.y + m_scale * (y - RING_MARGIN)));
    const int bottom = int(std::ceil(m_offset.y + m_scale * (y + leaf->m_size.y + RING_MARGIN)));
    const int shown = ScrollPixels();
    int to = shown;
    if (bottom > shown + GetClientSize().y)
        to = bottom - GetClientSize().y;
    if (top < to)
        to = top;
    if (to != shown)
        Scroll(-1, std::max(0, to) / yUnit);
}

void rkBaseCanvasPanel::DrawRingAround(wxGraphicsContext* gc, const rkCanvasControl* leaf)
{
    for (const rkCanvasControl* control = leaf; control; control = control->m_parent)
        if (control->m_hidden)
            return;
    const wxPoint at = leaf->RootPosition();
    gc->PushState();
    gc->Translate(at.x, at.y);
    DrawFocusRing(gc, leaf->m_size);
    gc->PopState();
}

void rkBaseCanvasPanel::NoteMousePress(rkCanvasControl* top, rkCanvasControl* pressed)
{
    if (m_ringShown || (m_tabNeighbour && m_tabNeighbour->m_ringShown))
        Refresh();
    m_ringShown = false;
    if (m_tabNeighbour && m_tabNeighbour->m_ringShown)
    {
        m_tabNeighbour->m_ringShown = false;
        m_tabNeighbour->Refresh();
    }
    if (pressed)
        top->m_ringItem = pressed;
}

int rkBaseCanvasPanel::CanvasKeyCode(const wxKeyEvent& event)
{
    // GTK gives Backspace the character 8 and Delete none; text fields erase on 127.
    switch (event.GetKeyCode())
    {
    case WXK_BACK:
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return WXK_DELETE;
    default:
        return int(event.GetUnicodeKey());
    }
}

void rkBaseCanvasPanel::PaintCanvas(wxGraphicsContext* gc)
{
    PaintCanvas(gc, wxRect(GetClientSize()));
}

void rkBaseCanvasPanel::PaintCanvas(wxGraphicsContext* gc, const wxRegion& clientArea)
{
    if (!m_root)
        return;
    BeforePaint();
    gc->PushState();
    DrawBackground(gc);
    gc->Translate(0, -ScrollPixels());
    gc->Scale(m_scale, m_scale);
    // The root's own Paint, less the children that stay off the rows asked for: a
    // thousand devices scrolled away cost nothing.
    gc->Translate(m_root->m_position.x, m_root->m_position.y);
    m_root->Draw(gc);
    const CanvasRows rows = CanvasRowsOf(clientArea.GetBox());
    // A child left out keeps its mark, and so does the root: a paint of one part must not
    // swallow the repaint another part still waits for.
    const wxRect client(GetClientSize());
    bool markLeft = false;
    for (rkCanvasControl* child : *m_root->m_children)
    {
        if (!rows.Reach(child))
        {
            markLeft = markLeft || child->m_dirty;
            continue;
        }
        const bool marked = child->m_dirty;
        child->Paint(gc);
        // Painted through a clip that leaves part of it out (two bands far apart leave
        // what lies between them out): that part still waits.
        if (marked && clientArea.Contains(ClientBandOf(child).Intersect(client)) != wxInRegion)
            child->m_dirty = markLeft = true;
    }
    m_root->m_dirty = markLeft;
    DrawOverControls(gc);
    if (m_ringShown && m_root->m_ringItem)
        DrawRingAround(gc, m_root->m_ringItem);
    gc->PopState();
    // Dialogs live in client pixels, unscaled and unscrolled, over everything else.
    if (m_root->m_dialog)
        m_root->m_dialog->Paint(gc);
    if (m_ringShown && m_root->m_dialog && m_root->m_dialog->m_ringItem)
        DrawRingAround(gc, m_root->m_dialog->m_ringItem);
}

wxRect rkBaseCanvasPanel::ClientBandOf(const rkCanvasControl* child)
{
    const double y = m_root->m_position.y + child->m_position.y;
    const double origin = m_offset.y - ScrollPixels();
    const int top = int(std::floor(origin + m_scale * (y - PAINT_MARGIN)));
    const int bottom = int(std::ceil(origin + m_scale * (y + child->m_size.y + PAINT_MARGIN)));
    return wxRect(0, top, std::max(GetClientSize().x, 1), bottom - top + 1);
}

rkBaseCanvasPanel::CanvasRows rkBaseCanvasPanel::CanvasRowsOf(const wxRect& clientArea)
{
    return {CanvasRowOf(clientArea.GetTop()) - PAINT_MARGIN,
            CanvasRowOf(clientArea.GetBottom() + 1) + PAINT_MARGIN};
}

bool rkBaseCanvasPanel::CanvasRows::Reach(const rkCanvasControl* child) const
{
    return child->m_position.y <= to && child->m_position.y + child->m_size.y >= from;
}

double rkBaseCanvasPanel::CanvasRowOf(int clientRow)
{
    return (clientRow - m_offset.y + ScrollPixels()) / m_scale - m_root->m_position.y;
}

wxPoint rkBaseCanvasPanel::WindowToCanvas(wxPoint window)
{
    const double x = (window.x - m_offset.x) / m_scale;
    const double y = (window.y - m_offset.y + ScrollPixels()) / m_scale;
    return wxPoint(int(x), int(y));
}

int rkBaseCanvasPanel::ScrollPixels()
{
    return CalcUnscrolledPosition(wxPoint(0, 0)).y;
}

wxRegion rkBaseCanvasPanel::ReachedByPaint(wxGraphicsContext& gc, const wxRegion& updateBox)
{
    auto* cairo = static_cast<cairo_t*>(gc.GetNativeContext());
    if (!cairo)
        return updateBox;
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cairo);
    // A clip that is no list of rectangles leaves the box, as before.
    wxRegion clip = list->status == CAIRO_STATUS_SUCCESS ? wxRegion() : updateBox;
    for (int i = 0; i < list->num_rectangles; ++i)
    {
        const cairo_rectangle_t& part = list->rectangles[i];
        clip.Union(wxRect(int(part.x), int(part.y), int(part.width), int(part.height)));
    }
    cairo_rectangle_list_destroy(list);
    return clip;
}

void rkBaseCanvasPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!IsShownOnScreen())
        return;
    // Without a context there is nothing to draw with; the next paint tries again.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc)
        return;
    PaintCanvas(gc.get(), ReachedByPaint(*gc, GetUpdateRegion()));
    AfterPaint();
}

void rkBaseCanvasPanel::OnMouseEvent(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEAVE_WINDOW)
        m_mouseInside = 0;
    else if (type == wxEVT_ENTER_WINDOW)
        m_mouseInside = 1;
    if (m_mouseInside == 0)
    {
        Refresh();
        return;
    }
    event.Skip();
    // A sibling window keeps the keys until the canvas itself has the focus.
    if (type == wxEVT_LEFT_DOWN)
        SetFocus();
    if (!m_root)
        return;
    rkCanvasControl* top = m_root->m_dialog ? m_root->m_dialog : m_root;
    rkCanvasControl* pressed = RouteMouse(event);
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK)
        NoteMousePress(top, pressed);
    if (pressed)
        OnControlPressed(pressed);
    if (m_root->m_dirty)
        Refresh();
}

rkCanvasControl* rkBaseCanvasPanel::RouteMouse(const wxMouseEvent& event)
{
    wxMouseEvent copy(event);
    // An open dialog alone hears the mouse, in client pixels: that makes it modal.
    if (m_root->m_dialog)
        return m_root->m_dialog->HandleMouse(copy);
    copy.SetPosition(WindowToCanvas(event.GetPosition()));
    return m_root->HandleMouse(copy);
}

void rkBaseCanvasPanel::OnSize(wxSizeEvent&)
{
    if (m_root)
        m_root->m_viewSize = GetClientSize();
    OnResize();
    Refresh();
}
