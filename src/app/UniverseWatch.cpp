/*
 * Holds the latest rack snapshot and the universe map built from it, and replaces both wholesale
 * on every rebuild, reporting how much changed. The map's port references are turned back into
 * port controls through the snapshot's [device][port] table, so both must come from the same
 * rebuild.
 */
#include "app/UniverseWatch.h"

#include "common/Colours.h"
#include "ports/DMXPort.h"
#include "ports/PortMarks.h"

#include <wx/graphics.h>

#include <algorithm>

namespace
{
template <typename Mark>
void DrawAt(wxGraphicsContext* gc, const rkDMXPort* port, Mark mark)
{
    const wxPoint at = port->RootPosition();
    // Push and pop keep each port's translation from carrying over to the next mark.
    gc->PushState();
    gc->Translate(at.x, at.y);
    mark(port->m_size);
    gc->PopState();
}
} // namespace

rkUniverseWatch::Change rkUniverseWatch::Rebuild(const std::vector<rkBaseNode*>& nodes)
{
    RackSnapshot snapshot = TakeSnapshot(nodes);
    UniverseMap map = BuildUniverseMap(snapshot.facts);
    const bool factsChanged = !(snapshot.facts == m_snapshot.facts);
    // The control pointers are compared as well, because marks are drawn at the controls: a port
    // whose control was replaced needs its marks redrawn.
    const bool mapChanged = map != m_map || snapshot.dmxPorts != m_snapshot.dmxPorts;
    m_snapshot = std::move(snapshot);
    m_map = std::move(map);
    // A map change outranks a fact change.
    return mapChanged ? CHANGE_MAP : factsChanged ? CHANGE_FACTS : CHANGE_NONE;
}

void rkUniverseWatch::Forget()
{
    m_snapshot = RackSnapshot();
    m_map = UniverseMap();
}

rkDMXPort* rkUniverseWatch::Port(PortRef ref) const
{
    // at() throws on a reference outside the snapshot instead of reading past it.
    return m_snapshot.dmxPorts.at(ref.device).at(ref.port);
}

std::vector<rkDMXPort*> rkUniverseWatch::PortsOf(UniverseKey key) const
{
    const auto row = std::find_if(m_map.rows.begin(), m_map.rows.end(),
                                  [&](const UniverseRow& each) { return each.key == key; });
    if (row == m_map.rows.end())
        return {};
    std::vector<PortRef> refs = row->inputs;
    refs.insert(refs.end(), row->outputs.begin(), row->outputs.end());
    // Inputs and outputs arrive as two lists; sorting merges them into one ordering.
    std::sort(refs.begin(), refs.end());
    std::vector<rkDMXPort*> ports;
    for (const PortRef& ref : refs)
        ports.push_back(Port(ref));
    return ports;
}

void rkUniverseWatch::DrawMarks(wxGraphicsContext* gc) const
{
    if (m_outlined)
        for (const rkDMXPort* port : PortsOf(*m_outlined))
            DrawAt(gc, port, [&](wxSize size) {
                DrawPortOutline(gc, size, UniverseOutlineColour());
            });
    // Only errors: a note (a console may feed it, backup sources) is told in the window.
    for (const Conflict& conflict : m_map.conflicts)
        if (conflict.IsError())
            for (const PortRef& ref : conflict.ports)
                DrawAt(gc, Port(ref),
                       [&](wxSize size) { DrawWarningMark(gc, size, ConflictColour()); });
}
