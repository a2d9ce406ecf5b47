#pragma once
// "Compare": a saved rack beside the live one, in a native window beside the rack. A list
// with a tick box per difference, grouped by device, and a result per row after Apply;
// below it the saved devices not on the network or lost there and the devices not in the
// file, and a way to assign one of the former to one of the latter of the same model (the
// replacement of a dead device). Apply writes the ticked differences into the devices as
// the dialogs do; "Compare again" compares with what the rack holds then. While the window
// is shown the rack outlines every differing item in a colour of its own.
//
// Devices are known by identity (hardware address, or model and device ID) and looked up
// in the rack whenever they are needed; a tick belongs to its device and item and outlives
// every comparison. A child of the main window, which deletes it before its panels;
// closing it only hides it.

#include "app/ApplyFollowUp.h"
#include "settings/RackCompare.h"

#include <wx/frame.h>
#include <wx/treelist.h>

#include <cstdint>
#include <map>
#include <vector>

class wxButton;
class wxListBox;
class wxStaticText;
class rkBaseNode;
class rkCanvasControl;
class rkRackPanel;

class rkCompareWindow : public wxFrame
{
public:
    enum Column
    {
        COLUMN_SETTING,
        COLUMN_ON_DEVICE,
        COLUMN_IN_FILE,
        COLUMN_RESULT,
    };

    rkCompareWindow(wxWindow* parent, rkRackPanel* rack);
    ~rkCompareWindow() override;

    // Compares the rack with saved, every difference but address moves ticked, and shows
    // the window.
    void Open(const SavedRack& saved, const wxString& fileName, wxWindow* mainWindow);
    // Compares again with what the rack holds now, keeping assignments and ticks.
    void Rebuild();
    // The saved device chosen below pairs with the chosen live device; false, with the
    // reason shown, when their models differ.
    bool AssignChosen();
    // After a summary and its confirmation, writes the ticked differences that the devices
    // still hold as the list shows; if one changed meanwhile, writes nothing and compares
    // again. The rows then follow the devices to their results.
    void ApplyTicked();
    // A click on a row's tick box: a device row ticks all its rows, a switch port's row
    // the other half of its loop pair too.
    void SetTicked(wxTreeListItem item, bool ticked);
    // Asks for a file and writes the list with its results there as text.
    void SaveResult();
    // The list as text: one line per device and per row.
    wxString ResultText() const;
    const RackComparison& Comparison() const { return m_comparison; }
    // What the last Apply wrote and how each device took it.
    const ApplyFollowUp& FollowUp() const { return m_followUp; }

    wxTreeListCtrl* m_differences = nullptr;
    wxListBox* m_notOnNetwork = nullptr;  // saved devices, by m_missing
    wxListBox* m_notInFile = nullptr;     // live devices, by m_extra
    wxButton* m_assignButton = nullptr;
    wxButton* m_compareAgainButton = nullptr;
    wxButton* m_applyButton = nullptr;
    wxButton* m_saveResultButton = nullptr;
    wxStaticText* m_message = nullptr;

private:
    // A row of the list that stands for one difference.
    struct Row
    {
        size_t device;  // in the comparison
        SettingDifference difference;
        RowKey key;
        wxTreeListItem item;
    };
    // Ticked rows, by device in the comparison.
    using Chosen = std::map<size_t, std::vector<SettingDifference>>;

    void ListDifferences();
    void ListUnmatched();
    void OutlineDifferences();
    void ShowResults();
    bool TickedByDefault(const Row& row) const;
    // The rack's control a difference is about, if it is there now, or null.
    rkCanvasControl* ItemOf(rkBaseNode& node, const SettingDifference& difference) const;
    rkBaseNode* LiveNode(int live) const;
    wxString DescribeLive(int index) const;
    wxString DescribeSaved(int index) const;
    // A row as a message names it: model, name and setting.
    wxString RowName(int live, const SettingDifference& item) const;
    void OnItemChecked(wxTreeListEvent& event);
    // Ticks or unticks the rows of the other half of a switch port's loop pair.
    void TickLoopPartners(const Row& row, bool ticked);
    void SetTick(size_t row, bool ticked);
    void OnClose(wxCloseEvent& event);
    void OnRackTick(wxCommandEvent& event);

    Chosen TickedRows() const;
    // Rows whose device value is no longer what the list shows.
    wxArrayString ChangedSinceCompared(const Chosen& chosen) const;
    wxString Summary(const Chosen& chosen) const;
    bool Confirmed(const wxString& summary);
    // Writes one device's rows; the texts say what was left alone and why.
    void ApplyDevice(size_t device, const std::vector<SettingDifference>& items,
                     wxArrayString& notWritten, wxArrayString& waiting);

    rkRackPanel* m_rack;
    SavedRack m_saved;
    SavedRack m_live;                       // at the last comparison
    std::vector<DeviceIdentity> m_liveIds;  // as m_live.devices
    std::vector<wxString> m_liveModels;     // their product names
    std::vector<wxString> m_liveStates;     // their address and link state
    std::vector<bool> m_liveLost;
    RackComparison m_comparison;
    std::vector<std::pair<DeviceIdentity, int>> m_assigned;  // (live, saved index)
    std::vector<int> m_missing;                              // saved indices offered
    std::vector<int> m_extra;                                // live indices not matched
    std::vector<Row> m_rows;
    std::map<RowKey, bool> m_ticks;  // set by the user
    bool m_userTicked = false;
    ApplyFollowUp m_followUp;
    uint64_t m_removalsSeen = 0;
};
