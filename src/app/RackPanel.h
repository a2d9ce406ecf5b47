#pragma once
// The rack view: every device stacked vertically in discovery order, scaled to the
// window's width, and the program's 50 ms heartbeat. Owns the devices through its
// root control.

#include "common/BaseCanvasPanel.h"
#include "common/Controls/CanvasControl.h"

#include <wx/timer.h>

class rkRackPanel : public rkBaseCanvasPanel
{
public:
    static constexpr int HEARTBEAT_MS = 50;
    static constexpr int POLL_INTERVAL_MS = 1000;

    rkRackPanel(wxWindow* parent, wxWindowID id);
    ~rkRackPanel() override;

    // Empties the list, then appends the devices in rack order.
    void CollectDevices(rkCanvasControlList& list, bool includeHidden);
    void AddDevice(rkCanvasControl* device);
    // Places a module device right after its host, in slot order.
    void InsertModule(rkCanvasControl* device, rkCanvasControl* host, int slotIndex);
    void LayoutDevices();
    wxSize GetContentSize();

    void OnResize() override;
    void DrawBackground(wxGraphicsContext* gc) override;

    void OnTimer(wxTimerEvent& event);

    wxTimer m_timer;
    int m_pollElapsed = 0;

private:
    std::vector<rkCanvasControl*> VisibleDevices();

    wxDECLARE_EVENT_TABLE();
};
