#include "app/UniversesList.h"

#include "app/SignalListener.h"
#include "app/UniverseWatch.h"
#include "common/Colours.h"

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

// "Live, 2 sources", "Stale", "None"; nothing for a protocol the program does not hear.
wxString SignalText(const LiveSignal& signal, UniverseKey key)
{
    if (key.protocol != DmxProtocol::ArtNet && key.protocol != DmxProtocol::Sacn)
        return wxString();
    const auto now = SignalClock::now();
    switch (signal.State(key, now))
    {
    case SignalState::Live:
        break;
    case SignalState::Stale:
        return "Stale";
    case SignalState::None:
        return "None";
    }
    size_t live = 0;
    for (const SignalSource& source : signal.Find(key)->sources)
        live += LiveSignal::IsLive(source, now) ? 1 : 0;
    return live == 1 ? wxString("Live") : wxString::Format("Live, %zu sources", live);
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
    if (m_listener)
        AppendColumn("Signal", wxLIST_FORMAT_LEFT, 110);
    m_errorLook.SetBackgroundColour(ConflictColour());
    m_noteLook.SetBackgroundColour(NoteColour());
    Follow();
}

void rkUniversesList::Follow()
{
    const std::optional<UniverseKey> selected = SelectedKey();
    SetItemCount(long(m_watch.Map().rows.size()));
    const long row = selected ? RowOf(*selected) : -1;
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
    const std::vector<UniverseRow>& rows = m_watch.Map().rows;
    if (item < 0 || size_t(item) >= rows.size())
        return std::nullopt;
    return rows[size_t(item)].key;
}

long rkUniversesList::RowOf(const UniverseKey& key) const
{
    const std::vector<UniverseRow>& rows = m_watch.Map().rows;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].key == key)
            return long(i);
    return -1;
}

wxString rkUniversesList::OnGetItemText(long item, long column) const
{
    const std::vector<UniverseRow>& rows = m_watch.Map().rows;
    if (item < 0 || size_t(item) >= rows.size())
        return wxString();
    const UniverseRow& row = rows[size_t(item)];
    switch (column)
    {
    case COLUMN_PROTOCOL:
        return ProtocolName(row.key.protocol);
    case COLUMN_UNIVERSE:
        return UniverseListText(row.key);
    case COLUMN_INPUTS:
        return Ports(m_watch.Facts(), row.inputs);
    case COLUMN_OUTPUTS:
        return Ports(m_watch.Facts(), row.outputs);
    case COLUMN_SIGNAL:
        return m_listener ? SignalText(m_listener->Signal(), row.key) : wxString();
    default:
        return RowStatus(row);
    }
}

wxItemAttr* rkUniversesList::OnGetItemAttr(long item) const
{
    const std::vector<UniverseRow>& rows = m_watch.Map().rows;
    if (item < 0 || size_t(item) >= rows.size())
        return nullptr;
    const UniverseRow& row = rows[size_t(item)];
    return row.error ? &m_errorLook : row.note ? &m_noteLook : nullptr;
}
