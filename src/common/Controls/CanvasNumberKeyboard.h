#pragma once
// Ten keys, 1 to 9 in three rows and 0 alone below them. A press on a key tells the
// parent once, with the keypad as sender; the parent then collects it with TakeKey.
// Draws nothing itself.

#include "common/Controls/CanvasButton.h"

class rkCanvasNumberKeyboard : public rkCanvasControl
{
public:
    static const int KeyCount = 10;

    rkCanvasNumberKeyboard(rkCanvasControl* parent, const wxPoint& position);

    // The digit pressed last; clears it. With none pending it also gives 0.
    int TakeKey();
    bool OnClick(rkCanvasControl* sender, wxPoint where) override;
    // No opinion, and the ancestors are not asked.
    int FilterChar(int keyCode) override;

    wxPoint KeyPosition(int index) const;

    rkCanvasButton* m_keys[KeyCount];  // 1 to 9, then 0; owned through the children list
    int m_lastKey;                     // index into m_keys, -1 for none
};
