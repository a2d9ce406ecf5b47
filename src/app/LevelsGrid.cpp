/*
 * Paints one cell per channel in a fixed grid. Each cell is filled with its winning source's
 * colour, or dark grey when no source wins, and shows its level in the chosen format, with the
 * priority beneath it when priorities are per address. SetLevels queues repaints only for the
 * cells whose level, winner or priority changed, or for the whole grid when the priority mode
 * changed. Painting is buffered and redraws only the cells that touch the update region. Texts are
 * drawn from a cache of white pictures with alpha, keyed by string.
 */
#include "app/LevelsGrid.h"

#include "common/Colours.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>

namespace
{
// White text on nothing: its coverage becomes the picture's alpha, so it draws over any
// cell colour as the text itself would.
wxBitmap TextPicture(const wxString& text, const wxFont& font)
{
    wxMemoryDC dc;
    dc.SetFont(font);
    const wxSize size = dc.GetTextExtent(text);
    // At least one pixel each way, so that an empty text still yields a valid bitmap.
    wxBitmap black(std::max(size.x, 1), std::max(size.y, 1), 24);
    dc.SelectObject(black);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText(text, 0, 0);
    dc.SelectObject(wxNullBitmap);
    wxImage image = black.ConvertToImage();
    image.InitAlpha();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            // White drawn on black makes red equal to the text's coverage, which DrawBitmap's mask
            // flag then uses as transparency.
            image.SetAlpha(x, y, image.GetRed(x, y));
            image.SetRGB(x, y, 255, 255, 255);
        }
    return wxBitmap(image);
}
} // namespace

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
    // Until the first SetLevels, every cell has no source, so the grid starts grey and without
    // text.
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
    // A change of mode moves every cell between one line and two, so the per-cell comparison is
    // skipped and the whole grid is repainted.
    const bool whole = levels.addressPriority != m_levels.addressPriority;
    for (int channel = 0; channel < COLUMNS * ROWS && !whole; ++channel)
    {
        const size_t c = size_t(channel);
        if (levels.levels[c] != m_levels.levels[c] || levels.winner[c] != m_levels.winner[c] ||
            levels.priority[c] != m_levels.priority[c])
            RefreshRect(CellRect(channel), false);
    }
    // RefreshRect only queues a paint, so storing the new levels after the comparison still gets
    // them drawn.
    m_levels = levels;
    if (whole)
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
    // Edges come from integer division of the client size, so neighbouring cells share an edge,
    // widths differ by at most one pixel, and the last column and row end exactly at the client
    // edge.
    const int left = column * size.x / COLUMNS;
    const int top = row * size.y / ROWS;
    return wxRect(left, top, (column + 1) * size.x / COLUMNS - left, (row + 1) * size.y / ROWS - top);
}

void rkLevelsGrid::Draw(wxDC& dc) const
{
    Draw(dc, wxRegion(wxRect(GetClientSize())));
}

void rkLevelsGrid::Draw(wxDC& dc, const wxRegion& within) const
{
    // The cache is keyed by text alone, so this one font, set before any cell is drawn, keeps
    // every cached picture alike.
    dc.SetFont(CanvasFont(9, wxFONTWEIGHT_NORMAL));
    dc.SetPen(wxPen(BlackColour()));
    dc.SetTextForeground(*wxWHITE);
    for (int channel = 0; channel < COLUMNS * ROWS; ++channel)
        if (within.Contains(CellRect(channel)) != wxOutRegion)
            DrawCell(dc, channel);
}

void rkLevelsGrid::DrawCell(wxDC& dc, int channel) const
{
    const wxRect cell = CellRect(channel);
    const int winner = m_levels.winner[size_t(channel)];
    dc.SetBrush(wxBrush(winner == MergedLevels::NO_SOURCE ? DarkGreyColour() : SourceColour(winner)));
    dc.DrawRectangle(cell);
    if (winner == MergedLevels::NO_SOURCE)
        return;
    const wxString level = LevelText(m_levels.levels[size_t(channel)], m_format);
    // Without per-address priority the level is centred in the cell; otherwise the level sits half
    // a line above the middle and the priority half a line below it.
    if (!m_levels.addressPriority)
    {
        DrawCentred(dc, level, cell.GetLeft() + cell.width / 2, cell.GetTop() + cell.height / 2);
        return;
    }
    const int lineHeight = dc.GetCharHeight();
    const int middle = cell.GetTop() + cell.height / 2;
    DrawCentred(dc, level, cell.GetLeft() + cell.width / 2, middle - lineHeight / 2);
    DrawCentred(dc, wxString::Format("%u", m_levels.priority[size_t(channel)]),
                cell.GetLeft() + cell.width / 2, middle + lineHeight / 2);
}

void rkLevelsGrid::DrawCentred(wxDC& dc, const wxString& text, int x, int y) const
{
    // Laying a text out costs far more than copying its picture: each is laid out once.
    auto picture = m_texts.find(text);
    if (picture == m_texts.end())
        picture = m_texts.emplace(text, TextPicture(text, dc.GetFont())).first;
    const wxSize size = picture->second.GetSize();
    dc.DrawBitmap(picture->second, x - size.x / 2, y - size.y / 2, true);
}

void rkLevelsGrid::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Only cells that meet the update region are redrawn, so a paint queued by SetLevels touches
    // just the changed cells.
    Draw(dc, GetUpdateRegion());
}
