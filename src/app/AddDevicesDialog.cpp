/*
 * Edits the AddressList it is given by reference, so every add or remove changes the caller's list
 * at once, and, when a PollSchedule is passed, shows each entry's polling state next to it. OnAdd
 * parses the typed text, adds its ranges and shows either the error or the OwnSubnetText note.
 * OnRemove drops the selected entry. ShowEntries rebuilds the list box from the list; it runs
 * after each edit, on selection changes and once a second while a schedule exists.
 */
#include "app/AddDevicesDialog.h"

#include "app/Globals.h"
#include "common/AddressList.h"
#include "common/PollSchedule.h"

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
constexpr int STATE_INTERVAL_MS = 1000;

// "answering", "silent", "not polled yet", or for a run "3 of 254 answering".
wxString StateText(const AddressRange& entry, const PollSchedule& schedule)
{
    // The counter is 64-bit because entry.last may be the highest 32-bit address, where a 32-bit
    // counter would wrap to zero and the loop would never end.
    uint64_t answering = 0;
    uint64_t silent = 0;
    for (uint64_t address = entry.first; address <= entry.last; ++address)
    {
        const PollSchedule::State state = schedule.StateOf(uint32_t(address));
        answering += state == PollSchedule::STATE_ANSWERING;
        silent += state == PollSchedule::STATE_SILENT;
    }
    // Addresses in any other state count as not polled. For a run of 254 with 3 answering and 10
    // silent, this gives "3 of 254 answering"; with none answering but some silent, "silent".
    if (answering + silent == 0)
        return "not polled yet";
    if (entry.Count() == 1)
        return answering ? "answering" : "silent";
    if (answering == 0)
        return "silent";
    return wxString::Format("%llu of %llu answering", static_cast<unsigned long long>(answering),
                            static_cast<unsigned long long>(entry.Count()));
}
} // namespace

rkAddDevicesDialog::rkAddDevicesDialog(wxWindow* parent, AddressList& list,
                                       const PollSchedule* schedule)
    : wxDialog(parent, wxID_ANY, "Add devices", wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_list(list), m_schedule(schedule), m_stateTimer(this)
{
    auto* intro = new wxStaticText(
        this, wxID_ANY,
        "Devices behind a router hear no broadcast. PatchDesk polls each address listed "
        "here: once a second while it answers, less and less often, down to once in 30 "
        "seconds, while it is silent. Type one address, several, a range "
        "(10.20.0.10-10.20.0.40) or a subnet (10.20.0.0/24).");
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
    // The Close button ends the dialog both on Escape and as the affirmative answer; there is
    // nothing to cancel, since edits are already in m_list.
    SetEscapeId(wxID_CLOSE);
    SetAffirmativeId(wxID_CLOSE);

    m_entry->Bind(wxEVT_TEXT_ENTER, &rkAddDevicesDialog::OnAdd, this);
    m_addButton->Bind(wxEVT_BUTTON, &rkAddDevicesDialog::OnAdd, this);
    m_removeButton->Bind(wxEVT_BUTTON, &rkAddDevicesDialog::OnRemove, this);
    m_entries->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowEntries(); });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowEntries(); });
    ShowEntries();
    m_entry->SetFocus();
    // Without a schedule no state text is shown, so the list only changes on the user's edits and
    // needs no timer.
    if (m_schedule)
        m_stateTimer.Start(STATE_INTERVAL_MS);
}

void rkAddDevicesDialog::OnAdd(wxCommandEvent&)
{
    const AddressInput input = ParseAddressInput(m_entry->GetValue());
    wxString message = input.error;
    // The list may still refuse parsed ranges and fill in the message. On success the typed text
    // is cleared and the message replaced, possibly by an empty note.
    if (message.empty() && m_list.Add(input.ranges, message))
    {
        m_entry->Clear();
        message = OwnSubnetText(input.ranges, g_localAddresses, g_netmasks);
    }
    ShowMessage(message);
    ShowEntries();
}

void rkAddDevicesDialog::OnRemove(wxCommandEvent&)
{
    const int selected = m_entries->GetSelection();
    if (selected != wxNOT_FOUND)
        m_list.Remove(static_cast<size_t>(selected));
    ShowEntries();
}

wxString rkAddDevicesDialog::EntryText(size_t index) const
{
    const AddressRange& entry = m_list.Entries().at(index);
    if (!m_schedule)
        return entry.Text();
    return entry.Text() + " (" + StateText(entry, *m_schedule) + ")";
}

void rkAddDevicesDialog::ShowEntries()
{
    wxArrayString texts;
    for (size_t i = 0; i < m_list.Entries().size(); ++i)
        texts.Add(EntryText(i));
    // Setting the strings only when they differ keeps the once-a-second refresh from resetting the
    // selection. When it does change, the old selection is clamped: index 4 with four entries left
    // becomes 3.
    if (m_entries->GetStrings() != texts)
    {
        const int selected = m_entries->GetSelection();
        m_entries->Set(texts);
        if (selected != wxNOT_FOUND && !texts.empty())
            m_entries->SetSelection(std::min(selected, static_cast<int>(texts.size()) - 1));
    }
    // Remove is usable only while an entry is selected.
    m_removeButton->Enable(m_entries->GetSelection() != wxNOT_FOUND);
}

void rkAddDevicesDialog::ShowMessage(const wxString& text)
{
    m_message->SetLabel(text);
    m_message->Wrap(MESSAGE_WIDTH);
    // A wrapped message may take more lines, so the layout is redone and the dialog resized to fit
    // it.
    Layout();
    Fit();
}
