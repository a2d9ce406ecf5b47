#include "app/RackPanel.h"

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "devices/BaseNode.h"
#include "net/UpdateSocket.h"

#include <wx/graphics.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(rkRackPanel, rkBaseCanvasPanel)
    EVT_TIMER(ID_TIMER, rkRackPanel::OnTimer)
wxEND_EVENT_TABLE()

namespace
{
constexpr int TOP_MARGIN = 20;
constexpr int BOTTOM_MARGIN = 20;
constexpr int DEVICE_GAP = 40;
constexpr int MODULE_GAP = 5;
constexpr int SIDE_MARGINS = 40;
const wxPoint CANVAS_OFFSET(20, 20);

// A module sits close under its host; every other device keeps the wide gap.
int GapAbove(rkCanvasControl* device)
{
    auto* node = dynamic_cast<rkBaseNode*>(device);
    return node && node->m_host ? MODULE_GAP : DEVICE_GAP;
}
} // namespace

rkRackPanel::rkRackPanel(wxWindow* parent, wxWindowID id)
    : rkBaseCanvasPanel(parent, id, "Rack"), m_timer(this, ID_TIMER)
{
    m_root = new rkCanvasControl(nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString);
    SetOffset(CANVAS_OFFSET);
    m_timer.Start(HEARTBEAT_MS, wxTIMER_CONTINUOUS);
}

rkRackPanel::~rkRackPanel()
{
    m_timer.Stop();
    delete m_root;
}

void rkRackPanel::CollectDevices(rkCanvasControlList& list, bool includeHidden)
{
    list.Clear();
    for (rkCanvasControl* device : *m_root->m_children)
        if (includeHidden || !device->m_hidden)
            list.Append(device);
}

std::vector<rkCanvasControl*> rkRackPanel::VisibleDevices()
{
    rkCanvasControlList visible;
    CollectDevices(visible, false);
    return std::vector<rkCanvasControl*>(visible.begin(), visible.end());
}

void rkRackPanel::AddDevice(rkCanvasControl* device)
{
    m_root->AddChild(device);
    LayoutDevices();
    OnResize();
}

void rkRackPanel::InsertModule(rkCanvasControl* device, rkCanvasControl* host, int slotIndex)
{
    rkCanvasControlList& devices = *m_root->m_children;
    devices.DeleteObject(device);
    rkCanvasControlList::compatibility_iterator at = devices.Find(host);
    if (!at)
    {
        devices.Append(device);
        return;
    }
    if (slotIndex < 0)
    {
        devices.Insert(at, device);
        return;
    }
    for (int step = 0; step <= slotIndex && at; ++step)
        at = at->GetNext();
    if (at)
        devices.Insert(at, device);
    else
        devices.Append(device);
}

wxSize rkRackPanel::GetContentSize()
{
    const std::vector<rkCanvasControl*> visible = VisibleDevices();
    if (visible.empty())
        return wxSize(0, 0);
    int width = 0;
    int height = TOP_MARGIN + visible.front()->m_size.GetHeight();
    for (size_t i = 1; i < visible.size(); ++i)
        height += GapAbove(visible[i]) + visible[i]->m_size.GetHeight();
    for (rkCanvasControl* device : visible)
        width = std::max(width, device->m_size.GetWidth());
    return wxSize(width, height + BOTTOM_MARGIN);
}

void rkRackPanel::LayoutDevices()
{
    int y = 0;
    bool first = true;
    for (rkCanvasControl* device : VisibleDevices())
    {
        if (!first)
            y += GapAbove(device);
        first = false;
        device->SetPosition(wxPoint(0, y));
        y += device->m_size.GetHeight();
    }
}

void rkRackPanel::OnResize()
{
    const wxSize content = GetContentSize();
    const wxSize client = GetClientSize();
    // The rack grows with a wide window and never shrinks below its natural size.
    if (client.GetWidth() > content.GetWidth() && content.GetWidth() > 0)
        m_scale = std::max(1.0, double(client.GetWidth() - SIDE_MARGINS) / content.GetWidth());
    else
        m_scale = 1.0;
    // Devices report and grow all the time: the user's scroll position stays.
    SetScrollbars(1, 1, 0, static_cast<int>(content.GetHeight() * m_scale), 0,
                  GetScrollPos(wxVERTICAL));
    LayoutDevices();
}

void rkRackPanel::DrawBackground(wxGraphicsContext* gc)
{
    gc->Translate(m_offset.x, m_offset.y);
}

void rkRackPanel::OnTimer(wxTimerEvent&)
{
    if (m_root->m_dirty)
        Refresh(true);
    m_pollElapsed += HEARTBEAT_MS;
    if (m_pollElapsed >= POLL_INTERVAL_MS)
    {
        m_pollElapsed = 0;
        if (g_autoPoll && g_updateSocket)
            g_updateSocket->SendPoll();
    }
    for (rkCanvasControl* device : *m_root->m_children)
        if (auto* node = dynamic_cast<rkBaseNode*>(device))
            node->Tick(HEARTBEAT_MS);
}
