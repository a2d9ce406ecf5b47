/*
 * Builds a full Plover first, then restyles it: a new product name, UI style 0, and a moved,
 * darker summary.
 */
#include "devices/Petrel.h"

#include "common/Colours.h"
#include "devices/CanvasUIControl.h"
#include "ports/SwitchPort.h"
#include "settings/ModelFacts.h"

rkPetrel::rkPetrel(rkCanvasControl* parent) : rkPlover(parent)
{
    m_productName = ModelName::PETREL;
    m_uiStyle = 0;
    m_summary->SetPosition(wxPoint(700, 25));
    m_summary->m_colour = DarkGreyColour();
    // This clears the combo cages that the Plover constructor set on ports 6 and 7, along with
    // every port's VLAN and speed setting.
    for (rkSwitchPort* port : m_switchPorts)
    {
        port->m_hasComboCage = false;
        port->m_hasVlan = false;
        port->m_hasSpeedSetting = false;
    }
}
