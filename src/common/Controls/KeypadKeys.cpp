/*
 * AddKey creates a button and makes it the keypad's child. ForwardKeyPress matches the sender
 * against the key array by pointer, records its index and passes the click to the keypad's parent.
 */
#include "common/Controls/KeypadKeys.h"

#include <algorithm>

rkCanvasButton* AddKey(rkCanvasControl* keypad, wxPoint position, wxSize size,
                       const wxString& caption)
{
    rkCanvasButton* key = new rkCanvasButton(keypad, position, size, caption);
    keypad->AddChild(key);
    return key;
}

bool ForwardKeyPress(rkCanvasControl* keypad, rkCanvasButton* const* keys, int count,
                     rkCanvasControl* sender, wxPoint where, int* lastKey)
{
    rkCanvasButton* const* end = keys + count;
    rkCanvasButton* const* found = std::find(keys, end, sender);
    if (found == end)
        return false;
    *lastKey = int(found - keys);
    // A keypad with no parent still records the index and answers true.
    if (keypad->m_parent)
        keypad->m_parent->OnClick(keypad, where);
    return true;
}
