#include "devices/Heron.h"

#include "common/Colours.h"
#include "devices/ModelLayout.h"
#include "settings/ModelFacts.h"
#include "ports/EthernetPort.h"

#include <wx/graphics.h>

namespace
{
// The address texts on the front keep clear of the label and the first port's texts.
const rkModelLayout LAYOUT{ModelName::HERON, 2, {520, 15}, {3, {130, 0}, NARROW_ADDRESS_ROOM},
                           {2, {300, 75}}};
} // namespace

rkHeron::rkHeron(rkCanvasControl* parent) : rkBaseNode19Inch(parent, 6, 0)
{
    ApplyModelLayout(*this, LAYOUT);
    PlaceDmxPorts(*this, {265, 0}, {40, 0});
    m_ethernetPort2->m_roundHousing = false;
}

int rkHeron::DrawFrontLabel(wxGraphicsContext* gc)
{
    gc->SetFont(CanvasFont(20), *wxWHITE);
    gc->DrawText("LinkRay", 0, -25);
    gc->DrawText("HERON", 0, 0);
    return 0;
}
