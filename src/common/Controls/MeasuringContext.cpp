/*
 * Members are built in declaration order, so the DC selects the finished bitmap and the context
 * draws on that DC; a failed Create leaves m_gc null.
 */
#include "common/Controls/MeasuringContext.h"

rkMeasuringContext::rkMeasuringContext(const wxFont& font)
    : m_bitmap(100, 100, wxDisplayDepth()), m_dc(m_bitmap),
      m_gc(wxGraphicsContext::Create(m_dc))
{
    if (m_gc)
        m_gc->SetFont(font, *wxWHITE);
}

void rkMeasuringContext::Measure(const wxString& text, double* width, double* height)
{
    *width = 0.0;
    *height = 0.0;
    if (m_gc)
        m_gc->GetTextExtent(text, width, height);
}
