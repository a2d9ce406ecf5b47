#pragma once
// The sources of one universe as heard on the network, in a native report list: name,
// address, sACN CID and priority, packets per second, sequence errors, last seen, and
// whether its levels reach the outputs (live) or not any more.

#include "signal/LiveSignal.h"

#include <wx/listctrl.h>

class rkSignalSourcesList : public wxListView
{
public:
    explicit rkSignalSourcesList(wxWindow* parent);

    // Null: no universe chosen, or nothing heard on it.
    void ShowSourcesOf(const WatchedUniverse* universe, SignalClock::time_point now);
};

// "3 s ago", "just now": how long since the source was last heard.
wxString LastSeenText(SignalClock::duration since);
// The CID as sACN writes it: 8-4-4-4-12 hexadecimal digits.
wxString CidText(const std::array<uint8_t, 16>& cid);
