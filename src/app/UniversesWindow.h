#pragma once
// "Universes": a native window beside the rack listing every universe in use, with the
// conflicts below. It follows the rack's universe map whenever the rack says it changed;
// choosing a row outlines that universe's ports in the rack and scrolls to the first.
//
// A child of the main window, which deletes it before its panels; closing it only hides
// it. It borrows the rack panel.

#include <wx/frame.h>

class wxListBox;
class wxListEvent;
class rkRackPanel;
class rkUniversesList;

class rkUniversesWindow : public wxFrame
{
public:
    rkUniversesWindow(wxWindow* parent, rkRackPanel* rack);

    // Shows the window at the right of the main window's screen area, or raises it.
    void ShowBeside(wxWindow* mainWindow);

    rkUniversesList* m_list = nullptr;
    wxListBox* m_conflicts = nullptr;

private:
    void Follow();
    void OnUniversesChanged(wxCommandEvent& event);
    void OnRowChosen(wxListEvent& event);
    void OnClose(wxCloseEvent& event);

    rkRackPanel* m_rack;
    bool m_following = false;  // the list's own selection changes are no user's choice
};
