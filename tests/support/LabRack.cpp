/*
 * Reads the lab rack in the terms a test needs: nodes found by address and read-back state,
 * controls mapped from canvas units to client pixels, and windows or single nodes painted off
 * screen into images or drawn texts.
 */
#include "support/LabRack.h"

#include "app/RackPanel.h"
#include "common/IPv4.h"
#include "devices/BaseNode.h"
#include "support/OffScreen.h"
#include "support/RackNodes.h"
#include "support/TextRecordingContext.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <algorithm>
#include <memory>

namespace
{
// Top-left corner in canvas units.
wxPoint CanvasPosition(const rkCanvasControl* control)
{
    wxPoint at(0, 0);
    // Sums the offsets of the control and its ancestors but not the root's: a child at (5,10) in a
    // group at (100,200) under the root gives (105,210).
    for (; control && control->m_parent; control = control->m_parent)
        at += control->m_position;
    return at;
}
} // namespace

rkBaseNode* LabNodeAt(rkRackPanel* rack, const char* address)
{
    for (rkBaseNode* node : RackNodes(rack))
        if (node->m_net.ip == ParseIPv4(address) && !node->m_host)
            return node;
    return nullptr;
}

bool LabAllReadBack(rkRackPanel* rack, size_t devices)
{
    size_t standAlone = 0;
    for (rkBaseNode* node : RackNodes(rack))
    {
        if (node->m_host)
            continue;
        ++standAlone;
        if (node->m_queryStep != QUERY_IDLE || node->m_linkState != LINK_ALIVE)
            return false;
    }
    // Comparing the count makes a missing or extra stand-alone device fail too.
    return standAlone == devices;
}

void ScrollIntoView(rkRackPanel* rack, const rkCanvasControl* control)
{
    // Leaves 20 units above the control, clamped at zero: y 300 at scale 2 scrolls to 580.
    rack->Scroll(0, std::max(0, int(CanvasPosition(control).y * rack->m_scale) - 20));
}

wxRect ClientRectOf(rkRackPanel* rack, const rkCanvasControl* control)
{
    const wxPoint canvas = CanvasPosition(control);
    const double scale = rack->m_scale;
    const int scroll = rack->GetScrollPos(wxVERTICAL);
    // One pixel is added to each side to cover what truncating the scaled size drops.
    return wxRect(int(rack->m_offset.x + scale * canvas.x),
                  int(rack->m_offset.y + scale * (canvas.y - scroll)),
                  int(scale * control->m_size.x) + 1, int(scale * control->m_size.y) + 1);
}

wxImage PaintRackWindow(rkRackPanel* rack)
{
    return PaintWindow(rack);
}

wxImage PaintWindow(rkBaseCanvasPanel* panel)
{
    const wxSize size = panel->GetClientSize();
    wxBitmap bitmap(size, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(panel->GetBackgroundColour()));
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        panel->PaintCanvas(gc.get());
    }
    return bitmap.ConvertToImage();
}

std::vector<wxString> DrawnTexts(rkBaseNode* node)
{
    std::vector<wxString> texts;
    PaintOffScreen(node->m_size, [&](wxGraphicsContext* gc) {
        rkTextRecordingContext recorder(gc, node->m_size);
        // Shifts the node to the origin of a buffer of its own size.
        recorder.Translate(-node->m_position.x, -node->m_position.y);
        node->Paint(&recorder);
        for (const rkDrawnText& text : recorder.Texts())
            texts.push_back(text.text);
    });
    return texts;
}

int CountRed(const wxImage& image, const wxRect& within)
{
    // Clipping to the image keeps every pixel read inside its bounds.
    const wxRect inside = within.Intersect(wxRect(image.GetSize()));
    int count = 0;
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x)
            count += image.GetRed(x, y) > 180 && image.GetGreen(x, y) < 70 && image.GetBlue(x, y) < 70;
    return count;
}
