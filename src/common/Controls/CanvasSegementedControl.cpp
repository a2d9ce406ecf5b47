/*
 * Lays out, draws and selects among equal-width segments. LayoutSegments measures every caption
 * through MeasureItems and sizes the segments from the widest. Draw and OnClick lay out first
 * while m_laidOut is false, since segment widths start at zero.
 */
#include "common/Controls/CanvasSegementedControl.h"

#include "common/Colours.h"
#include "common/Controls/MeasuringContext.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <algorithm>

rkCanvasSegementedControl::rkCanvasSegementedControl(rkCanvasControl* parent,
                                                     const wxArrayString& items,
                                                     int selection, const wxPoint& position,
                                                     const wxSize& size)
    : rkCanvasControl(parent, position, size, wxEmptyString), m_items(items),
      m_count(int(items.GetCount())), m_segmentWidth(0), m_segmentHeight(0),
      m_selection(selection), m_font(ControlFont()), m_laidOut(false)
{
    // Black is the caption colour over the filled, selected segment.
    m_textColour = *wxBLACK;
}

void rkCanvasSegementedControl::SetItems(const wxArrayString& items)
{
    m_items = items;
    m_count = int(items.GetCount());
    // Captions are centred by their own widths, so the new ones are measured.
    if (m_laidOut)
        MeasureItems();
}

wxSize rkCanvasSegementedControl::LayoutSegments()
{
    SetSize(m_baseSize);
    MeasureItems();
    // The height grows to fit the tallest caption and never drops below the base.
    if (m_size.y < m_textHeight)
        SetHeight(int(m_textHeight));
    // Each segment is the widest caption plus 10; three items with a widest of 30 give segments of
    // 40 and a row of 120, and a base of 150 stretches them to 50.
    m_segmentWidth = int(m_textWidth + 10);
    m_segmentHeight = m_size.y;
    SetWidth(m_count * m_segmentWidth);
    m_laidOut = true;
    if (m_count > 0 && m_size.x < m_baseSize.x)
    {
        SetWidth(m_baseSize.x);
        // Integer division leaves the remainder columns past the last segment: a base of 151 gives
        // 50, and SegmentAt hands column 150 to the last segment.
        m_segmentWidth = m_size.x / m_count;
    }
    return m_size;
}

wxSize rkCanvasSegementedControl::Draw(wxGraphicsContext* gc)
{
    const wxColour line = m_mouseState == 1 ? m_hoverColour : m_colour;
    gc->SetFont(m_font, line);
    if (!m_laidOut)
        LayoutSegments();
    for (int i = 0; i < m_count; ++i)
        DrawSegment(gc, i, line);
    return m_size;
}

bool rkCanvasSegementedControl::OnClick(rkCanvasControl*, wxPoint where)
{
    // A press can come before the first paint laid the segments out.
    if (!m_laidOut)
        LayoutSegments();
    if (m_count > 0)
        m_selection = SegmentAt(where.x);
    // False lets the press bubble on, so owners read the new m_selection.
    return false;
}

wxRect rkCanvasSegementedControl::SegmentRect(int index) const
{
    return wxRect(index * m_segmentWidth, 0, m_segmentWidth, m_segmentHeight);
}

int rkCanvasSegementedControl::SegmentAt(int x) const
{
    return std::min(x / m_segmentWidth, m_count - 1);
}

void rkCanvasSegementedControl::MeasureItems()
{
    rkMeasuringContext measuring(m_font);
    // The per-item widths centre each caption; m_textWidth and m_textHeight keep the maxima.
    m_textWidths.Clear();
    m_textWidth = 0.0;
    m_textHeight = 0.0;
    for (const wxString& item : m_items)
    {
        double width = 0.0;
        double height = 0.0;
        measuring.Measure(item, &width, &height);
        m_textWidths.Add(width);
        m_textWidth = std::max(m_textWidth, width);
        m_textHeight = std::max(m_textHeight, height);
    }
}

void rkCanvasSegementedControl::DrawSegment(wxGraphicsContext* gc, int index,
                                            const wxColour& line)
{
    const wxRect rect = SegmentRect(index);
    const bool selected = index == m_selection;
    gc->SetPen(wxPen(line, 1, wxPENSTYLE_SOLID));
    // The selected segment is filled with the line colour and its caption drawn in m_textColour;
    // the others are outlined, with captions in the line colour.
    gc->SetBrush(selected ? wxBrush(line, wxBRUSHSTYLE_SOLID) : *wxTRANSPARENT_BRUSH);
    gc->DrawRectangle(rect.x, rect.y, rect.width, rect.height);
    gc->SetFont(m_font, selected ? m_textColour : line);
    gc->DrawText(m_items[index], rect.x + (rect.width - m_textWidths[index]) * 0.5,
                 (m_segmentHeight - m_textHeight) * 0.5 + 1.0);
}
