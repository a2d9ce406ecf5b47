#pragma once
// The levels of one universe as the outputs would take them, from the live signal:
// opened by a double click on a universe's row. It looks at the signal at most 30 times
// a second and redraws only after a packet came or a source ran out.
//
// A child of the universes window; borrows the listener, which outlives it.

#include "signal/LiveSignal.h"

#include <wx/frame.h>
#include <wx/timer.h>

class rkLevelsGrid;
class rkSignalListener;
class wxChoice;

class rkLevelsWindow : public wxFrame
{
public:
    static constexpr int LOOK_MS = 34;  // at most 30 redraws a second

    rkLevelsWindow(wxWindow* parent, const rkSignalListener& listener, UniverseKey key);

    UniverseKey Key() const { return m_key; }
    rkLevelsGrid* m_grid = nullptr;
    wxChoice* m_format = nullptr;

private:
    void Look();
    void OnTimer(wxTimerEvent& event);

    const rkSignalListener& m_listener;
    UniverseKey m_key;
    wxTimer m_timer;
    unsigned long m_shownGeneration = 0;
    SignalState m_shownState = SignalState::None;
};
