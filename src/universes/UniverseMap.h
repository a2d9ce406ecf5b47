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
    // Errors, marked on the rack.
    SeveralInputs,    // two or more Art-Net or Shownet inputs feed one universe
    OtherProtocol,    // outputs take a universe the rack feeds only in another protocol
    InvalidUniverse,  // an sACN port outside 1-63999
    // Notes, told in the window only.
    NoInput,      // outputs take a universe no port feeds: a console may feed it
    SacnSources,  // several sACN inputs: backup sources, if their priorities differ
};

struct Conflict
{
    ConflictKind kind;
    UniverseKey universe;
    std::vector<PortRef> ports;  // in rack order
    bool IsError() const
    {
        return kind != ConflictKind::NoInput && kind != ConflictKind::SacnSources;
    }
    bool operator==(const Conflict& other) const;
};

struct UniverseRow
{
    UniverseKey key;
    std::vector<PortRef> inputs;
    std::vector<PortRef> outputs;
    bool error = false;  // a port of the row is in an error
    bool note = false;   // no port feeds it, or several sACN sources do
    bool operator==(const UniverseRow& other) const;
};

struct UniverseMap
{
    std::vector<UniverseRow> rows;  // by protocol (Art-Net, sACN, Shownet), then universe
    std::vector<Conflict> conflicts;  // errors first, each kind in row order
    bool operator==(const UniverseMap& other) const;
    bool operator!=(const UniverseMap& other) const { return !(*this == other); }
};

// Read ports that are enabled and carry a protocol take part, unless their device is lost.
UniverseMap BuildUniverseMap(const RackFacts& rack);

// "Art-Net", "sACN", "Shownet", as the port dialog names them.
std::string ProtocolName(DmxProtocol protocol);
// As the rack writes it on the port: A 1-F, S 7, N 3.
std::string UniverseText(UniverseKey key);
// The number a console gives the universe, counted from 1 whatever the protocol: Art-Net's
// sub-net/universe byte plus one (A 0-0 is universe 1), the sACN universe, the Shownet
// number shown.
int UniverseNumber(UniverseKey key);
// The rack's text, Art-Net with the console's number beside it: A 1-F (32), S 7, N 3.
std::string UniverseListText(UniverseKey key);
// "FOH Robin (LinkRay Robin, 10.77.0.12) port 3"; a module's port by its host and slot,
// "Core (LinkRay Condor, 10.77.0.20) slot A port 3".
std::string PortText(const RackFacts& rack, PortRef port);
// The status the universe list gives the row: Conflict, No input, Sources, or nothing.
std::string RowStatus(const UniverseRow& row);
// One line for the user: what is wrong and where.
std::string ConflictText(const RackFacts& rack, const Conflict& conflict);
