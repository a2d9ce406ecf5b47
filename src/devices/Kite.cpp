#include "devices/Kite.h"

#include "devices/ModelLayout.h"
#include "settings/ModelFacts.h"

namespace
{
// The address texts keep clear of the first port's texts.
const rkModelLayout LAYOUT{ModelName::KITE, 3, {605, 10}, {0, {0, 0}},
                           {2, {320, 75}, NARROW_ADDRESS_ROOM}};
} // namespace

rkKite::rkKite(rkCanvasControl* parent) : rkBadgeNode(parent, 4, LAYOUT)
{
    PlaceDmxPorts(*this, {420, 75}, {45, 0});
}
