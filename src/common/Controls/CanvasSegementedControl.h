#pragma once
// A row of equal-width segments, one per item, one of them selected. A press selects
// the segment under it and bubbles on; owners read and write m_selection directly.

#include "common/Controls/CanvasControl.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>

class rkCanvasSegementedControl : public rkCanvasControl
{
public:
    rkCanvasSegementedControl(rkCanvasControl* parent, const wxArrayString& items,
                              int selection, const wxPoint& position, const wxSize& size);

    // Keeps the segment size of the last layout, so a shorter list keeps the width
    // measured for the longer one.
    void SetItems(const wxArrayString& items);
    wxSize LayoutSegments();
    wxSize Draw(wxGraphicsContext* gc) override;
    bool OnClick(rkCanvasControl* sender, wxPoint where) override;

    wxRect SegmentRect(int index) const;
    // The segment under x; the columns right of the last segment belong to it.
    int SegmentAt(int x) const;

    wxArrayString m_items;
    int m_count;
    int m_segmentWidth;
    int m_segmentHeight;
    wxArrayDouble m_textWidths;
    int m_selection;
    wxFont m_font;
    bool m_laidOut;

private:
    void MeasureItems();
    void DrawSegment(wxGraphicsContext* gc, int index, const wxColour& line);
};
