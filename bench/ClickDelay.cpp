// patchdesk_click_delay COUNT SECONDS: the real main window on the real sockets while a
// rack of COUNT devices is discovered and read back (scripts/bench plays them in its lab);
// every 100 ms a synthetic click (XTest) lands on an empty spot left of the rack, and the
// time it takes to reach the rack's mouse handler is printed at the end. Gives up after
// SECONDS.
//
// The clicks go to the X server on a connection of their own and are not waited for: the
// toolkit's simulator syncs, yields and sleeps 20 ms after every button release on the
// very thread whose delay is measured, which put a floor of 40 ms under every figure.

#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "devices/BaseNode.h"
#include "support/EventLoop.h"
#include "support/LabProgram.h"


#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int CLICK_EVERY_MS = 100;
// Left of the canvas, where no control is; two of them, so that no two clicks in a row
// make a double click.
const wxPoint EMPTY_SPOTS[] = {{5, 5}, {5, 120}};

// A press and release of the left button at a point of the screen, sent at once.
class Clicker
{
public:
    Clicker() : m_display(XOpenDisplay(nullptr)) {}
    ~Clicker()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Clicker(const Clicker&) = delete;
    Clicker& operator=(const Clicker&) = delete;

    bool IsOk() const { return m_display != nullptr; }
    void ClickAt(wxPoint screen)
    {
        XTestFakeMotionEvent(m_display, -1, screen.x, screen.y, CurrentTime);
        XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
        XFlush(m_display);
    }

private:
    Display* m_display;
};

bool AllReadBack(rkRackPanel* rack, size_t count)
{
    size_t standAlone = 0;
    for (rkCanvasControl* device : *rack->m_root->m_children)
    {
        auto* node = static_cast<rkBaseNode*>(device);
        if (node->m_queryStep != QUERY_IDLE)
            return false;
        standAlone += node->m_host ? 0 : 1;
    }
    return standAlone == count;
}

double Ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

int Measure(size_t count, int timeoutMs)
{
    auto* frame = new rkMainFrame("click delay");
    frame->Show();
    rkRackPanel* rack = frame->GetRackPanel();
    RunLoopUntil([frame] { return frame->IsShownOnScreen(); }, 5000);

    std::vector<double> delays;
    Clock::time_point pressed{};
    bool waiting = false;
    const auto arrived = [&](wxMouseEvent& event) {
        if (waiting)
            delays.push_back(Ms(Clock::now() - pressed));
        waiting = false;
        event.Skip();
    };
    rack->Bind(wxEVT_LEFT_DOWN, arrived);
    rack->Bind(wxEVT_LEFT_DCLICK, arrived);
    Clicker input;
    if (!input.IsOk())
    {
        std::printf("no X display to click on\n");
        return 1;
    }
    size_t spot = 0;

    Clock::time_point firstDevice{};
    Clock::time_point nextClick = Clock::now();
    const bool done = RunLoopUntil(
        [&] {
            const Clock::time_point now = Clock::now();
            if (firstDevice == Clock::time_point{} && !rack->m_root->m_children->IsEmpty())
                firstDevice = now;
            if (firstDevice != Clock::time_point{} && !waiting && now >= nextClick)
            {
                const wxPoint at = rack->ClientToScreen(EMPTY_SPOTS[spot++ % 2]);
                pressed = Clock::now();
                waiting = true;
                input.ClickAt(at);
                nextClick = now + std::chrono::milliseconds(CLICK_EVERY_MS);
            }
            return AllReadBack(rack, count);
        },
        timeoutMs);
    const double readBackMs = Ms(Clock::now() - firstDevice);
    RunLoopUntil([&] { return !waiting; }, 5000);
    frame->Close(true);
    RunLoopFor(100);

    std::sort(delays.begin(), delays.end());
    if (delays.empty())
    {
        std::printf("no click arrived\n");
        return 1;
    }
    std::printf("%s in %.0f ms; %zu clicks during discovery, delay median %.1f ms, "
                "90th percentile %.1f ms, max %.1f ms\n",
                done ? "read back" : "NOT read back", readBackMs, delays.size(),
                delays[delays.size() / 2], delays[delays.size() * 9 / 10], delays.back());
    return done ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: patchdesk_click_delay DEVICE-COUNT SECONDS (run by scripts/bench)\n");
        return 2;
    }
    return RunInOwnLab(argv, [](const std::string& link) { return link == "pdbench0"; }, [&] {
        return Measure(static_cast<size_t>(std::atoi(argv[1])), 1000 * std::atoi(argv[2]));
    });
}
