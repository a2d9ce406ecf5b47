/*
 * Builds the three-port desktop node and draws both sides of its wide black housing. The front
 * label is drawn on the housing at a fixed offset.
 */
#include "devices/Robin.h"

#include "common/Colours.h"
#include "devices/DesktopPicture.h"
#include "devices/ModelLayout.h"
#include "settings/ModelFacts.h"

#include <wx/graphics.h>

namespace
{
// The address texts keep clear of the third port's texts.
const rkModelLayout LAYOUT{ModelName::ROBIN, 2, {370, 15}, {0, {0, 0}},
                           {2, {450, 75}, NARROW_ADDRESS_ROOM}};

rkDesktopHousing Housing()
{
    return {wxRect2DDouble(210, 0, 350, 70), wxPen(BlackColour(), 2), *wxBLACK_BRUSH, 175};
}
} // namespace

rkRobin::rkRobin(rkCanvasControl* parent) : rkBaseNode(parent, 3, 0)
{
    ApplyModelLayout(*this, LAYOUT);
    // The DMX ports sit at x 290, 340 and 390.
    PlaceDmxPorts(*this, {290, 75}, {50, 0});
}

wxSize rkRobin::DrawFront(wxGraphicsContext* gc)
{
    DrawDesktopFront(gc, Housing(), m_font);
    // PushState and PopState keep the label's translation to {215,45} from shifting anything drawn
    // later on the same context.
    gc->PushState();
    gc->Translate(215, 45);
    DrawFrontLabel(gc);
    gc->PopState();
    return m_size;
}

wxSize rkRobin::DrawBack(wxGraphicsContext* gc)
{
    DrawDesktopBack(gc, Housing(), m_font);
    return m_size;
}
