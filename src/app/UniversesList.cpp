/*
 * A virtual list of universes. Follow copies the map's rows and, when there is a listener, adds
 * portless rows for universes heard or added. wx then asks OnGetItemText and OnGetItemAttr for
 * each visible cell. Because rows are copied, nothing new shows until Follow runs again. Follow
 * also restores the selection by key, since rows can move, and only ever widens the port columns.
 */
#include "app/UniversesList.h"

#include "app/SignalListener.h"
#include "app/UniverseWatch.h"
#include "common/Colours.h"
#include "signal/SignalConflicts.h"

#include <algorithm>

namespace
{
constexpr int PORTS_WIDTH = 250;
constexpr int TEXT_MARGIN = 16;

wxString Ports(const RackFacts& facts, const std::vector<PortRef>& ports)
{
    std::string text;
    for (const PortRef& port : ports)
        text += (text.empty() ? "" : "; ") + PortText(facts, port);
    return wxString::FromUTF8(text);
}

bool Refused(const rkSignalListener& listener, UniverseKey key)
{
    const std::vector<RefusedUniverse>& refused = listener.Refused();
    // Refusals apply only to sACN, so an Art-Net universe with the same number is never shown as
    // not watched.
    return key.protocol == DmxProtocol::Sacn &&
           std::any_of(refused.begin(), refused.end(),
                       [&](const RefusedUniverse& each) { return each.universe == key.universe; });
}

// "Live, 2 sources", "Stale", "None", "Not watched" (its join was refused); nothing for a
// protocol the program does not hear.
wxString SignalText(const rkSignalListener& listener, UniverseKey key)
{
    if (key.protocol != DmxProtocol::ArtNet && key.protocol != DmxProtocol::Sacn)
        return wxString();
    const LiveSignal& signal = listener.Signal();
    const auto now = SignalClock::now();
    switch (signal.State(key, now))
    {
    case SignalState::Live:
        break;
    case SignalState::Stale:
        return "Stale";
    case SignalState::None:
        return Refused(listener, key) ? "Not watched" : "None";
    }
    size_t live = 0;
    for (const SignalSource& source : signal.Find(key)->sources)
        live += LiveSignal::IsLive(source, now) ? 1 : 0;
    return live == 1 ? wxString("Live") : wxString::Format("Live, %zu sources", live);
}

// The map's rows, and a row without ports for each universe heard or added that the
// rack does not use, in the map's order (protocol, then universe).
std::vector<UniverseRow> RowsWithTheWire(const std::vector<UniverseRow>& mapRows,
                                         const rkSignalListener& listener)
{
    std::vector<UniverseKey> keys;
    for (const auto& [key, universe] : listener.Signal().Universes())
        keys.push_back(key);
    // User-added universes are always sACN.
    for (int universe : listener.AddedUniverses())
        keys.push_back({DmxProtocol::Sacn, universe});
    std::vector<UniverseRow> rows = mapRows;
    for (const UniverseKey& key : keys)
        if (std::none_of(rows.begin(), rows.end(), [&](const UniverseRow& row) { return row.key == key; }))
            rows.push_back({key, {}, {}});
    // Sorting by key places the added rows among the map's rows, by protocol and then universe.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const UniverseRow& a, const UniverseRow& b) { return a.key < b.key; });
    return rows;
}

bool OnTheWireOnly(const UniverseRow& row)
{
    return row.inputs.empty() && row.outputs.empty();
}
} // namespace

rkUniversesList::rkUniversesList(wxWindow* parent, const rkUniverseWatch& watch,
                                 const rkSignalListener* listener)
    : wxListView(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL),
      m_watch(watch), m_listener(listener)
{
    AppendColumn("Protocol", wxLIST_FORMAT_LEFT, 75);
    AppendColumn("Universe", wxLIST_FORMAT_LEFT, 95);
    AppendColumn("Inputs", wxLIST_FORMAT_LEFT, PORTS_WIDTH);
    AppendColumn("Outputs", wxLIST_FORMAT_LEFT, PORTS_WIDTH);
    AppendColumn("Status", wxLIST_FORMAT_LEFT, 80);
    // Without a listener there is no Signal column; OnGetItemText answers empty for that column
    // anyway.
    if (m_listener)
        AppendColumn("Signal", wxLIST_FORMAT_LEFT, 110);
    // The two looks are built once; OnGetItemAttr hands out pointers to these members.
    m_errorLook.SetBackgroundColour(ConflictColour());
    m_noteLook.SetBackgroundColour(NoteColour());
    Follow();
}

