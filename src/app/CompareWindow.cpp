/*
 * Compares the rack's present nodes with a saved rack, fills a tick-box tree of differences and
 * two lists of unmatched devices, and outlines the differing controls on the rack. Rebuild
 * replaces m_live, m_liveIds, the per-device texts, m_comparison and m_rows together, and
 * everything else indexes them, so it must run after each change of the rack or the assignments.
 * Ticks live in m_ticks by row key and are reapplied on each Rebuild. ApplyTicked reads the tree's
 * ticks, refuses when a live value moved since the comparison, asks for confirmation and hands
 * each device to m_followUp. The rack's ticks then drive m_followUp and refresh the Result column.
 */
#include "app/CompareWindow.h"

#include "app/AskForFile.h"
#include "app/CompareTexts.h"
#include "app/LiveRack.h"
#include "app/RackApply.h"
#include "app/RackPanel.h"
#include "app/WindowPlacement.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "ports/DMXPort.h"
#include "ports/EthernetPort.h"
#include "ports/SwitchPort.h"
#include "settings/AtomicFile.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <set>

namespace
{
// The wxFileDialog filter: pairs of description and pattern separated by '|'.
const char TEXT_FILES[] = "Text files (*.txt)|*.txt|All files (*)|*";

// The label sits above the control, and only the control takes the sizer's stretch.
wxSizer* Labelled(wxWindow* parent, const wxString& label, wxWindow* control)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(parent, wxID_ANY, label));
    sizer->Add(control, 1, wxEXPAND | wxTOP, 2);
    return sizer;
}

wxString RowsText(const wxArrayString& rows)
{
    // Row names are joined with commas; with '\0' as the escape character, commas inside a name
    // are left unescaped.
    return wxJoin(rows, ',', '\0');
}
}  // namespace

rkCompareWindow::rkCompareWindow(wxWindow* parent, rkRackPanel* rack)
    : wxFrame(parent, wxID_ANY, "Compare", wxDefaultPosition, wxSize(1040, 560),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_rack(rack)
{
    // wxTL_3STATE lets a device row show a mixed box when only some of its rows are ticked, which
    // UpdateItemParentStateRecursively relies on.
    m_differences = new wxTreeListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxTL_SINGLE | wxTL_CHECKBOX | wxTL_3STATE);
    // A device row: model, name, hardware address, address and link state.
    m_differences->AppendColumn("Setting", 420);
    m_differences->AppendColumn("On the device", 180);
    m_differences->AppendColumn("In the file", 180);
    m_differences->AppendColumn("Result", 220);
    m_notOnNetwork = new wxListBox(this, wxID_ANY);
    m_notInFile = new wxListBox(this, wxID_ANY);
    m_assignButton = new wxButton(this, wxID_ANY, "Assign");
    m_saveResultButton = new wxButton(this, wxID_ANY, wxString::FromUTF8("Save result\u2026"));
    m_compareAgainButton = new wxButton(this, wxID_REFRESH, "Compare again");
    m_applyButton = new wxButton(this, wxID_APPLY, "Apply");
    m_message = new wxStaticText(this, wxID_ANY, wxEmptyString);

    auto* unmatched = new wxBoxSizer(wxHORIZONTAL);
    unmatched->Add(Labelled(this, "Saved devices not on the network or lost", m_notOnNetwork), 1,
                   wxEXPAND);
    unmatched->Add(Labelled(this, "Devices not in the file", m_notInFile), 1, wxEXPAND | wxLEFT,
                   12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_assignButton);
    buttons->Add(m_message, 1, wxALIGN_CENTRE_VERTICAL | wxLEFT | wxRIGHT, 12);
    buttons->Add(m_saveResultButton, 0, wxRIGHT, 6);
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
    m_saveResultButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveResult(); });
    Bind(wxEVT_CLOSE_WINDOW, &rkCompareWindow::OnClose, this);
    // The handler is bound on the rack panel, not on this frame, so it also runs while the window
    // is hidden; the destructor must unbind it, or the rack would call into a deleted window.
    m_rack->Bind(EVT_RACK_TICK, &rkCompareWindow::OnRackTick, this);
}

rkCompareWindow::~rkCompareWindow()
{
    m_rack->Unbind(EVT_RACK_TICK, &rkCompareWindow::OnRackTick, this);
}

