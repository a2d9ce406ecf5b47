#pragma once
// An off-screen graphics context for measuring text outside a paint, set to one font.

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>

class rkMeasuringContext
{
public:
    explicit rkMeasuringContext(const wxFont& font);

    // Extent of the text in the font given at construction; 0 x 0 without a context.
    void Measure(const wxString& text, double* width, double* height);

private:
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
    std::unique_ptr<wxGraphicsContext> m_gc;  // released before the DC it draws on
};
