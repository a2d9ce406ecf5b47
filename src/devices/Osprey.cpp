/*
 * Builds the eight-port badge node, with its DMX ports running rightward from {150,0} in 45-pixel
 * steps.
 */
#include "devices/Osprey.h"

#include "devices/ModelLayout.h"
#include "settings/ModelFacts.h"

namespace
{
const rkModelLayout LAYOUT{ModelName::OSPREY, 3, {605, 10}, {0, {0, 0}}, {2, {320, 75}}};
} // namespace

rkOsprey::rkOsprey(rkCanvasControl* parent) : rkBadgeNode(parent, 8, LAYOUT)
{
    PlaceDmxPorts(*this, {150, 0}, {45, 0});
}
