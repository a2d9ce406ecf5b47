#pragma once
// The brand badge with the product name under it, the front label of the badge models.
// The picture is decoded once for every badge: a large rack holds hundreds of them.

#include <wx/string.h>

class wxGraphicsContext;

class rkBadgeLabel
{
public:
    // In the label's coordinates: the badge above, the name on the label line.
    void Draw(wxGraphicsContext* gc, const wxString& productName) const;
};