void rkCompareWindow::Open(const SavedRack& saved, const wxString& fileName, wxWindow* mainWindow)
{
    // A new file starts with no assignments, no remembered ticks and no Apply being followed,
    // because row keys from the previous comparison would name other differences.
    m_saved = saved;
    m_assigned.clear();
    m_ticks.clear();
    m_userTicked = false;
    m_followUp.Forget();
    SetTitle("Compare with " + fileName);
    m_message->SetLabel(wxEmptyString);
    // It is placed beside the main window only when it first appears; a window already shown stays
    // where the user moved it.
    if (!IsShown())
        PlaceBeside(this, mainWindow);
    Show();
    Raise();
    Rebuild();
}

void rkCompareWindow::Rebuild()
{
    // The loop below keeps only nodes without m_host. DescribeLive and ListUnmatched index
    // m_liveModels, m_liveStates and m_liveLost with the same index as m_live.devices, so they
    // depend on LiveRack taking the same nodes in the same order.
    m_live = LiveRack(m_rack->Nodes());
    m_liveIds.clear();
    m_liveModels.clear();
    m_liveStates.clear();
    m_liveLost.clear();
    for (const rkBaseNode* node : m_rack->Nodes())
        if (!node->m_host)
        {
            m_liveModels.push_back(node->m_productName);
            m_liveStates.push_back(LinkStateText(*node));
            m_liveLost.push_back(node->m_linkState == LINK_LOST);
        }
    std::vector<std::pair<int, int>> assigned;
    for (const SavedDevice& device : m_live.devices)
        m_liveIds.push_back(IdentityOf(device));
    // Assignments are kept by identity, so they survive a Rebuild that reorders the rack. An
    // assigned device that is absent now is left out of this comparison but stays in m_assigned.
    for (const auto& [identity, saved] : m_assigned)
    {
        const auto live = std::find(m_liveIds.begin(), m_liveIds.end(), identity);
        if (live != m_liveIds.end())
            assigned.emplace_back(int(live - m_liveIds.begin()), saved);
    }
    m_comparison = CompareRacks(m_live, m_saved, assigned);
    // OnRackTick compares this count with the rack's to tell when a device was removed and a full
    // Rebuild is needed.
    m_removalsSeen = m_rack->Removals();
    ListDifferences();
    ListUnmatched();
    OutlineDifferences();
}

bool rkCompareWindow::TickedByDefault(const Row& row) const
{
    // Once the user has clicked any box, a row with no stored tick starts unticked, so a
    // difference that appears at "Compare again" is never written unasked.
    if (m_userTicked)
        return false;
    const DeviceComparison& device = m_comparison.devices[row.device];
    // An address move is never made unasked.
    return row.difference.item != SettingDifference::NETWORK ||
           !MovesAddress(m_live.devices[device.live], m_saved.devices[device.saved]);
}

void rkCompareWindow::ListDifferences()
{
    m_differences->DeleteAllItems();
    m_rows.clear();
    const wxTreeListItem root = m_differences->GetRootItem();
    for (size_t d = 0; d < m_comparison.devices.size(); ++d)
    {
        const DeviceComparison& device = m_comparison.devices[d];
        // Only devices found on both sides and differing get a group; unmatched devices go to the
        // lower lists in ListUnmatched.
        if (device.live < 0 || device.saved < 0 || device.differences.empty())
            continue;
        const wxTreeListItem group = m_differences->AppendItem(root, DescribeLive(device.live));
        for (const SettingDifference& difference : device.differences)
        {
            // The key pairs the device's identity with the difference's key, so the stored tick
            // follows its device even when the device's index changes.
            Row row{d, difference, {m_liveIds[device.live], KeyOf(difference)}, {}};
            row.item = m_differences->AppendItem(group, wxString::FromUTF8(difference.setting));
            m_differences->SetItemText(row.item, COLUMN_ON_DEVICE,
                                       wxString::FromUTF8(difference.onDevice));
            m_differences->SetItemText(row.item, COLUMN_IN_FILE,
                                       wxString::FromUTF8(difference.inFile));
            const auto tick = m_ticks.find(row.key);
            // A stored tick wins; for example, a NETWORK row that moves the address and was never
            // clicked starts unticked, and the same row ticked by the user before a Compare again
            // stays ticked.
            const bool ticked = tick != m_ticks.end() ? tick->second : TickedByDefault(row);
            m_differences->CheckItem(row.item, ticked ? wxCHK_CHECKED : wxCHK_UNCHECKED);
            m_rows.push_back(std::move(row));
        }
        // The group always has at least one row here, so m_rows.back() is one of its rows, and the
        // group's box is set once from all of them.
        m_differences->UpdateItemParentStateRecursively(m_rows.back().item);
        m_differences->Expand(group);
    }
    ShowResults();
}

