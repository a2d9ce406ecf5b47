#include "devices/BadgeLabel.h"

#include "common/Colours.h"
#include "common/Pictures.h"

#include <wx/graphics.h>

rkBadgeLabel::rkBadgeLabel() : m_badgeImage(GetBadgeImage()), m_badge(m_badgeImage)
{
}

void rkBadgeLabel::Draw(wxGraphicsContext* gc, const wxString& productName) const
{
    gc->DrawBitmap(m_badge, 0, -40, 91, 46);
    gc->SetFont(CanvasFont(9), *wxWHITE);
    gc->DrawText(productName, 3, 10);
}
