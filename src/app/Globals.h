#pragma once
// Process-wide state, touched only on the GUI thread. Device and port code includes
// this instead of the main window's header.

#include "common/IPv4.h"

#include <wx/arrstr.h>
#include <wx/gdicmn.h>

#include <cstdio>

class rkMainFrame;
class ntTarnetSocket;
class ntArtNetSocket;
class rkUpdateSocket;
class AddressList;

extern rkMainFrame* g_mainFrame;
extern ntTarnetSocket* g_tarnetSocket;
extern ntArtNetSocket* g_artNetSocket;
extern rkUpdateSocket* g_updateSocket;
extern float g_uiScale;
// Logical units times the UI scale, truncated, as every size of a window or dialog is.
inline int Scaled(int units)
{
    return static_cast<int>(units * g_uiScale);
}
inline wxPoint ScaledPoint(int x, int y)
{
    return wxPoint(Scaled(x), Scaled(y));
}
inline wxSize ScaledSize(int width, int height)
{
    return wxSize(Scaled(width), Scaled(height));
}
extern bool g_autoSend;
extern bool g_autoPoll;

// The host's interfaces, rebuilt once a second; entry i of each belongs to one interface.
extern wxArrayString g_broadcastTexts;
extern IPv4List g_broadcastAddresses;
extern IPv4List g_netmasks;
extern IPv4List g_localAddresses;

// Addresses the user added for devices no broadcast reaches; kept by the main window.
extern AddressList g_addedAddresses;

// Where the diagnostic lines of the sends go: standard output. The command line's compare
// and apply send them to standard error, so that their standard output is their report.
extern std::FILE* g_diagnostics;
