/*
 * Builds and drives the universes window: a virtual list of the rack's universes, a conflicts list
 * and, with a listener, a list of the sources heard on the chosen universe. Follow refreshes these
 * together, and it runs on showing and whenever the rack reports its universes changed. While the
 * window is shown with a listener, a timer calls FollowSignal, which rebuilds the list only when
 * something heard or watched has moved. m_following brackets each list refresh so the selection
 * events it raises are not taken as the user's choice, and opened rows find their level windows
 * among this frame's children.
 */
#include "app/UniversesWindow.h"

#include "app/LevelsWindow.h"
#include "app/RackPanel.h"
#include "app/SignalListener.h"
#include "app/SignalSourcesList.h"
#include "app/UniversesList.h"
#include "app/WindowPlacement.h"
#include "signal/SignalConflicts.h"

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// With a listener the frame starts taller, leaving room for the sources list between the universes
// and the conflicts.
rkUniversesWindow::rkUniversesWindow(wxWindow* parent, rkRackPanel* rack,
                                     const rkSignalListener* listener)
    : wxFrame(parent, wxID_ANY, "Universes", wxDefaultPosition, wxSize(760, listener ? 560 : 420),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_rack(rack), m_listener(listener), m_signalTimer(this)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_list = new rkUniversesList(this, rack->Universes(), listener);
    m_conflicts = new wxListBox(this, wxID_ANY);
    // The universes list takes three shares of spare height; the sources and conflicts lists take
    // one each.
    sizer->Add(m_list, 3, wxEXPAND | wxALL, 6);
    if (listener)
    {
        m_sources = new rkSignalSourcesList(this);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Sources heard"), 0, wxLEFT | wxRIGHT, 6);
        sizer->Add(m_sources, 1, wxEXPAND | wxALL, 6);
        Bind(wxEVT_TIMER, &rkUniversesWindow::OnSignalTimer, this);
        // Activation is bound only with a listener, since OnRowOpened hands *m_listener to the
        // level window.
        m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &rkUniversesWindow::OnRowOpened, this);
    }
    sizer->Add(new wxStaticText(this, wxID_ANY, "Conflicts"), 0, wxLEFT | wxRIGHT, 6);
    sizer->Add(m_conflicts, 1, wxEXPAND | wxALL, 6);
    SetSizer(sizer);

    // Unbound by the toolkit when this window goes, whichever of the two goes first.
    rack->Bind(EVT_UNIVERSES_CHANGED, &rkUniversesWindow::OnUniversesChanged, this);
    // Deselection goes to the same handler, so clearing the selection hands the rack no universe
    // and its outline goes.
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &rkUniversesWindow::OnRowChosen, this);
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &rkUniversesWindow::OnRowChosen, this);
    Bind(wxEVT_CLOSE_WINDOW, &rkUniversesWindow::OnClose, this);
    // Fills the lists once now; ShowBeside follows again, because OnUniversesChanged skips a
    // hidden window.
    Follow();
}

void rkUniversesWindow::ShowBeside(wxWindow* mainWindow)
{
    // Only a hidden window is placed anew and gets its timer started; an open one stays where the
    // user moved it and is just raised.
    if (!IsShown())
    {
        PlaceBeside(this, mainWindow);
        Follow();
        if (m_listener)
            m_signalTimer.Start(SIGNAL_LOOK_MS);
    }
    Show();
    Raise();
}

void rkUniversesWindow::Follow()
{
    m_following = true;
    m_list->Follow();
    m_following = false;
    // Conflicts come after the list so both read the same state of the rack's map.
    ShowConflicts();
    FollowSignal();
}

void rkUniversesWindow::ShowConflicts()
{
    const rkUniverseWatch& watch = m_rack->Universes();
    wxArrayString texts;
    for (const Conflict& conflict : watch.Map().conflicts)
        texts.Add(wxString::FromUTF8((conflict.IsError() ? "Error: " : "Note: ") +
                                     ConflictText(watch.Facts(), conflict)));
    if (m_listener)
    {
        for (const SignalConflict& conflict :
             FindSignalConflicts(m_listener->Signal(), watch.Map(), SignalClock::now()))
            texts.Add(wxString::FromUTF8((conflict.IsError() ? "Error: " : "Note: ") +
                                         SignalConflictText(watch.Facts(), m_listener->Signal(), conflict)));
        for (const RefusedUniverse& refused : m_listener->Refused())
            texts.Add(wxString::FromUTF8("Note: " + RefusedText(refused)));
    }
    // The list box is refilled only when some text differs, so a timer tick that changes nothing
    // leaves it alone.
    if (texts != m_conflicts->GetStrings())
        m_conflicts->Set(texts);
}

