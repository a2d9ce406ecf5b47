/*
 * Builds the two-port desktop node. The constructor places its parts from a shared model layout
 * and fixed offsets, then recolours the Ethernet port and summary. Each drawing call paints the
 * same grey housing, made anew per call.
 */
#include "devices/Tern.h"

#include "common/Colours.h"
#include "devices/CanvasUIControl.h"
#include "devices/DesktopPicture.h"
#include "devices/ModelLayout.h"
#include "settings/ModelFacts.h"
#include "ports/EthernetPort.h"

namespace
{
const rkModelLayout LAYOUT{ModelName::TERN, 0, {345, 5}, {1, {395, 0}}, {0, {0, 0}}};

rkDesktopHousing Housing()
{
    return SmallUnitHousing(wxPen(LightGreyColour(), 1), wxBrush(wxColour(200, 200, 200)));
}
} // namespace

rkTern::rkTern(rkCanvasControl* parent) : rkBaseNode(parent, 2, 0)
{
    ApplyModelLayout(*this, LAYOUT);
    PlaceDmxPorts(*this, {335, 75}, {60, 0});
    m_ethernetPort->m_roundHousing = false;
    m_ethernetPort->m_textOffset = wxPoint(105, 20);
    // Black port and address text, to stand out on the light grey housing drawn by DrawFront and
    // DrawBack.
    m_ethernetPort->m_colour = *wxBLACK;
    m_ethernetPort->m_addressColour = *wxBLACK;
    m_summary->m_colour = *wxBLACK;
}

wxSize rkTern::DrawFront(wxGraphicsContext* gc)
{
    DrawSmallUnitFront(*this, gc, Housing());
    // Both sides return the node's stored size; drawing does not change it.
    return m_size;
}

wxSize rkTern::DrawBack(wxGraphicsContext* gc)
{
    DrawDesktopBack(gc, Housing(), m_font);
    return m_size;
}

int rkTern::DrawFrontLabel(wxGraphicsContext* gc)
{
    DrawTwoLineLabel(gc, *wxBLACK, {380, 5}, "Tern");
    return 0;
}
