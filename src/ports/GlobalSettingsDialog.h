#pragma once
// The node settings dialog: the node's name and, by its model's look (m_uiStyle), the
// front display's time-out (styles 2 and 3) and the front-panel lock (styles 1 to 3).
// Every edit is written into the node at once; OK marks the settings changed through
// the node's summary control, which sends them while g_autoSend is on. Cancel puts back
// what the fields touched held at the opening, and which were the user's.
//
// Ownership: the root owns the dialog (ShowDialog); the dialog owns its controls through
// its children list. The node is not owned: the root closes the dialog when the node goes
// away (EditedControl), so nothing here touches the node once the dialog is closed.
// Coordinates: the panel's client pixels, as for every dialog; children relative to it.
// Returns: OnClick is true for the dialog's own controls; FilterChar answers -1 unless the
// name field has the focus, then 1 to insert the key or 0 to refuse it.

#include "common/Controls/CanvasDialog.h"
#include "settings/DeviceSettings.h"

#include <cstddef>
#include <cstdint>

class rkBaseNode;
class rkCanvasButton;
class rkCanvasSegementedControl;
class rkCanvasSwitch;
class rkCanvasTextControl;

class rkGlobalSettingsDialog : public rkCanvasDialog
{
public:
    // The longest name, in characters: the name field of the settings message.
    static constexpr size_t NAME_LENGTH = 17;

    rkGlobalSettingsDialog(rkCanvasControl* parent, rkBaseNode* node);

    wxSize Draw(wxGraphicsContext* gc) override;
    bool OnClick(rkCanvasControl* sender, wxPoint where) override;
    int FilterChar(int keyCode) override;
    const rkCanvasControl* EditedControl() const override;
    void Accept() override;
    void Cancel() override;

    // Shows the node's values in the fields the user has not touched: they follow the device.
    void FollowNode();
    // The display time-out segment of a node's display code; -1 for a code that has none.
    static int SegmentOfDisplayMode(int32_t displayMode);

    rkBaseNode* m_node;
    rkCanvasSegementedControl* m_displayControl = nullptr;
    rkCanvasSwitch* m_lockSwitch = nullptr;
    rkCanvasButton* m_okButton = nullptr;
    rkCanvasTextControl* m_nameText = nullptr;
    wxFont m_font;
    // The settings and the summary's touched fields at the opening.
    const NodeSettings m_opened;
    const unsigned m_openedTouched;
};
