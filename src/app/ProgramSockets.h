#pragma once
// The program's three sockets (Tarnet, Art-Net, update protocol), made and ended together
// in the globals every device sends through. Their datagrams go to the owner with the
// three ids below.

class wxEvtHandler;

constexpr int ID_TARNET_SOCKET = 6001;
constexpr int ID_ARTNET_SOCKET = 6002;
constexpr int ID_UPDATE_SOCKET = 6003;

// All three are made and tried before any result is looked at; false when one of the
// ports could not be had.
bool OpenProgramSockets(wxEvtHandler* owner);
void MuteProgramSockets();
// Nothing may reach a socket that is gone: the globals are emptied.
void DeleteProgramSockets();
// The host's interface tables and the added addresses, which they broadcast and poll by.
void HandTablesToSockets();
