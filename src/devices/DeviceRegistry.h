#pragma once
// The three handlers through which every received datagram reaches the device nodes.
// The rack panel's list of nodes is the registry; there is no table of its own.

#include <wx/string.h>

#include <cstdint>

class rkDeviceRack;
class rkBaseNode;
class rkCanvasControl;

// The most devices the rack takes: a flood of poll replies with made-up identities (up to
// 65536 per model) must not grow it without end. Far above any show network's count.
constexpr int MAX_RACK_DEVICES = 1000;
// The most devices kept that went before answering a single read-back request and hold
// no change of the user's: a flood's made-up identities, or a device seen for a moment.
// The least recently heard make way.
constexpr int MAX_UNREAD_GONE_DEVICES = 100;

// Keeps the rack within MAX_UNREAD_GONE_DEVICES; devices turn lost without a datagram.
void LetGoOfUnreadGoneDevices(rkDeviceRack* rack);

void OnTarnetDatagram(const uint8_t* data, int length, uint32_t sender, rkDeviceRack* rack);
void OnArtNetDatagram(const uint8_t* data, int length, uint32_t sender, rkDeviceRack* rack);
void OnUpdateDatagram(const uint8_t* data, int length, uint32_t sender, rkDeviceRack* rack);

// The model table: a new node of the model's class, or null for an unknown code.
rkBaseNode* CreateNodeForModel(int model, rkCanvasControl* parent);

// The ID number an ArtPollReply's long name carries: -1 when it names none of our
// devices, 0 when it carries no "ID:".
int DeviceIdFromLongName(const wxString& longName);
