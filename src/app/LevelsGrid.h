#pragma once
// The 512 levels of one universe as a grid of 32 columns and 16 rows, each cell coloured
// by the source whose level won it, with sACN's priority per address under the level
// when a source sends one. Drawn from the last levels it was given; the owner decides
// how often, and only the cells that changed are drawn again (a fade on a few channels
// costs a few cells, not 512 texts).
//
// Coordinates: client pixels; the grid fills the client area.

#include "signal/MergedLevels.h"

#include <wx/bitmap.h>
#include <wx/window.h>

#include <map>

enum class LevelFormat
{
    Decimal,  // 0-255
    Percent,
    Hex,
};

wxString LevelText(uint8_t level, LevelFormat format);

class rkLevelsGrid : public wxWindow
{
public:
    static constexpr int COLUMNS = 32;
    static constexpr int ROWS = 16;

    explicit rkLevelsGrid(wxWindow* parent);

    // Repaints the cells whose level, winner or priority changed.
    void SetLevels(const MergedLevels& levels);
    void SetFormat(LevelFormat format);
    const MergedLevels& Levels() const { return m_levels; }
    // The cell of a channel (0-511) in client pixels.
    wxRect CellRect(int channel) const;
    // Every cell that meets within (client pixels), or all of them.
    void Draw(wxDC& dc) const;
    void Draw(wxDC& dc, const wxRegion& within) const;

private:
    void OnPaint(wxPaintEvent& event);
    void DrawCell(wxDC& dc, int channel) const;
    // The text's middle at x, y.
    void DrawCentred(wxDC& dc, const wxString& text, int x, int y) const;

    MergedLevels m_levels;
    LevelFormat m_format = LevelFormat::Decimal;
    mutable std::map<wxString, wxBitmap> m_texts;  // each text's picture in the grid's one font
};
