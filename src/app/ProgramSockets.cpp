/*
 * Creates the program's three sockets in their globals, then mutes, deletes and updates all of
 * them together. AllSockets gathers the three globals in one array so that every loop treats them
 * alike. OpenProgramSockets must run before MuteProgramSockets, which uses each pointer without a
 * null check. HandTablesToSockets skips any socket that is still null or was deleted.
 */
#include "app/ProgramSockets.h"

#include "app/Globals.h"
#include "common/AddressList.h"
#include "net/ArtNetSocket.h"
#include "net/TarnetSocket.h"
#include "net/UpdateSocket.h"

#include <array>

namespace
{
std::array<ntBaseSocket*, 3> AllSockets()
{
    return {g_tarnetSocket, g_artNetSocket, g_updateSocket};
}
} // namespace

bool OpenProgramSockets(wxEvtHandler* owner)
{
    g_tarnetSocket = new ntTarnetSocket(owner, ID_TARNET_SOCKET);
    // Each socket is constructed before the next one is, so a port that fails to open still leaves
    // its socket object in the global.
    const bool tarnetOpen = g_tarnetSocket->OpenPort();
    g_artNetSocket = new ntArtNetSocket(owner, ID_ARTNET_SOCKET);
    const bool artNetOpen = g_artNetSocket->OpenPort();
    g_updateSocket = new rkUpdateSocket(owner, ID_UPDATE_SOCKET);
    const bool updateOpen = g_updateSocket->OpenPort();
    return tarnetOpen && artNetOpen && updateOpen;
}

void MuteProgramSockets()
{
    for (ntBaseSocket* socket : AllSockets())
        socket->m_muted = true;
}

void DeleteProgramSockets()
{
    for (ntBaseSocket* socket : AllSockets())
        delete socket;
    // Deleting a null pointer does nothing. Resetting the globals afterwards lets the null checks
    // in HandTablesToSockets and in the rack's timer skip the deleted sockets.
    g_tarnetSocket = nullptr;
    g_artNetSocket = nullptr;
    g_updateSocket = nullptr;
}

void HandTablesToSockets()
{
    // The added addresses are read once, and that same list is copied into every socket.
    const IPv4List added = g_addedAddresses.Addresses();
    for (ntBaseSocket* socket : AllSockets())
        if (socket)
        {
            socket->m_broadcastTexts = g_broadcastTexts;
            socket->m_localAddresses = g_localAddresses;
            socket->m_addedAddresses = added;
        }
}
