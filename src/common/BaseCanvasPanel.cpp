#include "common/BaseCanvasPanel.h"

#include "common/Controls/CanvasControl.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>

#include <memory>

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

void rkBaseCanvasPanel::DrawBackground(wxGraphicsContext*)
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
    if (!m_root)
        return;
    gc->PushState();
    DrawBackground(gc);
    gc->Scale(m_scale, m_scale);
    gc->Translate(0, -GetScrollPos(wxVERTICAL));
    m_root->Paint(gc);
    gc->PopState();
    // Dialogs live in client pixels, unscaled and unscrolled, over everything else.
    if (m_root->m_dialog)
        m_root->m_dialog->Paint(gc);
}

wxPoint rkBaseCanvasPanel::WindowToCanvas(wxPoint window)
{
    const double x = (window.x - m_offset.x) / m_scale;
    const double y = (window.y - m_offset.y) / m_scale + GetScrollPos(wxVERTICAL);
    return wxPoint(int(x), int(y));
}

void rkBaseCanvasPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!IsShownOnScreen())
        return;
    // Without a context there is nothing to draw with; the next paint tries again.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (gc)
        PaintCanvas(gc.get());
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
