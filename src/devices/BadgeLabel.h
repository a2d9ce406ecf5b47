#pragma once
// The brand badge with the product name under it, the front label of the badge models.
// Loads the picture once per owner.

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

class wxGraphicsContext;

class rkBadgeLabel
{
public:
    rkBadgeLabel();

    // In the label's coordinates: the badge above, the name on the label line.
    void Draw(wxGraphicsContext* gc, const wxString& productName) const;

    wxImage m_badgeImage;
    wxBitmap m_badge;
};
