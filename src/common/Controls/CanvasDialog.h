#pragma once
// Base of the in-canvas dialogs: what the keyboard does in one.
//
// Tab and Shift+Tab move the focus ring from one of the dialog's own controls to the next
// in reading order (a keypad is one stop, its keys reached by the arrows); a text field
// the ring reaches takes the typed keys, and keeps them while the ring moves on. The arrows choose a segment or a switch's half;
// Space presses a button, toggles a switch or takes the next segment; Enter presses a
// button with the ring and otherwise accepts, as OK does; Escape cancels.
//
// Ownership and coordinates as for every dialog: the root owns it (ShowDialog), it owns
// its controls through its children list, and it sits in the panel's client pixels.
// m_ringItem is one of its leaves or null.

#include "common/Controls/CanvasControl.h"

class wxKeyEvent;

class rkCanvasDialog : public rkCanvasControl
{
public:
    rkCanvasDialog(rkCanvasControl* parent, const wxSize& size);

    // What OK does.
    virtual void Accept() = 0;
    // Closes without sending anything, leaving what the dialog edits as it was when the
    // dialog opened.
    virtual void Cancel() = 0;

    // True when the key moved the ring, pressed, accepted or cancelled; false for a key
    // to be typed.
    bool OnNavigationKey(const wxKeyEvent& event);
    // The ring on the first stop, as a dialog opened by the keyboard starts.
    void RingOnFirstStop();
    // The ring on one of the dialog's leaves; a text field with it takes the typed keys.
    void MoveRingTo(rkCanvasControl* leaf);

private:
    // The dialog's child that holds the ring, or null.
    rkCanvasControl* RingStop() const;
    void StepStop(bool forward);
    void Arrow(int dx, int dy);
    // False in a text field, where the space is typed.
    bool Space();
    void Enter();
};
