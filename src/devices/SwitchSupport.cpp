/*
 * Keeps a node's switch ports and its view of the switch in step with the device. Ports are made
 * and deleted as children of the node. A received status is length-checked by ReadCompleteStatus
 * and only then applied. The node's settings are written back as one message over the Tarnet
 * socket. ApplySwitchStatus and ReadUnreadEntries index m_switchPorts up to fields.entryCount, so
 * they expect fields from ReadCompleteStatus for the same node, whose count was worked out with
 * that node's port count.
 */
#include "devices/SwitchSupport.h"

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "net/TarnetSocket.h"
#include "ports/SwitchPort.h"

#include <algorithm>

void AddSwitchPorts(rkBaseNode& node, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Each new port's index is the port count before it is pushed: adding 3 ports to a node
        // with 5 gives indexes 5, 6 and 7.
        auto* port = new rkSwitchPort(&node, static_cast<int>(node.m_switchPorts.size()));
        node.m_switchPorts.push_back(port);
        node.AddChild(port);
    }
    node.m_switchPortCount = static_cast<int>(node.m_switchPorts.size());
}

void DeleteSwitchPorts(rkBaseNode& node)
{
    // An outline drawn over a deleted port would read freed memory.
    if (g_mainFrame)
        g_mainFrame->GetRackPanel()->ForgetComparedItems(std::vector<const rkCanvasControl*>(
            node.m_switchPorts.begin(), node.m_switchPorts.end()));
    // Each port leaves the node's child list before it is freed, so the children never point at a
    // deleted port.
    for (rkSwitchPort* port : node.m_switchPorts)
    {
        node.m_children->DeleteObject(port);
        delete port;
    }
    // After the clear, a later AddSwitchPorts numbers ports from 0 again.
    node.m_switchPorts.clear();
    node.m_switchPortCount = 0;
}

bool ReadCompleteStatus(const rkBaseNode& node, const uint8_t* data, int length,
                        const SwitchMsg::Form& form, SwitchMsg::Fields& fields)
{
    // A negative length counts as 0 bytes; cast straight to size_t, -1 would become the largest
    // size and pass every length check.
    const size_t size = static_cast<size_t>(std::max(length, 0));
    // Parsed into a local copy, so the caller's fields stay untouched on either false return.
    SwitchMsg::Fields read;
    if (!SwitchMsg::ReadStatus(data, size, form, read))
        return false;
    // The count is worked out against the node's ports before the length check, so the length
    // required is that of the entries read, not of all the message reports.
    read.entryCount = SwitchMsg::EntriesToRead(form, read.entryCount,
                                               static_cast<int>(node.m_switchPorts.size()));
    // The fixed part parsed, but the entries run past the end: the whole status is dropped.
    if (size < SwitchMsg::RequiredStatusLength(form, read.entryCount))
        return false;
    fields = read;
    return true;
}

void ApplySwitchStatus(rkBaseNode& node, const SwitchMsg::Fields& fields, const uint8_t* data,
                       int length, const SwitchMsg::Form& form)
{
    // What the user touched and holds is kept; the rest follows the device.
    const rkCanvasUIControl& summary = *node.m_summary;
    if (!summary.Holds(rkCanvasUIControl::FIELD_LOCK))
        node.m_settings.locked = fields.locked;
    if (!summary.Holds(rkCanvasUIControl::FIELD_DISPLAY))
        node.m_settings.displayMode = fields.displayMode;
    // m_statusRead is set only here, and SendSwitchSettingsOf sends nothing until it is set, so a
    // status must be applied before the first send.
    node.TakeReportedName(fields.deviceNameBytes);
    node.m_summary->ShowReported();
    node.m_statusText = fields.statusText;
    node.m_statusRead = true;
    // A held port is not overwritten by ReadEntry; it is only passed the same entry bytes through
    // FollowSpeed.
    for (int i = 0; i < fields.entryCount; ++i)
        if (!node.m_switchPorts[i]->IsHeld())
            node.m_switchPorts[i]->ReadEntry(data, length, i, form.entrySize);
        else
            node.m_switchPorts[i]->FollowSpeed(data, length, i, form.entrySize);
}

bool ReadUnreadEntries(rkBaseNode& node, const SwitchMsg::Fields& fields, const uint8_t* data,
                       int length, const SwitchMsg::Form& form)
{
    bool read = false;
    // Ports with m_read already set are skipped, so a status that brings no new port changes
    // nothing and returns false.
    for (int i = 0; i < fields.entryCount; ++i)
        if (!node.m_switchPorts[i]->m_read)
        {
            node.m_switchPorts[i]->ReadEntry(data, length, i, form.entrySize);
            read = true;
        }
    return read;
}

void SendSwitchSettingsOf(rkBaseNode& node, const SwitchMsg::Form& form, uint16_t switchMode,
                          uint8_t optionA, uint8_t optionB)
{
    // Every port's entry, the name and the lock go out together: unread, they would be
    // defaults pushed onto the switch.
    if (!node.m_statusRead)
        return;
    // The message carries every switch part, not the address: one held stays for "Update".
    node.m_pendingChanges = node.m_net.netChanged;
    node.m_summary->MarkSent();
    SwitchMsg::Fields fields;
    fields.deviceName = wxString::FromUTF8(node.m_settings.name);
    fields.deviceNameBytes = node.m_deviceNameBytes;
    fields.locked = node.m_settings.locked;
    // Every port the node has, not the count cut from a received status.
    fields.entryCount = static_cast<int>(node.m_switchPorts.size());
    fields.displayMode = static_cast<uint16_t>(node.m_settings.displayMode);
    fields.switchMode = switchMode;
    fields.optionA = optionA;
    fields.optionB = optionB;
    // Built with the shared fields first; each port then writes its own entry into the same buffer
    // in place.
    std::vector<uint8_t> message = SwitchMsg::BuildSettings(form, fields);
    // Ports at or past the capacity write nothing: with 10 ports and a capacity of 8, only indexes
    // 0 to 7 go out.
    const int capacity = SwitchMsg::EntryCapacity(form);
    for (rkSwitchPort* port : node.m_switchPorts)
        if (port->m_portIndex < capacity)
            port->WriteEntry(message.data(), static_cast<int>(message.size()), form.entrySize);
    // Moved, since the message is not used after the send.
    SendTarnet(std::move(message), node.m_net.ip);
}

// Taken by value because the socket's send wants writable bytes; whether the send worked is not
// passed back to the caller.
void SendTarnet(std::vector<uint8_t> message, uint32_t address)
{
    g_tarnetSocket->SendToAddress(message.data(), static_cast<int>(message.size()), address);
}
