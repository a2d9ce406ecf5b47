#pragma once
// What the two keypads share: their keys are buttons they own, and a press on a key
// reaches the keypad's parent once, with the keypad as sender.

#include "common/Controls/CanvasButton.h"

// Creates a key as a child of the keypad.
rkCanvasButton* AddKey(rkCanvasControl* keypad, wxPoint position, wxSize size,
                       const wxString& caption);

// When the sender is one of the keys: stores its index in *lastKey, tells the keypad's
// parent and answers true. Otherwise false.
bool ForwardKeyPress(rkCanvasControl* keypad, rkCanvasButton* const* keys, int count,
                     rkCanvasControl* sender, wxPoint where, int* lastKey);
