#pragma once
// The rack's universe map, kept by the rack panel and rebuilt from its nodes after a
// change, never patched from events. Also the one universe the user picked to see, and
// the marks drawn over the ports for it and for every error.
//
// Borrows the rack's port controls (RackSnapshot): the rack calls Forget before it
// deletes a device, and Rebuild on its next tick.

#include "app/RackSnapshot.h"
#include "universes/UniverseMap.h"

#include <optional>
#include <vector>

class wxGraphicsContext;

class rkUniverseWatch
{
public:
    enum Change
    {
        CHANGE_NONE = 0,
        CHANGE_FACTS = 1,  // names, addresses or ports changed, the map stayed
        CHANGE_MAP = 2,    // rows or conflicts changed: the marks over the rack too
    };

    Change Rebuild(const std::vector<rkBaseNode*>& nodes);
    void Forget();

    const RackFacts& Facts() const { return m_snapshot.facts; }
    const UniverseMap& Map() const { return m_map; }
    // The controls of the universe's ports in rack order; empty when no row has the key.
    std::vector<rkDMXPort*> PortsOf(UniverseKey key) const;

    void SetOutlined(std::optional<UniverseKey> key) { m_outlined = key; }
    std::optional<UniverseKey> Outlined() const { return m_outlined; }

    // In the rack root's coordinates, over the devices.
    void DrawMarks(wxGraphicsContext* gc) const;

private:
    rkDMXPort* Port(PortRef ref) const;

    RackSnapshot m_snapshot;
    UniverseMap m_map;
    std::optional<UniverseKey> m_outlined;
};