void rkCompareWindow::ShowResults()
{
    // Rows with no result have their Result cell emptied, so results of an Apply that was
    // forgotten disappear.
    const std::map<RowKey, std::string>& results = m_followUp.Results();
    for (const Row& row : m_rows)
    {
        const auto result = results.find(row.key);
        m_differences->SetItemText(row.item, COLUMN_RESULT,
                                   result == results.end() ? wxString()
                                                           : wxString::FromUTF8(result->second));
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
        // A dead unit stays in the rack as lost: its saved entry goes to the replacement.
        if (device.live < 0 || (device.saved >= 0 && m_liveLost[device.live]))
        {
            m_missing.push_back(device.saved);
            const wxString lost =
                device.live < 0 ? wxString() : ", its device " + m_liveStates[device.live];
            missing.Add(DescribeSaved(device.saved) + lost);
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
    std::map<DeviceIdentity, rkBaseNode*> byIdentity;
    for (rkBaseNode* node : m_rack->Nodes())
        if (!node->m_host)
            byIdentity.emplace(IdentityOf(LiveIdentity(*node)), node);
    std::vector<const rkCanvasControl*> items;
    for (const Row& row : m_rows)
    {
        const auto node = byIdentity.find(row.key.first);
        const rkCanvasControl* item =
            node == byIdentity.end() ? nullptr : ItemOf(*node->second, row.difference);
        // Several rows can point at one control (name, lock and display all point at m_summary),
        // and each control is listed once.
        if (item && std::find(items.begin(), items.end(), item) == items.end())
            items.push_back(item);
    }
    // Set only when they changed: setting them repaints the rack.
    if (items != m_rack->ComparedItems())
        m_rack->SetComparedItems(items);
}

rkCanvasControl* rkCompareWindow::ItemOf(rkBaseNode& node,
                                         const SettingDifference& difference) const
{
    // Switch ports are numbered from 1: number 1 is m_switchPorts[0], and number 0 or one past the
    // count gives null.
    const int switchIndex = difference.number - 1;
    switch (difference.item)
    {
    case SettingDifference::NAME:
    case SettingDifference::LOCK:
    case SettingDifference::DISPLAY:
        return node.m_summary;
    case SettingDifference::NETWORK:
        // When the first Ethernet port is hidden, the difference is shown on the second.
        return node.m_ethernetPort->m_hidden ? node.m_ethernetPort2 : node.m_ethernetPort;
    case SettingDifference::DMX_PORT:
    case SettingDifference::MODULE_DMX_PORT:
    {
        return PresentDmxPort(node, difference.number);
    }
    case SettingDifference::SWITCH_PORT:
        return switchIndex >= 0 && switchIndex < int(node.m_switchPorts.size())
                   ? node.m_switchPorts[switchIndex]
                   : nullptr;
    }
    return nullptr;
}

rkBaseNode* rkCompareWindow::LiveNode(int live) const
{
    // The node is looked up by identity on each call because the rack's nodes can change between
    // ticks; a live index of -1 gives null.
    return live < 0 ? nullptr : FindNode(m_rack->Nodes(), m_liveIds[live]);
}

wxString rkCompareWindow::DescribeLive(int index) const
{
    return DescribeDevice(m_liveModels[index], m_live.devices[index], m_liveStates[index]);
}

wxString rkCompareWindow::RowName(int live, const SettingDifference& item) const
{
    const SavedDevice& device = m_live.devices[live];
    // A device without node settings gets no quoted name, for example `Model Setting` instead of
    // `Model "FOH" Setting`.
    const wxString name = device.node ? " \"" + wxString::FromUTF8(device.node->name) + "\"" : "";
    return m_liveModels[live] + name + " " + wxString::FromUTF8(item.setting);
}

wxString rkCompareWindow::DescribeSaved(int index) const
{
    return DescribeSavedDevice(m_saved.devices[index], m_live, m_liveModels);
}

bool rkCompareWindow::AssignChosen()
{
    // The selections index m_missing and m_extra, which were filled in the same order as the two
    // list boxes.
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
    m_assigned.push_back({m_liveIds[live], saved});
    m_message->SetLabel(wxEmptyString);
    // Rebuild makes the pair's differences show as rows and takes both devices out of the lists.
    Rebuild();
    return true;
}

void rkCompareWindow::OnItemChecked(wxTreeListEvent& event)
{
    const wxTreeListItem item = event.GetItem();
    // Only a full tick counts; a device row's mixed state unticks all of its rows.
    SetTicked(item, m_differences->GetCheckedState(item) == wxCHK_CHECKED);
}

void rkCompareWindow::SetTicked(wxTreeListItem item, bool ticked)
{
    // From here on, new rows default to unticked (see TickedByDefault).
    m_userTicked = true;
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].item == item || m_differences->GetItemParent(m_rows[r].item) == item)
        {
            SetTick(r, ticked);
            TickLoopPartners(m_rows[r], ticked);
        }
}

