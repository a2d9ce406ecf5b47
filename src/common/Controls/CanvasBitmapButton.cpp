/*
 * Shows a picture loaded from XPM data as a button: the constructor sizes the button to the image,
 * SetImageScale resizes it, and Draw stretches the bitmap over the scaled size, darkened while the
 * button is pressed.
 */
#include "common/Controls/CanvasBitmapButton.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

rkCanvasBitmapButton::rkCanvasBitmapButton(rkCanvasControl* parent, const wxPoint& position,
                                           const char* const* xpm)
    : rkCanvasButton(parent, position, wxSize(40, 20), "Button"), m_imageScale(1.0f)
{
    if (!xpm)
        return;
    m_image = wxImage(xpm);
    if (!m_image.IsOk())
        return;
    m_bitmap = wxBitmap(m_image, wxDisplayDepth(), 1.0);
    SetSize(m_image.GetSize());
}

void rkCanvasBitmapButton::SetImageScale(float factor)
{
    m_imageScale = factor;
    // m_size becomes the scaled image size, truncated: a 32 x 16 image at 1.5 gives 48 x 24, and
    // SetSize then scales that by the control's m_scale.
    SetSize(wxSize(int(m_image.GetWidth() * factor), int(m_image.GetHeight() * factor)));
}

wxSize rkCanvasBitmapButton::Draw(wxGraphicsContext* gc)
{
    if (!m_image.IsOk())
        return wxSize(0, 0);
    // The bitmap fills m_scaledSize, so it follows both the image scale and the control scale.
    gc->DrawBitmap(m_bitmap, 0, 0, m_scaledSize.x, m_scaledSize.y);
    // State 2 is the pressed state that OnMouse sets on a left press.
    if (m_mouseState == 2)
    {
        const wxColour shade(0, 0, 0, 150);
        gc->SetPen(wxPen(shade, 1, wxPENSTYLE_SOLID));
        gc->SetBrush(wxBrush(shade, wxBRUSHSTYLE_SOLID));
        gc->DrawRectangle(0, 0, m_scaledSize.x, m_scaledSize.y);
    }
    return m_scaledSize;
}
