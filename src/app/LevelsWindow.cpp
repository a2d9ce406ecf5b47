/*
 * Keeps a levels grid in step with one universe of the live signal. A timer fires every LOOK_MS
 * while the window exists, and Look compares the signal's generation and this universe's state
 * with the pair last shown. Only when either differs does it ask the signal for a fresh merge and
 * hand it to the grid, which then redraws just the cells that changed.
 */
#include "app/LevelsWindow.h"

#include "app/LevelsGrid.h"
#include "app/SignalListener.h"
#include "signal/SignalConflicts.h"

#include <wx/choice.h>
#include <wx/sizer.h>

rkLevelsWindow::rkLevelsWindow(wxWindow* parent, const rkSignalListener& listener, UniverseKey key)
    : wxFrame(parent, wxID_ANY, wxString::FromUTF8("Levels of " + WireUniverseText(key)),
              wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_listener(listener), m_key(key), m_timer(this)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxString formats[] = {"0-255", "Percent", "Hex"};
    m_format = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, formats);
    m_format->SetSelection(0);
    m_grid = new rkLevelsGrid(this);
    sizer->Add(m_format, 0, wxALL, 6);
    sizer->Add(m_grid, 1, wxEXPAND | wxALL, 6);
    SetSizerAndFit(sizer);
    m_format->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        // The choices are listed in the order of LevelFormat's values, so the cast maps index 0 to
        // Decimal, 1 to Percent and 2 to Hex.
        m_grid->SetFormat(static_cast<LevelFormat>(m_format->GetSelection()));
    });
    Bind(wxEVT_TIMER, &rkLevelsWindow::OnTimer, this);
    // Filled at once, so the grid is not empty until the first tick.
    m_grid->SetLevels(m_listener.Signal().Merge(m_key, SignalClock::now()));
    m_timer.Start(LOOK_MS);
}

void rkLevelsWindow::Look()
{
    const LiveSignal& signal = m_listener.Signal();
    const auto now = SignalClock::now();
    const SignalState state = signal.State(m_key, now);
    // The generation catches new packets; the state also catches a source running out, which
    // brings no packet.
    if (signal.Generation() == m_shownGeneration && state == m_shownState)
        return;
    m_shownGeneration = signal.Generation();
    m_shownState = state;
    m_grid->SetLevels(signal.Merge(m_key, now));
}

void rkLevelsWindow::OnTimer(wxTimerEvent&)
{
    // A hidden window does no merging.
    if (IsShown())
        Look();
}
