#pragma once
// A canvas control that records the notifications it hears, for driving control trees.

#include "common/Controls/CanvasControl.h"

#include <vector>

struct rkHeardClick
{
    rkCanvasControl* sender;
    wxPoint where;
};

class rkCanvasProbe : public rkCanvasControl
{
public:
    rkCanvasProbe(rkCanvasControl* parent, wxPoint position, wxSize size)
        : rkCanvasControl(parent, position, size, wxEmptyString)
    {
        if (parent)
            parent->AddChild(this);
    }
    ~rkCanvasProbe() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

    bool OnClick(rkCanvasControl* sender, wxPoint where) override
    {
        m_heard.push_back({sender, where});
        return m_stopsClicks;
    }
    const rkCanvasControl* EditedControl() const override { return m_edited; }
    int FilterChar(int keyCode) override
    {
        return keyCode == m_filteredKey ? m_filterAnswer : rkCanvasControl::FilterChar(keyCode);
    }

    std::vector<rkHeardClick> m_heard;
    bool m_stopsClicks = false;
    int m_filteredKey = -1;  // the one key this probe has an opinion on
    int m_filterAnswer = -1;
    bool* m_deleted = nullptr;
    const rkCanvasControl* m_edited = nullptr;  // as a dialog: the control it works on
};

inline wxMouseEvent MouseAt(wxEventType type, int x, int y)
{
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    return event;
}

// Routes a copy of the event into the tree, as the panel does.
inline rkCanvasControl* Route(rkCanvasControl* root, wxEventType type, int x, int y)
{
    wxMouseEvent event = MouseAt(type, x, y);
    return root->HandleMouse(event);
}
