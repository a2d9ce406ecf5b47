#pragma once
// "Add devices": a native dialog of standard controls over the list of addresses the
// program polls besides its broadcasts. The user types addresses, ranges or subnets and
// adds them, or removes entries; each change goes to the list at once, there is nothing
// to confirm. Input that is not good is refused whole, with the reason under the entry;
// an entry in one of the computer's own subnets is added with a warning there. Each entry
// shows, once a second, whether its addresses answer the poll.
//
// The list and the schedule are borrowed and must outlive the dialog; without a schedule
// (no socket) the entries show no state. Sizes are dialog pixels, laid out by sizers.

#include <wx/dialog.h>
#include <wx/timer.h>

class AddressList;
class PollSchedule;
class wxButton;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

class rkAddDevicesDialog : public wxDialog
{
public:
    rkAddDevicesDialog(wxWindow* parent, AddressList& list,
                       const PollSchedule* schedule = nullptr);

    wxTextCtrl* m_entry = nullptr;
    wxButton* m_addButton = nullptr;
    wxStaticText* m_message = nullptr;
    wxListBox* m_entries = nullptr;
    wxButton* m_removeButton = nullptr;

private:
    void OnAdd(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void ShowEntries();
    void ShowMessage(const wxString& text);
    // The entry as typed, with how its addresses answer.
    wxString EntryText(size_t index) const;

    AddressList& m_list;
    const PollSchedule* m_schedule;
    wxTimer m_stateTimer;
};
