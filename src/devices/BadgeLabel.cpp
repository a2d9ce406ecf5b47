/*
 * Draws the shared badge at half its size, 91 x 46, above the origin, then the product name in
 * white below it.
 */
#include "devices/BadgeLabel.h"

#include "common/Colours.h"
#include "common/Pictures.h"
#include "common/SharedPicture.h"

#include <wx/graphics.h>

void rkBadgeLabel::Draw(wxGraphicsContext* gc, const wxString& productName) const
{
    DrawSharedPicture(gc, GetBadgeImage(), 0, -40, 91, 46);
    gc->SetFont(CanvasFont(9), *wxWHITE);
    gc->DrawText(productName, 3, 10);
}
