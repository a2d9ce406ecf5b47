#pragma once
// Sixteen keys 0 to F. A press on a key tells the parent once, with the keypad as
// sender; the parent then collects the key with TakeKey. Draws nothing itself.

#include "common/Controls/CanvasButton.h"

class rkCanvasHexKeyboard : public rkCanvasControl
{
public:
    static const int KeyCount = 16;

    rkCanvasHexKeyboard(rkCanvasControl* parent, const wxPoint& position);

    // The value 0 to 15 pressed last, or -1 when none is pending; clears it.
    int TakeKey();
    bool OnClick(rkCanvasControl* sender, wxPoint where) override;
    // No opinion, and the ancestors are not asked.
    int FilterChar(int keyCode) override;

    static wxPoint KeyPosition(int value);

    rkCanvasButton* m_keys[KeyCount];  // in value order; owned through the children list
    int m_lastKey;
};
