/*
 * Keeps a copy of what the rack window shows by replaying each of its paints, and holds it against
 * the rack painted whole off screen. The constructor binds to wxEVT_PAINT ahead of the window's
 * own handler, starts a magenta bitmap and forces one full repaint; each paint then redraws the
 * region it reaches into m_shown with the panel's own PaintCanvas. KeepingMarks puts the controls'
 * repaint marks back after each copy, so the window still repaints what it owes. ShowsWholePaint
 * looks again and again, running the event loop between looks.
 */
#include "support/RackScreen.h"

#include "app/RackPanel.h"
#include "support/EventLoop.h"
#include "support/LabRack.h"
#include "support/OffScreen.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/stopwatch.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using Marks = std::vector<std::pair<rkCanvasControl*, bool>>;

// Depth first: the control, its children, then an open dialog, each with its mark.
void CollectMarks(rkCanvasControl* control, Marks& marks)
{
    marks.emplace_back(control, control->m_dirty);
    for (rkCanvasControl* child : *control->m_children)
        CollectMarks(child, marks);
    if (control->m_dialog)
        CollectMarks(control->m_dialog, marks);
}

// Runs a paint that must leave the repaint marks to the window's own paints.
template <typename Paint>
void KeepingMarks(rkRackPanel* rack, Paint paint)
{
    // The marks are taken before the paint and put back after it, whatever the paint did to them.
    Marks marks;
    CollectMarks(rack->m_root, marks);
    paint();
    for (const auto& [control, dirty] : marks)
        control->m_dirty = dirty;
}

// Which devices still wait for a repaint: tells a lost mark from a lost paint.
std::string MarksText(rkRackPanel* rack)
{
    // For example "rack unmarked, device 2 marked": the index counts every child of the root,
    // marked or not.
    std::string text = std::string("rack ") + (rack->m_root->m_dirty ? "marked" : "unmarked");
    int index = 0;
    for (rkCanvasControl* device : *rack->m_root->m_children)
    {
        if (device->m_dirty)
            text += ", device " + std::to_string(index) + " marked";
        ++index;
    }
    return text;
}

// Unpainted fills with this colour, so it stays wherever no paint has reached.
wxColour NeverPainted()
{
    return wxColour(255, 0, 255);
}

// A 24-bit bitmap of the size, filled with the never-painted colour.
wxBitmap Unpainted(wxSize size)
{
    wxBitmap bitmap(size, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(NeverPainted()));
    dc.Clear();
    return bitmap;
}

struct Difference
{
    int count = 0;
    wxPoint first;
};

// Pictures of different sizes count every pixel of a as differing, the first at the origin.
// Otherwise RGB triples are compared at byte (y * width + x) * 3: pixel (2, 1) of a picture 10
// wide is at byte 36. first is the earliest differing pixel in row order.
Difference Compare(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return {a.GetWidth() * a.GetHeight(), wxPoint(0, 0)};
    Difference difference;
    const unsigned char* left = a.GetData();
    const unsigned char* right = b.GetData();
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
        {
            const size_t at = (size_t(y) * a.GetWidth() + x) * 3;
            if (left[at] == right[at] && left[at + 1] == right[at + 1] &&
                left[at + 2] == right[at + 2])
                continue;
            if (difference.count++ == 0)
                difference.first = wxPoint(x, y);
        }
    return difference;
}
} // namespace

// m_scroll starts at the current scroll so the first paint moves nothing; the constructor waits up
// to 5000 ms for a paint that covers the whole client area.
RackScreen::RackScreen(rkRackPanel* rack) : m_rack(rack)
{
    m_rack->Bind(wxEVT_PAINT, &RackScreen::OnPaint, this);
    m_shown = Unpainted(m_rack->GetClientSize());
    m_scroll = m_rack->ScrollPixels();
    m_rack->Refresh();
    RunLoopUntil([this] { return m_painted; }, 5000);
}

RackScreen::~RackScreen()
{
    // Later paints of the rack no longer reach this object.
    m_rack->Unbind(wxEVT_PAINT, &RackScreen::OnPaint, this);
}

