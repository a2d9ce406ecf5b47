/*
 * Converts each XPM picture to a graphics bitmap once per renderer and draws from that cache. The
 * map is allocated with new and never deleted.
 */
#include "common/SharedPicture.h"

#include <wx/bitmap.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <map>
#include <utility>

void DrawSharedPicture(wxGraphicsContext* gc, const char* const* xpm, double x, double y,
                       double width, double height)
{
    using Key = std::pair<const char* const*, wxGraphicsRenderer*>;
    static auto* const converted = new std::map<Key, wxGraphicsBitmap>;
    // The renderer is part of the key, so a bitmap is only reused with the renderer that created
    // it.
    const Key key(xpm, gc->GetRenderer());
    auto found = converted->find(key);
    if (found == converted->end())
        found = converted->emplace(key, gc->CreateBitmap(wxBitmap(wxImage(xpm)))).first;
    gc->DrawBitmap(found->second, x, y, width, height);
}
