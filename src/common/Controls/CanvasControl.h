#pragma once
// Base of everything drawn on a canvas: a light-weight control hit-tested by the
// program, forming a tree in canvas units.
//
// Ownership: a control owns its children. Whoever creates a child passes the parent to
// the constructor and then calls AddChild. The root also owns the dialog showing and the
// one closed last; a dialog is in no children list, its parent is the root.

#include <wx/colour.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/list.h>
#include <wx/object.h>
#include <wx/string.h>

class wxGraphicsContext;
class rkCanvasControl;

// Does not delete its objects: the owning control does.
WX_DECLARE_LIST(rkCanvasControl, rkCanvasControlList);

class rkCanvasControl : public wxObject
{
public:
    rkCanvasControl(rkCanvasControl* parent, const wxPoint& position, const wxSize& size,
                    const wxString& label);
    ~rkCanvasControl() override;

    rkCanvasControl(const rkCanvasControl&) = delete;
    rkCanvasControl& operator=(const rkCanvasControl&) = delete;

    // Paints this control and its subtree in the parent's coordinates; grows m_size.
    virtual wxSize Paint(wxGraphicsContext* gc);
    // Draws this control alone in its own coordinates and returns the size it covers.
    virtual wxSize Draw(wxGraphicsContext* gc);
    virtual wxSize DrawChildren(wxGraphicsContext* gc);
    // The event comes in the parent's coordinates and leaves in this control's.
    // Returns the leaf that took a left press, else null.
    virtual rkCanvasControl* HandleMouse(wxMouseEvent& event);
    virtual rkCanvasControl* OnMouse(const wxMouseEvent& event);
    // The one notification: a press on the sender, or a changed value (NotifyParents).
    // True stops the bubbling towards the root.
    virtual bool OnClick(rkCanvasControl* sender, wxPoint where);
    virtual void OnChar(int keyCode);
    // -1 no opinion, 0 the key must not be inserted, anything else insert it.
    virtual int FilterChar(int keyCode);
    virtual bool HitTest(wxPoint point, wxSize size);
    // A dialog names the control it edits; the dialog closes when that control or one
    // of its ancestors is deleted, so it never works on freed memory.
    virtual const rkCanvasControl* EditedControl() const;
    // While the root's open dialog works on this very control, or on it or one of its
    // parts: what it shows may be half typed, and a device's report must not replace it.
    bool IsBeingEdited() const;
    bool HasPartBeingEdited() const;
    // True for the control itself too.
    bool IsAncestorOf(const rkCanvasControl* control) const;

    void AddChild(rkCanvasControl* child);
    // AddChild for a child just made with this control as its parent, handed back typed.
    template <typename Control>
    Control* Adopt(Control* child)
    {
        AddChild(child);
        return child;
    }
    rkCanvasControl* GetRoot();
    // The top-left corner in the root's coordinates.
    wxPoint RootPosition() const;
    // Marks this control and its ancestors for repainting; returns the root.
    rkCanvasControl* Refresh();
    void SetPosition(wxPoint position);
    void SetSize(wxSize size);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBaseSize(wxSize size);
    void SetEnabled(bool enabled);
    void NotifyParents(wxPoint where);
    // Every control of this subtree idle again: a press whose release went to a popup menu
    // or a dialog must not stay drawn pressed until the pointer passes over it.
    void ResetMouseStates();
    void SetFocusTo(rkCanvasControl* target);
    rkCanvasControl* ClearFocus();
    void FocusNext(rkCanvasControl* parent, rkCanvasControl* current);
    // Root only. A closed dialog is deleted at the next change, never while its own
    // code may still be running.
    void ShowDialog(rkCanvasControl* dialog);
    void CloseDialog();
    wxSize MeasureText(const wxString& text, const wxFont& font);

    rkCanvasControl* m_parent;
    rkCanvasControlList* m_children;
    rkCanvasControl* m_dialog;
    rkCanvasControl* m_closedDialog;
    wxString m_label;
    wxColour m_colour;
    wxColour m_textColour;
    wxColour m_hoverColour;
    wxColour m_disabledColour;
    bool m_enabled;
    bool m_focused;
    bool m_focusable;
    rkCanvasControl* m_focus;
    // On the root and on a dialog: the leaf of that tree the keyboard's focus ring rests
    // on. Cleared when that leaf goes.
    rkCanvasControl* m_ringItem = nullptr;
    wxSize m_viewSize;
    double m_textWidth;
    double m_textHeight;
    int m_mouseState;  // 0 idle, 1 pointer over it, 2 pressed
    // Controls of this subtree, itself included, whose mouse state is not idle: every
    // mouse event resets the states of the devices away from the pointer, and a thousand
    // devices' subtrees walked for nothing kept each click waiting. Counts a deleted
    // control on, so it may be too high, never too low.
    int m_statesHeld = 0;
    bool m_dirty;
    float m_scale;
    bool m_hidden;
    wxSize m_size;
    wxSize m_scaledSize;
    wxSize m_baseSize;
    wxPoint m_position;

private:
    void SetMouseState(int state);
    // This control's state turned held (not idle) or idle again: its ancestors count it.
    void CountStateHeld(bool held);
    void RetireDialog();
    // What the root's open dialog works on; null without one.
    const rkCanvasControl* ControlInOpenDialog() const;
    void CloseDialogEditingThis();
};
