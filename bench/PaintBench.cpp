// One window-sized frame of a rack of 10, 100 and 1000 devices, painted off screen the
// way the paint handler paints the window, at the top and scrolled to the middle. The
// racks repeat the twelve models, so "the middle" is the Lark nearest to it: every rack
// then shows the same devices in its frame, and only their number around it differs.

#include "BenchLab.h"

#include "app/RackPanel.h"
#include "devices/BaseNode.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>

namespace
{
constexpr int MODELS = 12;
constexpr int LARK = 4;  // its place in each round of the twelve models

void PaintFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    BenchLab& lab = SharedLab(count);
    rkRackPanel* rack = lab.rack;
    const wxSize client = rack->GetClientSize();
    const rkBaseNode* lark = lab.StandAloneNodes()[count / 2 / MODELS * MODELS + LARK];
    rack->Scroll(0, state.range(1) ? static_cast<int>(rack->m_scale * lark->m_position.y) : 0);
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