// A new size starts a fresh magenta bitmap, and m_painted stays false until a paint covers the
// whole area again.
void RackScreen::FollowSizeAndScroll()
{
    const wxSize size = m_rack->GetClientSize();
    if (size != m_shown.GetSize())
    {
        m_shown = Unpainted(size);
        m_painted = false;
    }
    const int scroll = m_rack->ScrollPixels();
    if (scroll == m_scroll)
        return;
    // The kept pixels move by the change of scroll: from 100 to 130 they are copied 30 pixels up,
    // and the strip that comes in at the bottom stays magenta until a paint reaches it.
    const wxBitmap before = m_shown;
    m_shown = Unpainted(size);
    {
        wxMemoryDC from(const_cast<wxBitmap&>(before));
        wxMemoryDC to(m_shown);
        to.Blit(0, m_scroll - scroll, size.x, size.y, &from, 0, 0);
    }
    m_scroll = scroll;
}

void RackScreen::OnPaint(wxPaintEvent& event)
{
    // Skip lets the window's own handler run after this one.
    event.Skip();  // the window paints itself after this copy
    // A window not on screen gets nothing to copy.
    if (!m_rack->IsShownOnScreen())
        return;
    FollowSizeAndScroll();
    // The parts the paint shows, not the box of them the window is told.
    wxRegion region;
    {
        // The wxPaintDC lives in its own scope so it is gone before the copy is drawn;
        // ReachedByPaint narrows the update region to the parts a paint reaches.
        wxPaintDC window(m_rack);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(window));
        region = rkBaseCanvasPanel::ReachedByPaint(*gc, m_rack->GetUpdateRegion());
    }
    KeepingMarks(m_rack, [&] {
        wxMemoryDC dc(m_shown);
        // Both the DC and the graphics context are clipped to the region, so the clear and the
        // paint stay inside it and every other pixel keeps its earlier value, as on the window.
        dc.SetDeviceClippingRegion(region);
        dc.SetBackground(wxBrush(m_rack->GetBackgroundColour()));
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->Clip(region);
        m_rack->PaintCanvas(gc.get(), region);
    });
    // Only a paint whose region holds the whole client area sets m_painted, which the constructor
    // waits for.
    if (region.Contains(wxRect(m_rack->GetClientSize())) == wxInRegion)
        m_painted = true;
    ++m_paints;
}

wxImage RackScreen::Shown() const
{
    return m_shown.ConvertToImage();
}

// Painted inside KeepingMarks, so the off-screen paint leaves every mark as it found it.
wxImage RackScreen::PaintedWhole() const
{
    wxImage whole;
    KeepingMarks(m_rack, [&] { whole = PaintRackWindow(m_rack); });
    return whole;
}

// Each turn takes the copy and a fresh whole paint and stops at the first pair that matches or
// once timeoutMs has passed since the start; the time is checked after a look, so one last
// comparison always comes. On failure both pictures are saved, and the message names the pixel
// count, the first pixel with both its colours, the paints counted meanwhile and the marks still
// set.
testing::AssertionResult RackScreen::ShowsWholePaint(const std::string& step, int timeoutMs) const
{
    wxImage shown;
    wxImage whole;
    Difference difference;
    const int paintsBefore = m_paints;
    const wxStopWatch clock;
    bool same = false;
    for (;;)
    {
        const wxStopWatch look;
        shown = Shown();
        whole = PaintedWhole();
        difference = Compare(shown, whole);
        same = difference.count == 0;
        if (same || clock.Time() >= timeoutMs)
            break;
        // A look takes longer than a heartbeat in the sanitizer build. Looking again at once
        // would find a tick due on every turn of the loop, and GTK's redraw, of lower priority
        // than the timers and sockets, would never run: the loop gets as long as the look.
        RunLoopFor(std::max(int(look.Time()), rkRackPanel::HEARTBEAT_MS));
    }
    if (same)
        return testing::AssertionSuccess();
    SaveBesideTests(shown, step + "-shown.png");
    SaveBesideTests(whole, step + "-whole.png");
    return testing::AssertionFailure()
           << step << ": the window shows " << difference.count
           << " pixels that a whole repaint draws otherwise, the first at (" << difference.first.x
           << "," << difference.first.y << "): shown " << PixelAt(shown, difference.first)
           << ", whole " << PixelAt(whole, difference.first) << "; " << m_paints - paintsBefore
           << " paints meanwhile; " << MarksText(m_rack);
}
