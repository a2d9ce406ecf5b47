#include "devices/BadgeLabel.h"

#include "common/Colours.h"
#include "common/Pictures.h"

#include <wx/bitmap.h>
#include <wx/graphics.h>
#include <wx/image.h>

namespace
{
// The badge as the drawing back end holds it, made on first use and kept for good:
// converting the picture on every paint cost more than drawing the rest of the device.
const wxGraphicsBitmap& BadgeFor(wxGraphicsContext* gc)
{
    static wxGraphicsRenderer* renderer = nullptr;
    static wxGraphicsBitmap* badge = nullptr;
    if (!badge || renderer != gc->GetRenderer())
    {
        static const wxBitmap picture{wxImage(GetBadgeImage())};
        delete badge;
        badge = new wxGraphicsBitmap(gc->CreateBitmap(picture));
        renderer = gc->GetRenderer();
    }
    return *badge;
}
} // namespace

void rkBadgeLabel::Draw(wxGraphicsContext* gc, const wxString& productName) const
{
    gc->DrawBitmap(BadgeFor(gc), 0, -40, 91, 46);
    gc->SetFont(CanvasFont(9), *wxWHITE);
    gc->DrawText(productName, 3, 10);
}
