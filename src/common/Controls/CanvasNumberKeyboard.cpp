/*
 * Builds ten digit keys and passes their presses to the parent through ForwardKeyPress, which
 * stores the key's index in m_lastKey.
 */
#include "common/Controls/CanvasNumberKeyboard.h"

#include "common/Controls/KeypadKeys.h"

rkCanvasNumberKeyboard::rkCanvasNumberKeyboard(rkCanvasControl* parent,
                                               const wxPoint& position)
    : rkCanvasControl(parent, position, wxSize(95, 95), wxEmptyString), m_lastKey(-1)
{
    for (int index = 0; index < KeyCount; ++index)
        m_keys[index] = AddKey(this, KeyPosition(index), wxSize(20, 20),
                               wxString::Format("%d", (index + 1) % 10));
}

int rkCanvasNumberKeyboard::TakeKey()
{
    // Index to digit the way the labels go: index 4 gives 5, index 9 gives 0.
    const int digit = (m_lastKey + 1) % 10;
    m_lastKey = -1;
    return digit;
}

bool rkCanvasNumberKeyboard::OnClick(rkCanvasControl* sender, wxPoint where)
{
    return ForwardKeyPress(this, m_keys, KeyCount, sender, where, &m_lastKey);
}

int rkCanvasNumberKeyboard::FilterChar(int)
{
    return -1;
}

wxPoint rkCanvasNumberKeyboard::KeyPosition(int index) const
{
    // Index 9, the 0 key, sits alone below the middle column.
    if (index == 9)
        return wxPoint(int(25 * m_scale), int(75 * m_scale));
    // Three columns on a 25 step: index 5 sits at (50, 25).
    return wxPoint(25 * (index % 3), 25 * (index / 3));
}
