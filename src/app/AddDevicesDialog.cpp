#include "app/AddDevicesDialog.h"

#include "common/AddressList.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{
constexpr int GAP = 8;
constexpr int MESSAGE_WIDTH = 420;
constexpr int LIST_HEIGHT = 160;
} // namespace

rkAddDevicesDialog::rkAddDevicesDialog(wxWindow* parent, AddressList& list)
    : wxDialog(parent, wxID_ANY, "Add devices", wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_list(list)
{
    auto* intro = new wxStaticText(
        this, wxID_ANY,
        "Devices behind a router hear no broadcast. PatchDesk polls each address listed "
        "here once a second. Type one address, several, a range (10.20.0.10-10.20.0.40) or a "
        "subnet (10.20.0.0/24).");
    intro->Wrap(MESSAGE_WIDTH);
    m_entry = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxTE_PROCESS_ENTER);
    m_addButton = new wxButton(this, wxID_ADD, "Add");
    m_message = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_entries = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, LIST_HEIGHT));
    m_removeButton = new wxButton(this, wxID_REMOVE, "Remove");

    auto* entryRow = new wxBoxSizer(wxHORIZONTAL);
    entryRow->Add(m_entry, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, GAP);
    entryRow->Add(m_addButton, 0, wxALIGN_CENTER_VERTICAL);
    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    listRow->Add(m_entries, 1, wxEXPAND | wxRIGHT, GAP);
    listRow->Add(m_removeButton, 0, wxALIGN_TOP);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(intro, 0, wxALL, GAP);
    column->Add(entryRow, 0, wxEXPAND | wxLEFT | wxRIGHT, GAP);
    column->Add(m_message, 0, wxEXPAND | wxALL, GAP);
    column->Add(new wxStaticText(this, wxID_ANY, "Added addresses:"), 0, wxLEFT | wxRIGHT, GAP);
    column->Add(listRow, 1, wxEXPAND | wxALL, GAP);
    column->Add(CreateStdDialogButtonSizer(wxCLOSE), 0, wxEXPAND | wxALL, GAP);
    SetSizerAndFit(column);
    SetEscapeId(wxID_CLOSE);
    SetAffirmativeId(wxID_CLOSE);

    m_entry->Bind(wxEVT_TEXT_ENTER, &rkAddDevicesDialog::OnAdd, this);
    m_addButton->Bind(wxEVT_BUTTON, &rkAddDevicesDialog::OnAdd, this);
    m_removeButton->Bind(wxEVT_BUTTON, &rkAddDevicesDialog::OnRemove, this);
    m_entries->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowEntries(); });
    ShowEntries();
    m_entry->SetFocus();
}

void rkAddDevicesDialog::OnAdd(wxCommandEvent&)
{
    const AddressInput input = ParseAddressInput(m_entry->GetValue());
    wxString error = input.error;
    if (error.empty() && m_list.Add(input.ranges, error))
        m_entry->Clear();
    ShowMessage(error);
    ShowEntries();
}

void rkAddDevicesDialog::OnRemove(wxCommandEvent&)
{
    const int selected = m_entries->GetSelection();
    if (selected != wxNOT_FOUND)
        m_list.Remove(static_cast<size_t>(selected));
    ShowEntries();
}

void rkAddDevicesDialog::ShowEntries()
{
    const wxArrayString texts = m_list.Texts();
    if (m_entries->GetStrings() != texts)
    {
        const int selected = m_entries->GetSelection();
        m_entries->Set(texts);
        if (selected != wxNOT_FOUND && !texts.empty())
            m_entries->SetSelection(std::min(selected, static_cast<int>(texts.size()) - 1));
    }
    m_removeButton->Enable(m_entries->GetSelection() != wxNOT_FOUND);
}

void rkAddDevicesDialog::ShowMessage(const wxString& text)
{
    m_message->SetLabel(text);
    m_message->Wrap(MESSAGE_WIDTH);
    Layout();
    Fit();
}
