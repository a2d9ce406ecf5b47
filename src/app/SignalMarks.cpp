/*
 * Paints a dot on each DMX port of every Art-Net or sACN row of the universe map, coloured by that
 * universe's LiveSignal state at the given time. It also lists those states per row, so the caller
 * can tell when a repaint is needed.
 */
#include "app/SignalMarks.h"

#include "app/UniverseWatch.h"
#include "common/Colours.h"
#include "ports/DMXPort.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace
{
constexpr double DOT = 7;

bool Heard(DmxProtocol protocol)
{
    return protocol == DmxProtocol::ArtNet || protocol == DmxProtocol::Sacn;
}

wxColour MarkColour(SignalState state)
{
    switch (state)
    {
    case SignalState::Live:
        return SignalLiveColour();
    case SignalState::Stale:
        return SignalStaleColour();
    case SignalState::None:
        break;
    }
    // Any state not matched above also falls through to the no-signal colour.
    return SignalNoneColour();
}
} // namespace

void DrawSignalMarks(wxGraphicsContext* gc, const rkUniverseWatch& watch, const LiveSignal& signal,
                     SignalClock::time_point now)
{
    // One black pen outlines every dot; only the brush changes from row to row.
    gc->SetPen(wxPen(BlackColour()));
    for (const UniverseRow& row : watch.Map().rows)
    {
        if (!Heard(row.key.protocol))
            continue;
        gc->SetBrush(wxBrush(MarkColour(signal.State(row.key, now))));
        for (const rkDMXPort* port : watch.PortsOf(row.key))
        {
            const wxPoint at = port->RootPosition();
            // The dot is inset 2 px from the port's top and right edges. A port 40 wide at x 100
            // gets its dot at x 100 + 40 - 7 - 2 = 131.
            gc->DrawEllipse(at.x + port->m_size.x - DOT - 2, at.y + 2, DOT, DOT);
        }
    }
}

std::vector<SignalState> RowSignalStates(const rkUniverseWatch& watch, const LiveSignal& signal,
                                         SignalClock::time_point now)
{
    std::vector<SignalState> states;
    for (const UniverseRow& row : watch.Map().rows)
        states.push_back(signal.State(row.key, now));
    return states;
}
