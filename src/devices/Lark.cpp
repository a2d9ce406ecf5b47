/*
 * Builds the ten-port rack node with its DMX ports stepping left from x 685, then marks the ports
 * from FIRST_INPUT_ONLY onward as input-only.
 */
#include "devices/Lark.h"

#include "devices/ModelLayout.h"
#include "settings/ModelFacts.h"
#include "ports/DMXPort.h"

namespace
{
const rkModelLayout LAYOUT{ModelName::LARK, 1, {400, 15}, {0, {0, 0}}, {1, {100, 75}}};
constexpr int FIRST_INPUT_ONLY = 8;
} // namespace

rkLark::rkLark(rkCanvasControl* parent) : rkBaseNode19Inch(parent, 10, 0)
{
    ApplyModelLayout(*this, LAYOUT);
    PlaceDmxPorts(*this, {685, 75}, {-50, 0});
    // The loop runs up to the node's own DMX port count, so every port from index 8 up to that
    // count gets the flag.
    for (int i = FIRST_INPUT_ONLY; i < m_dmxPortCount; ++i)
        m_dmxPorts[i]->m_inputOnly = true;
}
