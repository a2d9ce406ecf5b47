/*
 * Builds a node from a model layout that starts hidden. It draws its front, and its back only when
 * it has no host, with the badge and product name as the front label.
 */
#include "devices/BadgeNode.h"

#include "devices/ModelLayout.h"

rkBadgeNode::rkBadgeNode(rkCanvasControl* parent, int dmxPortCount, const rkModelLayout& layout)
    : rkBaseNode19Inch(parent, dmxPortCount, 0)
{
    ApplyModelLayout(*this, layout);
    m_hidden = true;
}

wxSize rkBadgeNode::Draw(wxGraphicsContext* gc)
{
    DrawFront(gc);
    if (!m_host)
        DrawBack(gc);
    return m_size;
}

int rkBadgeNode::DrawFrontLabel(wxGraphicsContext* gc)
{
    m_badge.Draw(gc, m_productName);
    return 0;
}
