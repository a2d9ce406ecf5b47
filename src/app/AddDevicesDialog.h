#pragma once
// "Add devices": a native dialog of standard controls over the list of addresses the
// program polls besides its broadcasts. The user types addresses, ranges or subnets and
// adds them, or removes entries; each change goes to the list at once, there is nothing
// to confirm. Input that is not good is refused whole, with the reason under the entry.
//
// The list is borrowed and must outlive the dialog. Sizes are dialog pixels, laid out by
// sizers.

#include <wx/dialog.h>

class AddressList;
class wxButton;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

class rkAddDevicesDialog : public wxDialog
{
public:
    rkAddDevicesDialog(wxWindow* parent, AddressList& list);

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

    AddressList& m_list;
};
