/*
 * Fills a report list with one row per source of a watched universe. Existing rows are reused, and
 * rows are added or deleted only at the end as the source count changes. CID and priority stay
 * empty for anything but sACN. The last column counts the channels each source wins. A row's index
 * is the source's position, which is also the value the merge's winner entries hold.
 */
#include "app/SignalSourcesList.h"

#include "common/IPv4.h"

#include <algorithm>

namespace
{
// These values must follow the order of the AppendColumn calls in the constructor.
enum Column
{
    COLUMN_NAME,
    COLUMN_ADDRESS,
    COLUMN_CID,
    COLUMN_PRIORITY,
    COLUMN_RATE,
    COLUMN_ERRORS,
    COLUMN_SEEN,
    COLUMN_WON,
};

// "all 512", "3 of 512", "none".
wxString ChannelsWon(const MergedLevels& merged, size_t source)
{
    // winner holds, for each channel, the winning source's index or NO_SOURCE. For example, with
    // 512 channels, 300 won by this source and 12 without a source, the text is "300 of 500".
    const long won = std::count(merged.winner.begin(), merged.winner.end(), int(source));
    const long sourced = merged.winner.size() - std::count(merged.winner.begin(), merged.winner.end(),
                                                          int(MergedLevels::NO_SOURCE));
    if (won == 0)
        return "none";
    return won == sourced ? wxString::Format("all %ld", won) : wxString::Format("%ld of %ld", won, sourced);
}

void ShowSource(wxListView& list, long row, const SignalSource& source, bool sacn,
                SignalClock::time_point now)
{
    const bool live = LiveSignal::IsLive(source, now);
    list.SetItem(row, COLUMN_NAME, wxString::FromUTF8(source.name));
    list.SetItem(row, COLUMN_ADDRESS, FormatIPv4(source.address));
    list.SetItem(row, COLUMN_CID, sacn ? CidText(source.cid) : wxString());
    list.SetItem(row, COLUMN_PRIORITY, sacn ? wxString::Format("%u", source.priority) : wxString());
    // A source that is no longer live shows 0 rather than its last measured rate.
    list.SetItem(row, COLUMN_RATE, live ? wxString::Format("%.0f", source.packetsPerSecond) : "0");
    list.SetItem(row, COLUMN_ERRORS, wxString::Format("%u", source.sequenceErrors));
    // A source marked as terminated shows "stopped" instead of an age.
    list.SetItem(row, COLUMN_SEEN, source.terminated ? wxString("stopped")
                                                      : LastSeenText(now - source.lastSeen));
}
} // namespace

rkSignalSourcesList::rkSignalSourcesList(wxWindow* parent)
    : wxListView(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL)
{
    AppendColumn("Source", wxLIST_FORMAT_LEFT, 150);
    AppendColumn("Address", wxLIST_FORMAT_LEFT, 100);
    AppendColumn("CID", wxLIST_FORMAT_LEFT, 300);  // all 36 characters
    AppendColumn("Priority", wxLIST_FORMAT_RIGHT, 60);
    AppendColumn("Packets/s", wxLIST_FORMAT_RIGHT, 75);
    AppendColumn("Sequence errors", wxLIST_FORMAT_RIGHT, 110);
    AppendColumn("Last seen", wxLIST_FORMAT_LEFT, 90);
    AppendColumn("Channels won", wxLIST_FORMAT_RIGHT, 100);
}

void rkSignalSourcesList::ShowSourcesOf(const WatchedUniverse* universe, const MergedLevels& merged,
                                        SignalClock::time_point now)
{
    const size_t count = universe ? universe->sources.size() : 0;
    // Trimming and padding at the end keeps the existing rows in place instead of rebuilding the
    // list.
    while (size_t(GetItemCount()) > count)
        DeleteItem(GetItemCount() - 1);
    while (size_t(GetItemCount()) < count)
        InsertItem(GetItemCount(), wxString());
    for (size_t i = 0; i < count; ++i)
    {
        ShowSource(*this, long(i), universe->sources[i], universe->key.protocol == DmxProtocol::Sacn, now);
        SetItem(long(i), COLUMN_WON, ChannelsWon(merged, i));
    }
}

wxString LastSeenText(SignalClock::duration since)
{
    // The time is truncated to whole seconds: 1.9 s shows as "1 s ago", and anything under 1 s as
    // "just now".
    const long seconds = long(std::chrono::duration_cast<std::chrono::seconds>(since).count());
    return seconds < 1 ? wxString("just now") : wxString::Format("%ld s ago", seconds);
}

wxString CidText(const std::array<uint8_t, 16>& cid)
{
    wxString text;
    for (size_t i = 0; i < cid.size(); ++i)
    {
        // Dashes before bytes 4, 6, 8 and 10 split the 32 hex digits into groups of 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += "-";
        text += wxString::Format("%02x", cid[i]);
    }
    return text;
}
