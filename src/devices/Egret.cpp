/*
 * Builds the eight-port rack node: the layout is applied, then the DMX ports are placed leftward
 * from x 685 in 50-pixel steps.
 */
#include "devices/Egret.h"

#include "devices/ModelLayout.h"
#include "settings/ModelFacts.h"

namespace
{
const rkModelLayout LAYOUT{ModelName::EGRET, 2, {520, 15}, {0, {0, 0}}, {2, {100, 75}}};
} // namespace

rkEgret::rkEgret(rkCanvasControl* parent) : rkBaseNode19Inch(parent, 8, 0)
{
    ApplyModelLayout(*this, LAYOUT);
    PlaceDmxPorts(*this, {685, 75}, {-50, 0});
}
