#include "app/UniversesWindow.h"

#include "app/RackPanel.h"
#include "app/UniversesList.h"
#include "app/WindowPlacement.h"

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

rkUniversesWindow::rkUniversesWindow(wxWindow* parent, rkRackPanel* rack)
    : wxFrame(parent, wxID_ANY, "Universes", wxDefaultPosition, wxSize(760, 420),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_rack(rack)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_list = new rkUniversesList(this, rack->Universes());
    m_conflicts = new wxListBox(this, wxID_ANY);
    sizer->Add(m_list, 3, wxEXPAND | wxALL, 6);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Conflicts"), 0, wxLEFT | wxRIGHT, 6);
    sizer->Add(m_conflicts, 1, wxEXPAND | wxALL, 6);
    SetSizer(sizer);

    // Unbound by the toolkit when this window goes, whichever of the two goes first.
    rack->Bind(EVT_UNIVERSES_CHANGED, &rkUniversesWindow::OnUniversesChanged, this);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &rkUniversesWindow::OnRowChosen, this);
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &rkUniversesWindow::OnRowChosen, this);
    Bind(wxEVT_CLOSE_WINDOW, &rkUniversesWindow::OnClose, this);
    Follow();
}

void rkUniversesWindow::ShowBeside(wxWindow* mainWindow)
{
    if (!IsShown())
    {
        PlaceBeside(this, mainWindow);
        Follow();
    }
    Show();
    Raise();
}

void rkUniversesWindow::Follow()
{
    m_following = true;
    m_list->Follow();
    m_following = false;
    const rkUniverseWatch& watch = m_rack->Universes();
    wxArrayString texts;
    for (const Conflict& conflict : watch.Map().conflicts)
        texts.Add(wxString::FromUTF8((conflict.IsError() ? "Error: " : "Note: ") +
                                     ConflictText(watch.Facts(), conflict)));
    if (texts != m_conflicts->GetStrings())
        m_conflicts->Set(texts);
}

void rkUniversesWindow::OnUniversesChanged(wxCommandEvent& event)
{
    event.Skip();  // others may follow the rack too
    if (IsShown())
        Follow();
}

void rkUniversesWindow::OnRowChosen(wxListEvent&)
{
    if (!m_following)
        m_rack->ShowUniverse(m_list->SelectedKey());
}

void rkUniversesWindow::OnClose(wxCloseEvent& event)
{
    if (!event.CanVeto())
    {
        event.Skip();
        return;
    }
    m_rack->ShowUniverse(std::nullopt);
    Hide();
}
