#pragma once
// One socket on sACN's UDP 5568 that only listens: it joins the multicast groups it is
// given and never sends. The kernel allows a few group memberships per socket (20 by
// default), so the listener opens as many of these as its universes need.
//
// Each receives only the groups it joined itself (IP_MULTICAST_ALL off): several of them
// share the port, and without that every one would get every other one's universes.

#include "net/BaseSocket.h"

#include <string>

class ntSacnSocket : public ntBaseSocket
{
public:
    ntSacnSocket(wxEvtHandler* owner, int eventId);

    bool OpenPort();
    // The group of an sACN universe: 239.255.high.low.
    static uint32_t GroupOf(int universe);
    // An empty text when the membership was taken, else the system's reason.
    std::string Join(uint32_t group, uint32_t interfaceAddress);
    void Leave(uint32_t group, uint32_t interfaceAddress);
    size_t Memberships() const { return m_memberships; }

private:
    size_t m_memberships = 0;
};
