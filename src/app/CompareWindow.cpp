#include "app/CompareWindow.h"

#include "app/LiveRack.h"
#include "app/RackApply.h"
#include "app/RackPanel.h"
#include "app/WindowPlacement.h"
#include "common/SentSettling.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "ports/DMXPort.h"
#include "ports/EthernetPort.h"
#include "ports/SwitchPort.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/treelist.h>

#include <algorithm>

namespace
{
// The difference a row of the list stands for.
struct DifferenceRef : wxClientData
{
    DifferenceRef(size_t device, size_t difference) : device(device), difference(difference) {}
    size_t device;      // in the comparison
    size_t difference;  // in that device's differences
};

wxString HardwareText(const HardwareAddress& mac)
{
    return wxString::Format("%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4],
                            mac[5]);
}

wxString Describe(const wxString& model, const SavedDevice& device)
{
    const wxString name = device.node ? wxString::FromUTF8(device.node->name) : wxString("-");
    return model + " \"" + name + "\" " + HardwareText(device.mac);
}

wxSizer* Labelled(wxWindow* parent, const wxString& label, wxWindow* control)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(parent, wxID_ANY, label));
    sizer->Add(control, 1, wxEXPAND | wxTOP, 2);
    return sizer;
}
}  // namespace

rkCompareWindow::rkCompareWindow(wxWindow* parent, rkRackPanel* rack)
    : wxFrame(parent, wxID_ANY, "Compare", wxDefaultPosition, wxSize(860, 560),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_rack(rack)
{
    m_differences = new wxTreeListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxTL_SINGLE | wxTL_CHECKBOX | wxTL_3STATE);
    m_differences->AppendColumn("Setting", 360);  // a device row: model, name, hardware address
    m_differences->AppendColumn("On the device", 220);
    m_differences->AppendColumn("In the file", 220);
    m_notOnNetwork = new wxListBox(this, wxID_ANY);
    m_notInFile = new wxListBox(this, wxID_ANY);
    m_assignButton = new wxButton(this, wxID_ANY, "Assign");
    m_compareAgainButton = new wxButton(this, wxID_REFRESH, "Compare again");
    m_applyButton = new wxButton(this, wxID_APPLY, "Apply");
    m_message = new wxStaticText(this, wxID_ANY, wxEmptyString);

    auto* unmatched = new wxBoxSizer(wxHORIZONTAL);
    unmatched->Add(Labelled(this, "Saved devices not on the network", m_notOnNetwork), 1, wxEXPAND);
    unmatched->Add(Labelled(this, "Devices not in the file", m_notInFile), 1, wxEXPAND | wxLEFT,
                   12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_assignButton);
    buttons->Add(m_message, 1, wxALIGN_CENTRE_VERTICAL | wxLEFT | wxRIGHT, 12);
    buttons->Add(m_compareAgainButton, 0, wxRIGHT, 6);
    buttons->Add(m_applyButton);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_differences, 3, wxEXPAND | wxALL, 6);
    sizer->Add(unmatched, 1, wxEXPAND | wxALL, 6);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 6);
    SetSizer(sizer);

    m_differences->Bind(wxEVT_TREELIST_ITEM_CHECKED, &rkCompareWindow::OnItemChecked, this);
    m_assignButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AssignChosen(); });
    m_compareAgainButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Rebuild(); });
    m_applyButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyTicked(); });
    Bind(wxEVT_CLOSE_WINDOW, &rkCompareWindow::OnClose, this);
    m_readBackTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ReadAppliedAgain(); });
}

void rkCompareWindow::Open(const SavedRack& saved, const wxString& fileName, wxWindow* mainWindow)
{
    m_saved = saved;
    m_assigned.clear();
    SetTitle("Compare with " + fileName);
    m_message->SetLabel(wxEmptyString);
    if (!IsShown())
        PlaceBeside(this, mainWindow);
    Show();
    Raise();
    Rebuild();
}

void rkCompareWindow::Rebuild()
{
    m_liveNodes.clear();
    m_liveModels.clear();
    for (rkBaseNode* node : m_rack->Nodes())
        if (!node->m_host)
        {
            m_liveNodes.push_back(node);
            m_liveModels.push_back(node->m_productName);
        }
    m_live = LiveRack(m_liveNodes);
    m_comparison = CompareRacks(m_live, m_saved, m_assigned);
    ListDifferences();
    ListUnmatched();
    OutlineDifferences();
}

void rkCompareWindow::ListDifferences()
{
    m_differences->DeleteAllItems();
    const wxTreeListItem root = m_differences->GetRootItem();
    for (size_t d = 0; d < m_comparison.devices.size(); ++d)
    {
        const DeviceComparison& device = m_comparison.devices[d];
        if (device.live < 0 || device.saved < 0 || device.differences.empty())
            continue;
        const wxTreeListItem group = m_differences->AppendItem(root, DescribeLive(device.live));
        for (size_t i = 0; i < device.differences.size(); ++i)
        {
            const SettingDifference& difference = device.differences[i];
            const wxTreeListItem row = m_differences->AppendItem(
                group, wxString::FromUTF8(difference.setting), -1, -1, new DifferenceRef(d, i));
            m_differences->SetItemText(row, 1, wxString::FromUTF8(difference.onDevice));
            m_differences->SetItemText(row, 2, wxString::FromUTF8(difference.inFile));
        }
        m_differences->CheckItemRecursively(group, wxCHK_CHECKED);
        m_differences->Expand(group);
    }
}

