// One window-sized frame of a rack of 10, 100 and 1000 devices, painted off screen the
// way the paint handler paints the window, at the top and scrolled to the middle.

#include "BenchLab.h"

#include "app/RackPanel.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>

namespace
{
void PaintFrame(benchmark::State& state)
{
    rkRackPanel* rack = SharedLab(static_cast<int>(state.range(0))).rack;
    int width = 0;
    int height = 0;
    rack->GetVirtualSize(&width, &height);
    const wxSize client = rack->GetClientSize();
    rack->Scroll(0, state.range(1) ? (height - client.y) / 2 : 0);
    wxBitmap bitmap(client.x, client.y, 24);
    for (auto _ : state)
    {
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        rack->PaintCanvas(gc.get());
    }
    state.counters["scroll"] = rack->GetScrollPos(wxVERTICAL);
    state.counters["height"] = client.y;
    rack->Scroll(0, 0);
}
} // namespace

BENCHMARK(PaintFrame)
    ->ArgsProduct({{10, 100, 1000}, {0, 1}})
    ->ArgNames({"devices", "middle"})
    ->Unit(benchmark::kMillisecond);