void rkUniversesWindow::FollowSignal()
{
    if (!m_listener)
        return;
    const LiveSignal& signal = m_listener->Signal();
    const auto now = SignalClock::now();
    // One state per heard universe, in the signal's order, kept to compare with what was last
    // shown.
    std::vector<SignalState> states;
    for (const auto& [key, universe] : signal.Universes())
        states.push_back(signal.State(key, now));
    // Rates and "last seen" move with every packet; states also with time alone.
    ShowChosenSources(now);
    // Example: no packet since the last tick, the same watch generation and every state unchanged:
    // only the sources list was refreshed, and the universes and conflicts stay as they are.
    if (signal.Generation() == m_shownGeneration && states == m_shownStates &&
        m_listener->WatchGeneration() == m_shownWatchGeneration)
        return;
    m_shownGeneration = signal.Generation();
    m_shownWatchGeneration = m_listener->WatchGeneration();
    m_shownStates = std::move(states);
    // A universe heard for the first time, or added, is a row of its own.
    m_following = true;
    m_list->Follow();
    m_following = false;
    ShowConflicts();
}

void rkUniversesWindow::OnSignalTimer(wxTimerEvent&)
{
    // The timer stops itself once the window is hidden; ShowBeside starts it again.
    if (IsShown())
        FollowSignal();
    else
        m_signalTimer.Stop();
}

void rkUniversesWindow::OnUniversesChanged(wxCommandEvent& event)
{
    event.Skip();  // others may follow the rack too
    if (IsShown())
        Follow();
}

void rkUniversesWindow::OnRowChosen(wxListEvent&)
{
    // Selection events raised by the list's own Follow are not the user's choice and are ignored.
    if (m_following)
        return;
    m_rack->ShowUniverse(m_list->SelectedKey());
    if (m_sources)
        ShowChosenSources(SignalClock::now());
}

void rkUniversesWindow::OnRowOpened(wxListEvent& event)
{
    const std::vector<UniverseRow>& rows = m_list->Rows();
    // The activated index is checked against the rows kept at the last follow before it is used.
    if (event.GetIndex() < 0 || size_t(event.GetIndex()) >= rows.size())
        return;
    const UniverseKey key = rows[size_t(event.GetIndex())].key;
    rkLevelsWindow* levels = LevelsWindowOf(key);
    // Created as a child of this frame, which is how LevelsWindowOf finds it again.
    if (!levels)
        levels = new rkLevelsWindow(this, *m_listener, key);
    levels->Show();
    levels->Raise();
}

rkLevelsWindow* rkUniversesWindow::LevelsWindowOf(UniverseKey key) const
{
    for (wxWindow* child : GetChildren())
        if (auto* levels = dynamic_cast<rkLevelsWindow*>(child))
            if (levels->Key() == key && !levels->IsBeingDeleted())
                return levels;
    return nullptr;
}

void rkUniversesWindow::ShowChosenSources(SignalClock::time_point now)
{
    const std::optional<UniverseKey> chosen = m_list->SelectedKey();
    if (!chosen)
    {
        // With nothing chosen, the sources list gets no universe and empty levels.
        m_sources->ShowSourcesOf(nullptr, MergedLevels(), now);
        return;
    }
    const LiveSignal& signal = m_listener->Signal();
    m_sources->ShowSourcesOf(signal.Find(*chosen), signal.Merge(*chosen, now), now);
}

void rkUniversesWindow::OnClose(wxCloseEvent& event)
{
    // A close that cannot be vetoed, as when the parent is destroyed, is let through so the frame
    // is destroyed.
    if (!event.CanVeto())
    {
        event.Skip();
        return;
    }
    // A user's close only hides: the rack's outline is cleared and the timer stopped first.
    m_rack->ShowUniverse(std::nullopt);
    m_signalTimer.Stop();
    Hide();
}
