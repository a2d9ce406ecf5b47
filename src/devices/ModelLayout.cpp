/*
 * Copies a model's layout data onto a freshly built node and places its rows of ports.
 * ApplyModelLayout sets the product name, the UI style, the summary position and both Ethernet
 * port controls. PlaceDmxPorts and PlaceSwitchPorts place each port at first plus its index times
 * step.
 */
#include "devices/ModelLayout.h"

#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "ports/DMXPort.h"
#include "ports/EthernetPort.h"
#include "ports/SwitchPort.h"

#include <vector>

namespace
{
void PlaceEthernet(rkEthernetPort* port, const rkEthernetPlacement& placement)
{
    port->m_socketCount = placement.socketCount;
    port->SetPosition(placement.position);
    port->m_addressRoom = placement.addressRoom;
}

template <typename Port>
void PlaceRow(const std::vector<Port*>& ports, wxPoint first, wxPoint step)
{
    // Ports are placed in vector order. With first {685,75} and step {-50,0}, index 2 lands at
    // {585,75}.
    wxPoint at = first;
    for (Port* port : ports)
    {
        port->SetPosition(at);
        at += step;
    }
}
} // namespace

void ApplyModelLayout(rkBaseNode& node, const rkModelLayout& layout)
{
    node.m_productName = layout.productName;
    node.m_uiStyle = layout.uiStyle;
    node.m_summary->SetPosition(layout.summary);
    // Both Ethernet controls are set on every call, including one whose socketCount of 0 hides it.
    PlaceEthernet(node.m_ethernetPort, layout.ethernet1);
    PlaceEthernet(node.m_ethernetPort2, layout.ethernet2);
}

void PlaceDmxPorts(rkBaseNode& node, wxPoint first, wxPoint step)
{
    PlaceRow(node.m_dmxPorts, first, step);
}

void PlaceSwitchPorts(rkBaseNode& node, wxPoint first, wxPoint step)
{
    PlaceRow(node.m_switchPorts, first, step);
}
