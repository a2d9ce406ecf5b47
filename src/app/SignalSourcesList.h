#pragma once
// The sources of one universe as heard on the network, in a native report list: name,
// address, sACN CID and priority, packets per second, sequence errors, last seen, and
// how many channels each wins in the merge (the one the outputs take).

#include "signal/LiveSignal.h"

#include <wx/listctrl.h>

class rkSignalSourcesList : public wxListView
{
public:
    explicit rkSignalSourcesList(wxWindow* parent);

    // Null: no universe chosen, or nothing heard on it. merged is the universe's merge.
    void ShowSourcesOf(const WatchedUniverse* universe, const MergedLevels& merged,
                       SignalClock::time_point now);
};

// "3 s ago", "just now": how long since the source was last heard.
wxString LastSeenText(SignalClock::duration since);
// The CID as sACN writes it: 8-4-4-4-12 hexadecimal digits.
wxString CidText(const std::array<uint8_t, 16>& cid);
