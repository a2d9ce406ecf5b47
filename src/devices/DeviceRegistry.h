#pragma once
// The three handlers through which every received datagram reaches the device nodes.
// The rack panel's list of nodes is the registry; there is no table of its own.

#include <cstdint>

class rkRackPanel;

void OnTarnetDatagram(const uint8_t* data, int length, uint32_t sender, rkRackPanel* rack);
void OnArtNetDatagram(const uint8_t* data, int length, uint32_t sender, rkRackPanel* rack);
void OnUpdateDatagram(const uint8_t* data, int length, uint32_t sender, rkRackPanel* rack);
