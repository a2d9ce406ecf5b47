#include "common/BaseCanvasPanel.h"

#include "common/Controls/CanvasControl.h"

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
} // namespace

wxBEGIN_EVENT_TABLE(rkBaseCanvasPanel, wxScrolledWindow)
    EVT_PAINT(rkBaseCanvasPanel::OnPaint)
    EVT_MOUSE_EVENTS(rkBaseCanvasPanel::OnMouseEvent)
    EVT_SIZE(rkBaseCanvasPanel::OnSize)
    EVT_CHAR(rkBaseCanvasPanel::OnCharEvent)
wxEND_EVENT_TABLE()

rkBaseCanvasPanel::rkBaseCanvasPanel(wxWindow* parent, int id, const wxString& title)
    : wxScrolledWindow(parent, id), m_scale(1.0), m_root(nullptr), m_mouseInside(1),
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
    m_root->OnChar(CanvasKeyCode(event));
    Refresh();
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
    gc->PopState();
    // Dialogs live in client pixels, unscaled and unscrolled, over everything else.
    if (m_root->m_dialog)
        m_root->m_dialog->Paint(gc);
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
    if (rkCanvasControl* pressed = RouteMouse(event))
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
