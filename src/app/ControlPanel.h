#pragma once
// The strip of global commands at the top of the main window: the maker's logo, the
// automatic scan and update switches with their one-shot buttons, "Exit", and one button
// whose native menu holds the commands on the rack as a whole ("Save rack...", "Compare...",
// "Universes...", "Report...", "Add devices...", "Watch sACN universes...", "Listen for DMX"), so that the strip stays readable at its
// smallest width.
//
// Ownership: the five controls are children of m_root, which this panel deletes.
// Coordinates: canvas units at the base panel's scale 1.0 and offset (0,0).

#include "common/BaseCanvasPanel.h"

class wxMenu;

class rkCanvasBitmapButton;
class rkCanvasButton;
class rkCanvasSwitchAndButton;

class rkControlPanel : public rkBaseCanvasPanel
{
public:
    enum CommandId
    {
        ID_SHOW_UNIVERSES = 6100,
        ID_WRITE_REPORT,
        ID_ADD_DEVICES,
        ID_SAVE_RACK,
        ID_COMPARE_RACK,
        ID_WATCH_UNIVERSES,
        ID_LISTEN_FOR_DMX,
    };

    rkControlPanel(wxWindow* parent, wxWindowID id);
    ~rkControlPanel() override;

    // Acts on the pressed leaf: a switch (already toggled) or a button.
    void OnControlPressed(rkCanvasControl* control) override;
    // Keeps "Exit" at the right edge, the update control to its left and the commands
    // button to the left of that.
    void OnResize() override;
    // Lays the strip out again when a control painted itself larger or smaller than laid
    // out: the switch-and-buttons measure their captions at their first paint.
    void AfterPaint() override;
    // The whole strip is one group: the arrows move along it.
    std::vector<rkCanvasControl*> RingGroups() override;

    rkCanvasSwitchAndButton* m_scanControl = nullptr;
    rkCanvasSwitchAndButton* m_updateControl = nullptr;
    rkCanvasBitmapButton* m_logoButton = nullptr;
    rkCanvasButton* m_exitButton = nullptr;
    rkCanvasButton* m_commandsButton = nullptr;

protected:
    // The logo's way out to the desktop, with the maker's web address (a build setting);
    // tests replace it so that no browser starts.
    virtual void OpenWebSite(const wxString& address);
    // The commands button's way to the native menu, under the button; tests replace it.
    virtual void ShowCommands(wxMenu& menu, wxPoint at);

private:
    void SendHeldChanges();
    void OpenCommands();
    void OnCommand(wxCommandEvent& event);

    wxSize m_laidOutUpdateSize;
    wxSize m_laidOutExitSize;
};
