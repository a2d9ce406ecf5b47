#pragma once
// The strip of global commands at the top of the main window: the maker's logo, the
// automatic scan and update switches with their one-shot buttons, and "Exit".
//
// Ownership: the four controls are children of m_root, which this panel deletes.
// Coordinates: canvas units at the base panel's scale 1.0 and offset (0,0).

#include "common/BaseCanvasPanel.h"

class rkCanvasBitmapButton;
class rkCanvasButton;
class rkCanvasSwitchAndButton;

class rkControlPanel : public rkBaseCanvasPanel
{
public:
    rkControlPanel(wxWindow* parent, wxWindowID id);
    ~rkControlPanel() override;

    // Acts on the pressed leaf: a switch (already toggled) or a button.
    void OnControlPressed(rkCanvasControl* control) override;
    // Keeps "Exit" at the right edge and the update control to its left.
    void OnResize() override;
    // Lays the strip out again when a control painted itself larger or smaller than laid
    // out: the switch-and-buttons measure their captions at their first paint.
    void AfterPaint() override;

    rkCanvasSwitchAndButton* m_scanControl = nullptr;
    rkCanvasSwitchAndButton* m_updateControl = nullptr;
    rkCanvasBitmapButton* m_logoButton = nullptr;
    rkCanvasButton* m_exitButton = nullptr;

protected:
    // The logo's way out to the desktop, with the maker's web address (a build setting);
    // tests replace it so that no browser starts.
    virtual void OpenWebSite(const wxString& address);

private:
    void SendHeldChanges();

    wxSize m_laidOutUpdateSize;
    wxSize m_laidOutExitSize;
};
