// The level view's redraw: all 512 channels sourced, won in turn by two sources that also
// send a priority per address (two lines of text in every cell, the most it draws), at the
// grid's own size, drawn off screen as its paint handler draws the whole grid. (On GTK 3 a
// window paints on the frame clock, after Update returns, so an on-screen figure would time
// nothing.) Its target is under 16 ms, a frame at 60 Hz.

#include "app/LevelsGrid.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

namespace
{
MergedLevels EveryChannelSourced()
{
    MergedLevels levels;
    levels.addressPriority = true;
    for (size_t c = 0; c < levels.levels.size(); ++c)
    {
        levels.levels[c] = static_cast<uint8_t>(c * 7);
        levels.winner[c] = static_cast<int>(c % 2);
        levels.priority[c] = static_cast<uint8_t>(100 + c % 100);
    }
    return levels;
}

void LevelsDrawnOffScreen(benchmark::State& state)
{
    wxFrame frame(nullptr, wxID_ANY, "Levels");
    auto* grid = new rkLevelsGrid(&frame);
    frame.SetClientSize(grid->GetBestSize());
    grid->SetLevels(EveryChannelSourced());
    wxBitmap bitmap(grid->GetClientSize(), 24);
    for (auto _ : state)
    {
        wxMemoryDC dc(bitmap);
        grid->Draw(dc);
    }
    state.counters["width"] = grid->GetClientSize().x;
}

} // namespace

BENCHMARK(LevelsDrawnOffScreen)->Unit(benchmark::kMillisecond);
