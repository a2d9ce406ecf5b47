#pragma once
// The table of the host's IPv4 interfaces (the g_ tables of Globals.h).

#include "common/IPv4.h"

constexpr int MAX_INTERFACES = 10;

struct InterfaceAddress
{
    uint32_t address;
    uint32_t netmask;
};

// Up IPv4 interfaces in the host's order, without 127.0.0.1, at most max of them.
std::vector<InterfaceAddress> EnumerateInterfaces(int max);

// Rebuilds the four tables; always true.
bool RefreshInterfaceTable();
