#pragma once
// "Universes": a native window beside the rack listing every universe in use, with the
// conflicts below. It follows the rack's universe map whenever the rack says it changed;
// choosing a row outlines that universe's ports in the rack and scrolls to the first.
//
// A child of the main window, which deletes it before its panels; closing it only hides
// it. It borrows the rack panel.

#include "signal/LiveSignal.h"
#include "universes/UniverseMap.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <vector>

class wxListBox;
class wxListEvent;
class rkRackPanel;
class rkUniversesList;
class rkSignalListener;
class rkSignalSourcesList;
class rkLevelsWindow;

class rkUniversesWindow : public wxFrame
{
public:
    // The listener, when given, adds the signal heard on each universe, the sources of the
    // chosen one and the signal's conflicts; it must outlive the window.
    rkUniversesWindow(wxWindow* parent, rkRackPanel* rack, const rkSignalListener* listener = nullptr);

    // Shows the window at the right of the main window's screen area, or raises it.
    void ShowBeside(wxWindow* mainWindow);
    // The open level view of the universe, or null.
    rkLevelsWindow* LevelsWindowOf(UniverseKey key) const;

    rkUniversesList* m_list = nullptr;
    wxListBox* m_conflicts = nullptr;
    rkSignalSourcesList* m_sources = nullptr;  // with a listener only
    // While shown: the signal is looked at twice a second, and the lists follow it when
    // a packet came, a state ran out or what is watched changed.
    static constexpr int SIGNAL_LOOK_MS = 500;

private:
    void Follow();
    void FollowSignal();
    void ShowChosenSources(SignalClock::time_point now);
    void ShowConflicts();
    void OnSignalTimer(wxTimerEvent& event);
    void OnUniversesChanged(wxCommandEvent& event);
    void OnRowChosen(wxListEvent& event);
    // A double click: the universe's levels in a window of their own.
    void OnRowOpened(wxListEvent& event);
    void OnClose(wxCloseEvent& event);

    rkRackPanel* m_rack;
    const rkSignalListener* m_listener;
    wxTimer m_signalTimer;
    unsigned long m_shownGeneration = 0;
    unsigned long m_shownWatchGeneration = 0;
    std::vector<SignalState> m_shownStates;
    bool m_following = false;  // the list's own selection changes are no user's choice
};
