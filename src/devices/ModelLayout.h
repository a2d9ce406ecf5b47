#pragma once
// What the model classes set on a freshly built node: product name, summary style and
// place, the two Ethernet port controls and the rows of ports, kept as data so each
// model's constructor reads like its catalogue entry.

#include "ports/EthernetPort.h"

#include <wx/gdicmn.h>

class rkBaseNode;

struct rkEthernetPlacement
{
    int socketCount;  // 0 hidden, -1 the small "i" button, n sockets
    wxPoint position;
    int addressRoom = rkEthernetPort::DEFAULT_ADDRESS_ROOM;
};

// Address texts centred 60 from the nearest text of a neighbour keep 2 pixels clear of it.
constexpr int NARROW_ADDRESS_ROOM = 116;

struct rkModelLayout
{
    const char* productName;
    int uiStyle;
    wxPoint summary;
    rkEthernetPlacement ethernet1;
    rkEthernetPlacement ethernet2;
};

void ApplyModelLayout(rkBaseNode& node, const rkModelLayout& layout);

// DMX port i at first + i * step.
void PlaceDmxPorts(rkBaseNode& node, wxPoint first, wxPoint step);
// Switch port i at first + i * step.
void PlaceSwitchPorts(rkBaseNode& node, wxPoint first, wxPoint step);