void rkCompareWindow::TickLoopPartners(const Row& row, bool ticked)
{
    if (row.difference.item != SettingDifference::SWITCH_PORT)
        return;
    const DeviceComparison& device = m_comparison.devices[row.device];
    // Only rows of the same device are ticked, and a partner's own partners are not followed.
    const std::vector<int32_t> partners = LoopPartners(
        m_live.devices[device.live], m_saved.devices[device.saved], row.difference.number);
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].device == row.device &&
            m_rows[r].difference.item == SettingDifference::SWITCH_PORT &&
            std::find(partners.begin(), partners.end(), m_rows[r].difference.number) !=
                partners.end())
            SetTick(r, ticked);
}

void rkCompareWindow::SetTick(size_t row, bool ticked)
{
    // The tick is stored first so that it outlives the next Rebuild; the device row's box is then
    // recomputed from its rows.
    m_ticks[m_rows[row].key] = ticked;
    m_differences->CheckItem(m_rows[row].item, ticked ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    m_differences->UpdateItemParentStateRecursively(m_rows[row].item);
}

rkCompareWindow::Chosen rkCompareWindow::TickedRows() const
{
    Chosen chosen;
    for (const Row& row : m_rows)
        if (m_differences->GetCheckedState(row.item) == wxCHK_CHECKED)
            chosen[row.device].push_back(row.difference);
    return chosen;
}

wxArrayString rkCompareWindow::ChangedSinceCompared(const Chosen& chosen) const
{
    wxArrayString changed;
    for (const auto& [d, items] : chosen)
    {
        const DeviceComparison& device = m_comparison.devices[d];
        rkBaseNode* node = LiveNode(device.live);
        if (!node)
            continue;  // left alone, and said so
        // A fresh read of the node is compared item by item with the snapshot taken at the
        // comparison.
        const SavedDevice now = LiveDevice(*node);
        for (const SettingDifference& item : items)
            if (!SameItem(now, m_live.devices[device.live], item))
                changed.Add(RowName(device.live, item));
    }
    return changed;
}

wxString rkCompareWindow::Summary(const Chosen& chosen) const
{
    size_t changes = 0;
    size_t moves = 0;
    for (const auto& [d, items] : chosen)
    {
        const DeviceComparison& device = m_comparison.devices[d];
        changes += items.size();
        // A device adds at most one move, and only when a ticked NETWORK row really moves its
        // address; the bool adds as 0 or 1.
        moves += std::any_of(items.begin(), items.end(),
                             [](const SettingDifference& item) {
                                 return item.item == SettingDifference::NETWORK;
                             }) &&
                 MovesAddress(m_live.devices[device.live], m_saved.devices[device.saved]);
    }
    return ChangesSummary(changes, chosen.size(), moves);
}

bool rkCompareWindow::Confirmed(const wxString& summary)
{
    // With wxNO_DEFAULT, pressing Enter answers No.
    wxMessageDialog question(this, summary + ".\n\nWrite them into the devices?", "Apply",
                             wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    return question.ShowModal() == wxID_YES;
}

void rkCompareWindow::ApplyTicked()
{
    const Chosen chosen = TickedRows();
    if (chosen.empty())
    {
        m_message->SetLabel("Nothing is ticked.");
        return;
    }
    // What the user ticked was what the list showed: a value changed since is not theirs.
    const wxArrayString changed = ChangedSinceCompared(chosen);
    if (!changed.empty())
    {
        // Rebuild first, so the list shows the current values the message asks the user to check.
        Rebuild();
        m_message->SetLabel("Nothing written: changed since the comparison: " + RowsText(changed) +
                            ". Check the list and apply again.");
        return;
    }
    const wxString summary = Summary(chosen);
    if (!Confirmed(summary))
        return;
    // Earlier results are forgotten before writing, so the Result column shows only this Apply.
    m_followUp.Forget();
    wxArrayString notWritten;
    wxArrayString waiting;
    for (const auto& [d, items] : chosen)
        ApplyDevice(d, items, notWritten, waiting);
    ShowResults();
    wxString message = "Applied " + summary + ".";
    if (!notWritten.empty() || !waiting.empty())
        message = "Of " + summary + ", " +
                  Plural(notWritten.size() + waiting.size(), "row", "rows") + " left alone.";
    if (!notWritten.empty())
        message += " Not written (lost, out of reach, still being read or not there): " +
                   RowsText(notWritten) + ".";
    if (!waiting.empty())
        message += " Waiting for an open dialog: " + RowsText(waiting) + ".";
    m_message->SetLabel(message);
    // It wraps at half the window's width so the buttons keep their room.
    m_message->Wrap(GetClientSize().GetWidth() / 2);
    Layout();
}

void rkCompareWindow::ApplyDevice(size_t d, const std::vector<SettingDifference>& items,
                                  wxArrayString& notWritten, wxArrayString& waiting)
{
    const DeviceComparison& device = m_comparison.devices[d];
    const std::vector<ItemApply> outcomes = m_followUp.Apply(
        LiveNode(device.live), m_liveIds[device.live], m_saved.devices[device.saved], items);
    // outcomes is read index by index against items.
    for (size_t i = 0; i < items.size(); ++i)
        if (outcomes[i] != ItemApply::WRITTEN)
            (outcomes[i] == ItemApply::WAITS_FOR_DIALOG ? waiting : notWritten)
                .Add(RowName(device.live, items[i]));
}

void rkCompareWindow::OnRackTick(wxCommandEvent& event)
{
    // Skip lets other handlers of the rack's tick run as well.
    event.Skip();
    // What Apply wrote is followed to its end, whether the window is shown or not.
    const bool resultsChanged =
        m_followUp.Following() && m_followUp.Tick(m_rack->Nodes(), rkRackPanel::HEARTBEAT_MS);
    if (!IsShown())
        return;
    // A device the rack let go of takes its rows and outlines with it.
    if (m_rack->Removals() != m_removalsSeen)
        Rebuild();
    else
        OutlineDifferences();  // parts come and go: a module pulled, ports made anew
    if (resultsChanged)
        ShowResults();
}

wxString rkCompareWindow::ResultText() const
{
    wxString text = GetTitle() + "\n";
    wxTreeListItem group;
    for (const Row& row : m_rows)
    {
        // Rows are stored in tree order with each device's rows together, so a change of parent
        // starts the next device's heading.
        if (m_differences->GetItemParent(row.item) != group)
        {
            group = m_differences->GetItemParent(row.item);
            text += "\n" + m_differences->GetItemText(group) + "\n";
        }
        const bool ticked = m_differences->GetCheckedState(row.item) == wxCHK_CHECKED;
        text += ticked ? "  [x] " : "  [ ] ";
        // Each row becomes, for example, "  [x] Name<tab>A<tab>B<tab>result", with columns
        // separated by tabs.
        for (int column = COLUMN_SETTING; column <= COLUMN_RESULT; ++column)
            text += (column == COLUMN_SETTING ? "" : "\t") +
                    m_differences->GetItemText(row.item, column);
        text += "\n";
    }
    return text;
}

void rkCompareWindow::SaveResult()
{
    // The name carries its ending before the dialog checks for a file to replace.
    wxFileDialog dialog(this, "Save the result", wxEmptyString, "apply-result.txt", TEXT_FILES,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    const std::optional<wxFileName> file = AskForFile(dialog);
    if (!file)
        return;
    const wxString path = file->GetFullPath();
    // An empty failure text means the file was written.
    const std::string failure = WriteFileAtomically(path.utf8_string(), ResultText().utf8_string());
    m_message->SetLabel(failure.empty() ? "Saved to " + path : wxString::FromUTF8(failure));
}

void rkCompareWindow::OnClose(wxCloseEvent& event)
{
    // When closing cannot be vetoed, as at shutdown, the frame is destroyed normally. Otherwise it
    // is only hidden, and the rack's outlines are cleared because they belong to the shown window.
    if (!event.CanVeto())
    {
        event.Skip();
        return;
    }
    m_rack->SetComparedItems({});
    Hide();
}
