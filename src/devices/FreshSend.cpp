#include "devices/FreshSend.h"

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "devices/BaseNode.h"

rkFreshSend::rkFreshSend(rkBaseNode& node) : m_node(node)
{
}

void rkFreshSend::Begin()
{
    if (Waiting())
        return;
    m_node.Wake();
    m_retriesLeft = RETRIES;
    m_statusIn = false;
    m_nameIn = !m_node.NameComesApart();
    m_node.RequestSettingsStatus();
}

void rkFreshSend::OnStatusRead()
{
    m_statusIn = true;
    SendOnceRead();
}

void rkFreshSend::OnNameRead()
{
    m_nameIn = true;
    SendOnceRead();
}

void rkFreshSend::SendOnceRead()
{
    if (!Waiting() || !m_statusIn || !m_nameIn)
        return;
    m_retriesLeft = 0;
    // The computer may have left the device's subnet while the read was on its way.
    if (!m_node.SendsHeldChanges())
    {
        m_networkAfter = false;
        m_node.m_pendingChanges = true;
        return;
    }
    // A dialog opened on a part of the message while the read was on its way: the message
    // would carry what the dialog shows. It goes once the dialog closes, over a new read.
    if (m_node.SettingsMessageBeingEdited())
    {
        m_afterDialog = true;
        return;
    }
    m_node.WriteSettingsNow();
    if (m_networkAfter)
    {
        m_networkAfter = false;
        m_node.SendNetworkSettings();
    }
}

void rkFreshSend::Tick()
{
    if (m_afterDialog && !m_node.SettingsMessageBeingEdited())
    {
        m_afterDialog = false;
        Begin();
        return;
    }
    if (!Waiting())
        return;
    if (--m_retriesLeft > 0)
    {
        m_node.RequestSettingsStatus();
        return;
    }
    m_networkAfter = false;
    // Sent blind, the old copy of what the user did not touch could undo a change made at
    // the device: the change stays held for the next "Update".
    m_node.m_pendingChanges = true;
    if (g_mainFrame)
        g_mainFrame->ShowNotice(m_node.NoticeName() +
                                ": its settings could not be read, the change is held (red), not sent.");
}
