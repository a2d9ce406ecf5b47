#pragma once
// The modular switch: 10 or 18 switch ports, as the switch reports them, and up to 15 DMX
// modules, each an Osprey drawn under the switch and reached through the switch's address.
// Status and settings travel in the 1354-byte switch messages; the switch polls itself
// once a second while it is alive.

#include "devices/BadgeLabel.h"
#include "devices/BaseNode19Inch.h"
#include "devices/SwitchMessages.h"
#include "settings/ModelFacts.h"

#include <cstdint>

class rkCondor : public rkBaseNode19Inch
{
public:
    static constexpr int MODULE_SLOTS = SwitchMsg::MODULE_SLOTS;
    // Port j of module slot i is port number 16 x (i + 1) + j on the wire.
    static constexpr int PORTS_PER_SLOT = DMX_PORTS_PER_SLOT;
    static constexpr int SELF_POLL_MS = 1000;

    explicit rkCondor(rkCanvasControl* parent);

    void RequestStatus() override;
    void SendAllSettings() override;
    void RequestSettingsStatus() override;
    void WriteSettingsNow() override;
    bool NameComesApart() const override { return false; }  // the switch status names it
    void OnTarnetMessage(const uint8_t* data, int length) override;
    void Tick(int elapsedMs) override;
    // Due at its self-poll as well.
    int QuietMs() const override;
    rkDMXPort* GetDmxPort(int portNumber) override;
    int DrawFrontLabel(wxGraphicsContext* gc) override;
    // Replaces the switch ports with count new ones, front row first, the two SFP cages
    // last; a count that neither model has keeps the ports there are.
    virtual void SetSwitchPortCount(int count);

    uint8_t m_moduleDmxCount[MODULE_SLOTS] = {};
    rkBaseNode* m_modules[MODULE_SLOTS] = {};  // not owned: the rack's root owns them
    uint32_t m_switchMode = 1;                  // echoed, big-endian on the wire
    uint32_t m_optionA = 0;
    uint32_t m_optionB = 0;
    bool m_firstStatus = true;
    rkBadgeLabel m_badge;
    int32_t m_statusElapsed = 0;

protected:
    bool StepWaitsForSettling() override;

private:
    void OnSwitchPollReply(const uint8_t* data, int length);
    void OnSwitchStatus(const uint8_t* data, int length, bool reply);
    void OnDmxPortStatus(const uint8_t* data, int length, bool reply);
    // False when every slot holds what it held.
    bool ApplyModuleTable(const uint8_t* data);
    void CreateModule(int slot);
    // The walk visits every port of every filled slot, whatever empty slots lie between.
    void StartPortWalk();
    void AdvancePortWalk();
    // Asks for the port, or ends the walk for port number 0.
    void WalkTo(int portNumber);
    // The next port number of the walk, 0 when it ends; never leaves slots 0 ... 14.
    int NextWalkPort() const;
    // Ports of a filled slot the walk asks for: no more than its module has.
    int WalkedPortCount(int slot) const;
    bool HoldsSwitchPortChange() const;
    // The first slot from this one on that holds a module with ports, -1 for none.
    int FilledSlotFrom(int slot) const;
    // 0 for slot -1.
    static int FirstPortOfSlot(int slot);
    void GoToPort(int portNumber);
    // The rack places a module this many devices after its host, so that a gap in the
    // slots does not put it after an unrelated device.
    int ModulesBelow(int slot) const;
    // Null for a slot outside 0 ... 14 or an empty one.
    rkBaseNode* ModuleInSlot(int slot) const;
};
