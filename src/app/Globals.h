#pragma once
// Process-wide state, touched only on the GUI thread. Device and port code includes
// this instead of the main window's header.

#include "common/IPv4.h"

#include <wx/arrstr.h>

class rkMainFrame;
class ntTarnetSocket;
class ntArtNetSocket;
class rkUpdateSocket;

extern rkMainFrame* g_mainFrame;
extern ntTarnetSocket* g_tarnetSocket;
extern ntArtNetSocket* g_artNetSocket;
extern rkUpdateSocket* g_updateSocket;
extern float g_uiScale;
extern bool g_autoSend;
extern bool g_autoPoll;

// The host's interfaces, rebuilt once a second; entry i of each belongs to one interface.
extern wxArrayString g_broadcastTexts;
extern IPv4List g_broadcastAddresses;
extern IPv4List g_netmasks;
extern IPv4List g_localAddresses;
