#pragma once
// Message handling the eight-port switches and the modular switch share: their port
// controls, reading a SwitchStatus into a node and sending its SetSwitchSettings.

#include "devices/SwitchMessages.h"

#include <cstdint>
#include <vector>

class rkBaseNode;

// Appends count switch ports, numbered on from the existing ones, as children.
void AddSwitchPorts(rkBaseNode& node, int count);
// Removes every switch port from the children and deletes it.
void DeleteSwitchPorts(rkBaseNode& node);

// The fixed part of a status whose every byte the handler reads is there; entryCount
// comes back cut to the entries that are read. False for a status to drop whole.
bool ReadCompleteStatus(const rkBaseNode& node, const uint8_t* data, int length,
                        const SwitchMsg::Form& form, SwitchMsg::Fields& fields);
// Name, lock, display, status text and the port entries of a status read above.
void ApplySwitchStatus(rkBaseNode& node, const SwitchMsg::Fields& fields, const uint8_t* data,
                       int length, const SwitchMsg::Form& form);
// Only the entries of ports the switch has not reported yet (new ports), so that settings
// the user changed since are kept. False when every port was read before.
bool ReadUnreadEntries(rkBaseNode& node, const SwitchMsg::Fields& fields, const uint8_t* data,
                       int length, const SwitchMsg::Form& form);

// Builds SetSwitchSettings from the node and its ports, sends it to the node's address
// and clears the node's change marks.
void SendSwitchSettingsOf(rkBaseNode& node, const SwitchMsg::Form& form, uint16_t switchMode,
                          uint8_t optionA, uint8_t optionB);

// Sends a built message to one address over the Tarnet socket.
void SendTarnet(std::vector<uint8_t> message, uint32_t address);
