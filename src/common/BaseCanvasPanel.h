#pragma once
// The native window behind a canvas: paints a tree of canvas controls, maps the mouse
// from window pixels to canvas units and passes mouse and key events into the tree.
//
// The subclass creates the root control, stores it in m_root and deletes it in its own
// destructor; this class never deletes it.

#include <wx/scrolwin.h>

class wxGraphicsContext;
class rkCanvasControl;

class rkBaseCanvasPanel : public wxScrolledWindow
{
public:
    rkBaseCanvasPanel(wxWindow* parent, int id, const wxString& title);

    virtual void OnControlPressed(rkCanvasControl* control);
    virtual void OnResize();
    // Called before the canvas scale; a subclass with an offset translates gc by it.
    virtual void DrawBackground(wxGraphicsContext* gc);
    virtual void SetOffset(wxPoint offset);
    virtual wxPoint GetOffset();
    virtual void OnCharEvent(wxKeyEvent& event);
    // The code a key event gives the canvas: the character it types, 127 for Backspace
    // as for Delete, and 0 for a key that types nothing (arrows, function keys), whose
    // key codes would otherwise read as letters.
    static int CanvasKeyCode(const wxKeyEvent& event);

    // The whole canvas, an open dialog last; the paint handler and off-screen snapshots.
    void PaintCanvas(wxGraphicsContext* gc);
    // Window pixels to canvas units, truncated toward zero.
    wxPoint WindowToCanvas(wxPoint window);

    double m_scale;
    rkCanvasControl* m_root;
    int m_mouseInside;  // 0 after the pointer left the window, 1 after it entered
    wxPoint m_offset;
    wxString m_title;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouseEvent(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    rkCanvasControl* RouteMouse(const wxMouseEvent& event);

    wxDECLARE_EVENT_TABLE();
};
