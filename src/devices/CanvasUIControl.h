#pragma once
// The node summary on a device's front picture: name, status, ID, display time-out and
// lock, in one of four looks chosen by the node's m_uiStyle. Owned by its node.

#include "common/Controls/CanvasButton.h"
#include "common/SentSettling.h"

#include <wx/pen.h>

class rkBaseNode;

class rkCanvasUIControl : public rkCanvasButton
{
public:
    explicit rkCanvasUIControl(rkBaseNode* node);

    wxSize Draw(wxGraphicsContext* gc) override;
    // Opens the node settings dialog once the node's status has been read; false.
    bool OnClick(rkCanvasControl* sender, wxPoint where) override;

    // The node settings the user touched, one bit each: only those are the user's.
    enum Field : unsigned
    {
        FIELD_NAME = 1,
        FIELD_LOCK = 2,
        FIELD_DISPLAY = 4,
    };

    // Records changed node settings; sends them at once while g_autoSend is on.
    void MarkChanged();
    // The field is the user's: touched, and unsent, open or settling. Others follow the device.
    bool Holds(unsigned field) const;
    // Opens the node settings dialog afresh: nothing is touched unless a change is still held.
    void BeginEdit();
    // After a report: an open node settings dialog shows what its untouched fields now hold.
    void ShowReported();
    // The node settings are the user's: changed and unsent, or open in their dialog
    // (which works on the node). A report keeps off them.
    // Unsent, open in a dialog, or sent so lately that a status may not show it yet.
    bool IsHeld() const;
    void MarkSent();

    bool m_changed = false;  // cleared by the node's SendNodeSettings / SendSwitchSettings
    unsigned m_touched = 0;  // Field bits
    SentSettling m_settling;
    rkBaseNode* m_node;      // not owned: the node owns this control
    wxFont m_font;

private:
    wxColour PanelColour() const;
    // The settings circle's and the keys' rim.
    wxPen OutlinePen() const;
    wxSize DrawInfoStyle(wxGraphicsContext* gc);
    wxSize DrawKeysStyle(wxGraphicsContext* gc);
    // The coloured panel with the node's texts, common to styles 1 to 3.
    void DrawPanel(wxGraphicsContext* gc, bool compact);
    void DrawSettingsCircle(wxGraphicsContext* gc, double x, double y);
};