void rkUniversesList::Follow()
{
    // The selection is read by key before m_rows is replaced, because the row index may change.
    const std::optional<UniverseKey> selected = SelectedKey();
    m_rows = m_listener ? RowsWithTheWire(m_watch.Map().rows, *m_listener) : m_watch.Map().rows;
    SetItemCount(long(m_rows.size()));
    const long row = selected ? RowOf(*selected) : -1;
    // Any other selected item is cleared, so a key that moved or vanished leaves no stale
    // selection.
    for (long item = GetFirstSelected(); item != -1; item = GetNextSelected(item))
        if (item != row)
            Select(item, false);
    if (row != -1)
        Select(row, true);
    WidenPortColumns();
    Refresh();
}

void rkUniversesList::WidenPortColumns()
{
    for (const long column : {COLUMN_INPUTS, COLUMN_OUTPUTS})
    {
        // Measured is only the longest text: a thousand rows are followed every heartbeat.
        wxString longest;
        for (long item = 0; item < GetItemCount(); ++item)
        {
            // Texts come through OnGetItemText, the same path the list uses to draw them.
            const wxString text = OnGetItemText(item, column);
            if (text.length() > longest.length())
                longest = text;
        }
        // Only wider, so that a column the user widened stays so.
        const int width = GetTextExtent(longest).x + TEXT_MARGIN;
        if (width > GetColumnWidth(column))
            SetColumnWidth(column, width);
    }
}

std::optional<UniverseKey> rkUniversesList::SelectedKey() const
{
    const long item = GetFirstSelected();
    // Guards against a selection left over from a longer row list.
    if (item < 0 || size_t(item) >= m_rows.size())
        return std::nullopt;
    return m_rows[size_t(item)].key;
}

long rkUniversesList::RowOf(const UniverseKey& key) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].key == key)
            return long(i);
    return -1;
}

wxString rkUniversesList::OnGetItemText(long item, long column) const
{
    if (item < 0 || size_t(item) >= m_rows.size())
        return wxString();
    const UniverseRow& row = m_rows[size_t(item)];
    switch (column)
    {
    case COLUMN_PROTOCOL:
        return ProtocolName(row.key.protocol);
    case COLUMN_UNIVERSE:
        // Art-Net above net 0 is no port's: named by its net.
        return row.key.protocol == DmxProtocol::ArtNet && row.key.universe >= 0x100
                   ? wxString::FromUTF8(WireUniverseText(row.key))
                   : wxString::FromUTF8(UniverseListText(row.key));
    case COLUMN_INPUTS:
        return Ports(m_watch.Facts(), row.inputs);
    case COLUMN_OUTPUTS:
        return Ports(m_watch.Facts(), row.outputs);
    case COLUMN_SIGNAL:
        return m_listener ? SignalText(*m_listener, row.key) : wxString();
    // Handles the Status column. Rows heard only on the network have no ports, so they get a fixed
    // text instead of the map's status.
    default:
        return OnTheWireOnly(row) ? "Not in the rack" : RowStatus(row);
    }
}

wxItemAttr* rkUniversesList::OnGetItemAttr(long item) const
{
    if (item < 0 || size_t(item) >= m_rows.size())
        return nullptr;
    const UniverseRow& row = m_rows[size_t(item)];
    // An error outranks a note. The looks are members, so the returned pointers stay valid after
    // the call.
    return row.error ? &m_errorLook : row.note ? &m_noteLook : nullptr;
}
