#include "app/LevelsGrid.h"

#include "common/Colours.h"

#include <wx/dcbuffer.h>

wxString LevelText(uint8_t level, LevelFormat format)
{
    switch (format)
    {
    case LevelFormat::Percent:
        // As consoles show it: 255 is 100, anything above 0 at least 1.
        return wxString::Format("%d", level == 0 ? 0 : std::max(1, (level * 100 + 127) / 255));
    case LevelFormat::Hex:
        return wxString::Format("%02X", level);
    case LevelFormat::Decimal:
        break;
    }
    return wxString::Format("%d", level);
}

rkLevelsGrid::rkLevelsGrid(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(COLUMNS * 30, ROWS * 30))
{
    m_levels.winner.fill(MergedLevels::NO_SOURCE);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &rkLevelsGrid::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh();
        event.Skip();
    });
}

void rkLevelsGrid::SetLevels(const MergedLevels& levels)
{
    m_levels = levels;
    Refresh();
}

void rkLevelsGrid::SetFormat(LevelFormat format)
{
    m_format = format;
    Refresh();
}

wxRect rkLevelsGrid::CellRect(int channel) const
{
    const wxSize size = GetClientSize();
    const int column = channel % COLUMNS;
    const int row = channel / COLUMNS;
    const int left = column * size.x / COLUMNS;
    const int top = row * size.y / ROWS;
    return wxRect(left, top, (column + 1) * size.x / COLUMNS - left, (row + 1) * size.y / ROWS - top);
}

void rkLevelsGrid::Draw(wxDC& dc) const
{
    dc.SetBackground(wxBrush(DarkGreyColour()));
    dc.Clear();
    dc.SetFont(CanvasFont(9, wxFONTWEIGHT_NORMAL));
    dc.SetPen(wxPen(BlackColour()));
    for (int channel = 0; channel < COLUMNS * ROWS; ++channel)
    {
        const wxRect cell = CellRect(channel);
        const int winner = m_levels.winner[size_t(channel)];
        dc.SetBrush(wxBrush(winner == MergedLevels::NO_SOURCE ? DarkGreyColour() : SourceColour(winner)));
        dc.DrawRectangle(cell);
        if (winner == MergedLevels::NO_SOURCE)
            continue;
        dc.SetTextForeground(*wxWHITE);
        wxString text = LevelText(m_levels.levels[size_t(channel)], m_format);
        if (m_levels.addressPriority)
            text += wxString::Format("\n%u", m_levels.priority[size_t(channel)]);
        dc.DrawLabel(text, cell, wxALIGN_CENTER);
    }
}

void rkLevelsGrid::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}
