/*
 * Builds sixteen hex keys on a four-column grid and passes their presses to the parent through
 * ForwardKeyPress, which leaves the pressed value in m_lastKey for TakeKey.
 */
#include "common/Controls/CanvasHexKeyboard.h"

#include "common/Controls/KeypadKeys.h"

rkCanvasHexKeyboard::rkCanvasHexKeyboard(rkCanvasControl* parent, const wxPoint& position)
    : rkCanvasControl(parent, position, wxSize(175, 175), wxEmptyString), m_lastKey(-1)
{
    for (int value = 0; value < KeyCount; ++value)
        m_keys[value] =
            AddKey(this, KeyPosition(value), wxSize(40, 40), wxString::Format("%X", value));
}

int rkCanvasHexKeyboard::TakeKey()
{
    const int key = m_lastKey;
    m_lastKey = -1;
    return key;
}

bool rkCanvasHexKeyboard::OnClick(rkCanvasControl* sender, wxPoint where)
{
    return ForwardKeyPress(this, m_keys, KeyCount, sender, where, &m_lastKey);
}

int rkCanvasHexKeyboard::FilterChar(int)
{
    return -1;
}

wxPoint rkCanvasHexKeyboard::KeyPosition(int value)
{
    // Keys are 40 wide on a 45 step: value 6 sits at (90, 45).
    return wxPoint(45 * (value % 4), 45 * (value / 4));
}
