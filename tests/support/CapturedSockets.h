#pragma once
// Puts capturing sockets in place of the three globals for one test and restores the
// previous ones afterwards, so node code can be driven without a network.

#include "app/Globals.h"
#include "net/ArtNetSocket.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"
#include "support/CapturingSocket.h"

class CapturedSockets
{
public:
    CapturedSockets()
        : m_savedTarnet(g_tarnetSocket), m_savedArtNet(g_artNetSocket), m_savedUpdate(g_updateSocket)
    {
        g_tarnetSocket = &tarnet;
        g_artNetSocket = &artNet;
        g_updateSocket = &update;
    }
    ~CapturedSockets()
    {
        g_tarnetSocket = m_savedTarnet;
        g_artNetSocket = m_savedArtNet;
        g_updateSocket = m_savedUpdate;
    }
    CapturedSockets(const CapturedSockets&) = delete;
    CapturedSockets& operator=(const CapturedSockets&) = delete;

    void Clear()
    {
        tarnet.sent.clear();
        artNet.sent.clear();
        update.sent.clear();
    }

    Capturing<ntTarnetSocket> tarnet;
    Capturing<ntArtNetSocket> artNet;
    Capturing<rkUpdateSocket> update;

private:
    ntTarnetSocket* m_savedTarnet;
    ntArtNetSocket* m_savedArtNet;
    rkUpdateSocket* m_savedUpdate;
};
