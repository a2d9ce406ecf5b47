#pragma once
// The rack seen by universe: which read ports feed each universe in use and which take
// it, grouped by protocol, and what is wrong with that. Pure functions over RackFacts;
// a view that follows the rack builds the map anew after every change.

#include "universes/RackFacts.h"

#include <cstddef>
#include <string>
#include <vector>

// A DMX port of the facts: device index, then port index within the device.
struct PortRef
{
    size_t device;
    size_t port;
    bool operator==(const PortRef& other) const;
    bool operator<(const PortRef& other) const;
};

struct UniverseKey
{
    DmxProtocol protocol;
    int universe;  // the port's own value (DmxPortFacts::universe)
    bool operator==(const UniverseKey& other) const;
    bool operator<(const UniverseKey& other) const;
};

enum class ConflictKind
{
    SeveralInputs,  // two or more inputs feed one universe: an error
    NoInput,        // outputs take a universe no port feeds: a note, a console may feed it
    TwoProtocols,   // one device uses one universe number with two protocols: an error
};

struct Conflict
{
    ConflictKind kind;
    UniverseKey universe;  // for TwoProtocols the first of the universes involved
    std::vector<PortRef> ports;
    bool IsError() const { return kind != ConflictKind::NoInput; }
    bool operator==(const Conflict& other) const;
};

struct UniverseRow
{
    UniverseKey key;
    std::vector<PortRef> inputs;
    std::vector<PortRef> outputs;
    bool error = false;  // a port of the row is in an error
    bool note = false;   // nothing in the rack feeds it
    bool operator==(const UniverseRow& other) const;
};

struct UniverseMap
{
    std::vector<UniverseRow> rows;  // by protocol (Art-Net, sACN, Shownet), then universe
    std::vector<Conflict> conflicts;  // errors first, each kind in row order
    bool operator==(const UniverseMap& other) const;
    bool operator!=(const UniverseMap& other) const { return !(*this == other); }
};

// Read ports that are enabled and carry a protocol take part; all others do not.
UniverseMap BuildUniverseMap(const RackFacts& rack);

// "Art-Net", "sACN", "Shownet", as the port dialog names them.
std::string ProtocolName(DmxProtocol protocol);
// As the rack writes it on the port: A 1-F, S 7, N 3.
std::string UniverseText(UniverseKey key);
// The number a user reads for the universe, whatever the protocol: Art-Net's
// sub-net/universe byte, the sACN universe, the Shownet number shown.
int UniverseNumber(UniverseKey key);
// "FOH Robin (LinkRay Robin, 10.77.0.12) port 3"
std::string PortText(const RackFacts& rack, PortRef port);
// One line for the user: what is wrong and where.
std::string ConflictText(const RackFacts& rack, const Conflict& conflict);