void rkCompareWindow::ListUnmatched()
{
    m_missing.clear();
    m_extra.clear();
    wxArrayString missing;
    wxArrayString extra;
    for (const DeviceComparison& device : m_comparison.devices)
    {
        if (device.live < 0)
        {
            m_missing.push_back(device.saved);
            missing.Add(DescribeSaved(device.saved));
        }
        else if (device.saved < 0)
        {
            m_extra.push_back(device.live);
            extra.Add(DescribeLive(device.live));
        }
    }
    m_notOnNetwork->Set(missing);
    m_notInFile->Set(extra);
}

void rkCompareWindow::OutlineDifferences()
{
    std::vector<const rkCanvasControl*> items;
    for (const DeviceComparison& device : m_comparison.devices)
    {
        if (device.live < 0 || device.saved < 0)
            continue;
        for (const SettingDifference& difference : device.differences)
        {
            const rkCanvasControl* item = ItemOf(*m_liveNodes[device.live], difference);
            if (item && std::find(items.begin(), items.end(), item) == items.end())
                items.push_back(item);
        }
    }
    m_rack->SetComparedItems(items);
}

rkCanvasControl* rkCompareWindow::ItemOf(rkBaseNode& node,
                                         const SettingDifference& difference) const
{
    const size_t switchIndex = static_cast<size_t>(difference.number - 1);
    switch (difference.item)
    {
    case SettingDifference::NAME:
    case SettingDifference::LOCK:
    case SettingDifference::DISPLAY:
        return node.m_summary;
    case SettingDifference::NETWORK:
        return node.m_ethernetPort->m_hidden ? node.m_ethernetPort2 : node.m_ethernetPort;
    case SettingDifference::DMX_PORT:
    case SettingDifference::MODULE_DMX_PORT:
        return node.GetDmxPort(difference.number);
    case SettingDifference::SWITCH_PORT:
        return switchIndex < node.m_switchPorts.size() ? node.m_switchPorts[switchIndex] : nullptr;
    }
    return nullptr;
}

wxString rkCompareWindow::DescribeLive(int index) const
{
    return Describe(m_liveModels[index], m_live.devices[index]);
}

wxString rkCompareWindow::DescribeSaved(int index) const
{
    const SavedDevice& device = m_saved.devices[index];
    // The file holds the model's code; a device of that model in the rack tells its name.
    for (size_t i = 0; i < m_live.devices.size(); ++i)
        if (m_live.devices[i].model == device.model)
            return Describe(m_liveModels[i], device);
    return Describe(wxString::Format("Model 0x%04X", device.model), device);
}

bool rkCompareWindow::AssignChosen()
{
    const int missing = m_notOnNetwork->GetSelection();
    const int extra = m_notInFile->GetSelection();
    if (missing == wxNOT_FOUND || extra == wxNOT_FOUND)
    {
        m_message->SetLabel("Choose a saved device and a device on the network.");
        return false;
    }
    const int saved = m_missing[missing];
    const int live = m_extra[extra];
    if (m_saved.devices[saved].model != m_live.devices[live].model)
    {
        m_message->SetLabel("A saved device can only go to a device of the same model.");
        return false;
    }
    m_assigned.push_back({live, saved});
    m_message->SetLabel(wxEmptyString);
    Rebuild();
    return true;
}

void rkCompareWindow::ApplyTicked()
{
    std::vector<std::vector<SettingDifference>> chosen(m_comparison.devices.size());
    for (wxTreeListItem item = m_differences->GetFirstItem(); item.IsOk();
         item = m_differences->GetNextItem(item))
    {
        const auto* ref = dynamic_cast<const DifferenceRef*>(m_differences->GetItemData(item));
        if (ref && m_differences->GetCheckedState(item) == wxCHK_CHECKED)
            chosen[ref->device].push_back(
                m_comparison.devices[ref->device].differences[ref->difference]);
    }
    const std::vector<rkBaseNode*>& inRack = m_rack->Nodes();
    wxArrayString refused;
    for (size_t d = 0; d < chosen.size(); ++d)
    {
        if (chosen[d].empty())
            continue;
        const DeviceComparison& device = m_comparison.devices[d];
        rkBaseNode* node = m_liveNodes[device.live];
        // The rack may have let go of a lost device since the comparison.
        const bool present = std::find(inRack.begin(), inRack.end(), node) != inRack.end();
        const SavedDevice wanted =
            WithChosen(m_live.devices[device.live], m_saved.devices[device.saved], chosen[d]);
        if (present && ApplySavedDevice(*node, wanted))
            m_applied.push_back(node);
        else
            refused.Add(DescribeLive(device.live));
    }
    // Until its sends have settled, a device's reports of them are not taken.
    if (!m_applied.empty())
        m_readBackTimer.StartOnce(SentSettling::SETTLE_MS + rkRackPanel::HEARTBEAT_MS);
    Rebuild();
    m_message->SetLabel(refused.empty() ? wxString()
                                        : "Not written (lost, out of reach or still being read): " +
                                              wxJoin(refused, ','));
}

void rkCompareWindow::ReadAppliedAgain()
{
    const std::vector<rkBaseNode*>& inRack = m_rack->Nodes();
    for (rkBaseNode* node : m_applied)
        if (std::find(inRack.begin(), inRack.end(), node) != inRack.end())
            node->ReadAgain();
    m_applied.clear();
}

void rkCompareWindow::OnItemChecked(wxTreeListEvent& event)
{
    const wxTreeListItem item = event.GetItem();
    if (m_differences->GetFirstChild(item).IsOk())
        m_differences->CheckItemRecursively(item, m_differences->GetCheckedState(item));
    else
        m_differences->UpdateItemParentStateRecursively(item);
}

void rkCompareWindow::OnClose(wxCloseEvent& event)
{
    if (!event.CanVeto())
    {
        event.Skip();
        return;
    }
    m_rack->SetComparedItems({});
    Hide();
}
