#pragma once
// What the rack window shows, held against the same rack painted whole off screen: a
// partial repaint that left a part stale shows as a difference.
//
// While it lives, every paint the window gets is replayed into a bitmap of the client
// area, clipped to the parts the paint reaches and with the same rasteriser as the whole
// paint, so the two compare pixel for pixel; a scroll moves the kept pixels as the
// window does. At the start the window is repainted whole once, so the bitmap begins
// with the window's picture.

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/image.h>

#include <string>

class rkRackPanel;
class wxPaintEvent;

class RackScreen
{
public:
    explicit RackScreen(rkRackPanel* rack);
    ~RackScreen();
    RackScreen(const RackScreen&) = delete;
    RackScreen& operator=(const RackScreen&) = delete;

    // The client area as the window's paints left it; magenta where it was never painted.
    wxImage Shown() const;
    // The rack painted whole off screen, as a full repaint of the window draws it. Every
    // repaint mark stays as it was, so the window still repaints what it owes.
    wxImage PaintedWhole() const;
    // Dispatches events until the window shows what a whole paint draws, at most
    // timeoutMs (a tick and its paint take well under 100 ms, but each look paints the whole
    // rack off screen, slow in the sanitizer build). On failure names the
    // step, the first differing pixel and how many differ, and saves both pictures
    // beside the tests as <step>-shown.png and <step>-whole.png.
    testing::AssertionResult ShowsWholePaint(const std::string& step, int timeoutMs = 10000) const;

private:
    void OnPaint(wxPaintEvent& event);
    // A new client size starts an unpainted bitmap; a new scroll position moves the kept
    // pixels by as much.
    void FollowSizeAndScroll();

    rkRackPanel* m_rack;
    wxBitmap m_shown;
    int m_scroll = 0;
    bool m_painted = false;
    int m_paints = 0;  // paints the window got  // the window has been painted whole since the start
};
