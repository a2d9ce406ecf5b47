#include "devices/Finch.h"

#include "common/Colours.h"
#include "devices/CanvasUIControl.h"
#include "devices/DesktopPicture.h"
#include "devices/ModelLayout.h"
#include "settings/ModelFacts.h"
#include "ports/EthernetPort.h"

namespace
{
const rkModelLayout LAYOUT{ModelName::FINCH, 0, {405, 25}, {0, {0, 0}}, {1, {395, 75}}};

rkDesktopHousing Housing()
{
    rkDesktopHousing housing = SmallUnitHousing(wxPen(BlackColour(), 2), *wxBLACK_BRUSH);
    // A black window on the black housing would not show.
    housing.windowPen = wxPen(LightGreyColour(), 2);
    return housing;
}
} // namespace

rkFinch::rkFinch(rkCanvasControl* parent) : rkBaseNode(parent, 1, 0)
{
    ApplyModelLayout(*this, LAYOUT);
    PlaceDmxPorts(*this, {335, 75}, {0, 0});
    m_portBase = 1;
    m_ethernetPort2->m_textOffset = wxPoint(105, 20);
    m_ethernetPort2->m_addressColour = *wxBLACK;
    m_summary->m_colour = DarkGreyColour();
}

wxSize rkFinch::DrawFront(wxGraphicsContext* gc)
{
    DrawSmallUnitFront(*this, gc, Housing());
    return m_size;
}

wxSize rkFinch::DrawBack(wxGraphicsContext* gc)
{
    DrawDesktopBack(gc, Housing(), m_font);
    return m_size;
}

int rkFinch::DrawFrontLabel(wxGraphicsContext* gc)
{
    // Clear of the status window below it, which would cross "Finch" a line lower.
    DrawTwoLineLabel(gc, *wxWHITE, {330, 5}, "Finch");
    return 0;
}
