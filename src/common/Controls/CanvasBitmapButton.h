#pragma once
// A button that shows a picture instead of a caption, darkened while pressed.

#include "common/Controls/CanvasButton.h"

#include <wx/bitmap.h>
#include <wx/image.h>

class rkCanvasBitmapButton : public rkCanvasButton
{
public:
    // Without a valid picture the button stays 40 x 20 and draws nothing.
    rkCanvasBitmapButton(rkCanvasControl* parent, const wxPoint& position,
                         const char* const* xpm);

    void SetImageScale(float factor);
    wxSize Draw(wxGraphicsContext* gc) override;

    wxImage m_image;
    float m_imageScale;
    wxBitmap m_bitmap;
};
