#pragma once
// The native window behind a canvas: paints a tree of canvas controls, maps the mouse
// from window pixels to canvas units and passes mouse and key events into the tree.
//
// Mapping, with s the scale, o the offset and p the scroll position in pixels:
// window = o + s × canvas − (0, p). The scroll range is therefore in scaled pixels too.
//
// The subclass creates the root control, stores it in m_root and deletes it in its own
// destructor; this class never deletes it.
//
// The keyboard: with no dialog open, Tab and Shift+Tab move a focus ring through the
// leaves of every group (RingGroups) and on to the neighbour panel past either end; the
// arrows move it within its group; Enter and Space press its leaf as a click would. An
// open dialog takes these keys itself (rkCanvasDialog). A field with the typing focus
// outside a dialog keeps every key. The ring rests on the root's m_ringItem and shows
// until the next mouse press in either panel.

#include <wx/region.h>
#include <wx/scrolwin.h>

#include <vector>

class wxGraphicsContext;
class rkCanvasControl;

class rkBaseCanvasPanel : public wxScrolledWindow
{
public:
    rkBaseCanvasPanel(wxWindow* parent, int id, const wxString& title);

    virtual void OnControlPressed(rkCanvasControl* control);
    virtual void OnResize();
    // Called before every paint: a subclass that puts off its layout does it here.
    virtual void BeforePaint();
    // Called after every paint of the window: a subclass whose controls learnt their size
    // while painting lays them out again here.
    virtual void AfterPaint();
    // Called before the canvas scale; a subclass with an offset translates gc by it.
    virtual void DrawBackground(wxGraphicsContext* gc);
    // Called after the root's children, in the root's coordinates, before an open dialog.
    virtual void DrawOverControls(wxGraphicsContext* gc);
    virtual void SetOffset(wxPoint offset);
    virtual wxPoint GetOffset();
    virtual void OnCharEvent(wxKeyEvent& event);
    // The code a key event gives the canvas: the character it types, 127 for Backspace
    // as for Delete, and 0 for a key that types nothing (arrows, function keys), whose
    // key codes would otherwise read as letters.
    static int CanvasKeyCode(const wxKeyEvent& event);

    // What the ring visits, in order; each group's leaves in reading order. The root's
    // children by default.
    virtual std::vector<rkCanvasControl*> RingGroups();
    // Every leaf the ring may rest on, in the order Tab visits them.
    std::vector<rkCanvasControl*> RingOrder();
    // Takes the keyboard's focus with the ring on the first (or last) leaf: Tab came
    // from the neighbour.
    void EnterRing(bool forward);
    // The ring on a leaf of the root's tree, shown and scrolled into view.
    void MoveRingTo(rkCanvasControl* leaf);
    // Called before a control of the root's tree is deleted: a ring inside it moves to
    // the leaf after it (else the one before), so a device leaving keeps the ring in the rack.
    void HandOverRing(const rkCanvasControl* going);

    // The whole client area, an open dialog last; off-screen snapshots.
    void PaintCanvas(wxGraphicsContext* gc);
    // Only the root's children that reach the given part of the client area are painted
    // (the paint handler passes what its paint reaches): the rest of the picture is the same.
    void PaintCanvas(wxGraphicsContext* gc, const wxRegion& clientArea);
    // What a paint on gc really reaches. GTK hands the window only the box around every
    // part it asks for (updateBox), while the context's clip keeps just those parts: a
    // device between two bands far apart is drawn into the box, never shows, and must keep
    // its repaint mark. The box when the clip is no list of rectangles.
    static wxRegion ReachedByPaint(wxGraphicsContext& gc, const wxRegion& updateBox);
    // Window pixels to canvas units, truncated toward zero.
    wxPoint WindowToCanvas(wxPoint window);
    // The vertical scroll position in pixels.
    int ScrollPixels();
    // The rows of the client area a child of the root paints into, widened by what it may
    // draw beyond its box; as wide as the client area.
    wxRect ClientBandOf(const rkCanvasControl* child);

    // The canvas rows, in the root's coordinates, that paint into a part of the client
    // area (widened as above), and whether a child of the root lies in them.
    struct CanvasRows
    {
        double from;
        double to;
        bool Reach(const rkCanvasControl* child) const;
    };
    CanvasRows CanvasRowsOf(const wxRect& clientArea);

    double m_scale;
    rkCanvasControl* m_root;
    int m_mouseInside;  // 0 after the pointer left the window, 1 after it entered
    wxPoint m_offset;
    wxString m_title;
    bool m_ringShown = false;
    // The panel Tab leaves this one for at either end; null to wrap around.
    rkBaseCanvasPanel* m_tabNeighbour = nullptr;

private:
    // A key of the ring or of an open dialog; false for a key to be typed.
    bool TakeNavigationKey(const wxKeyEvent& event);
    void StepRing(bool forward);
    void ArrowRing(int dx, int dy);
    void PressRing();
    void ScrollToShow(const rkCanvasControl* leaf);
    void DrawRingAround(wxGraphicsContext* gc, const rkCanvasControl* leaf);
    // A mouse press hides the ring in both panels; the pressed leaf is where it continues.
    void NoteMousePress(rkCanvasControl* top, rkCanvasControl* pressed);
    // The canvas row, in the root's coordinates, that a client row shows.
    double CanvasRowOf(int clientRow);
    void OnPaint(wxPaintEvent& event);
    void OnMouseEvent(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    rkCanvasControl* RouteMouse(const wxMouseEvent& event);

    wxDECLARE_EVENT_TABLE();
};
