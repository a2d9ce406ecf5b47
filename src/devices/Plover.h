#pragma once
// The eight-port Ethernet switch: status and settings travel in the 450-byte switch
// messages instead of the node messages; it has no DMX ports and no Art-Net step.

#include "devices/BaseNode19Inch.h"

#include <cstdint>

class rkPlover : public rkBaseNode19Inch
{
public:
    explicit rkPlover(rkCanvasControl* parent);

    void RequestStatus() override;
    void SendAllSettings() override;
    void RequestSettingsStatus() override;
    void WriteSettingsNow() override;
    bool NameComesApart() const override { return false; }  // the switch status names it
    void OnTarnetMessage(const uint8_t* data, int length) override;

    uint32_t m_switchMode = 1;  // echoed, low byte first on the wire

private:
    void OnSwitchStatus(const uint8_t* data, int length, bool reply);
    void OnSwitchPollReply(const uint8_t* data, int length);
};
