// What a device under the veil shows and takes: a module of a lost modular switch goes
// dark with its host and takes no press, and comes back with it.

#include "devices/Condor.h"
#include "devices/Osprey.h"
#include "ports/DMXPort.h"
#include "support/CanvasProbe.h"
#include "support/OffScreen.h"

#include <gtest/gtest.h>

namespace
{
class Veiled : public ::testing::Test
{
protected:
    Veiled()
    {
        host = new rkCondor(&root);
        root.AddChild(host);
        module = new rkOsprey(&root);
        root.AddChild(module);
        module->m_host = host;
        module->m_hidden = false;
        module->m_linkState = LINK_HOSTED;
        module->SetPosition(wxPoint(0, 150));
        module->SetSize(wxSize(770, 70));
        host->m_linkState = LINK_ALIVE;
    }

    // The module alone, as the rack paints it; painting also decides what takes presses.
    wxImage PaintModule()
    {
        return PaintOffScreen(wxSize(770, 220),
                              [this](wxGraphicsContext* gc) { module->Paint(gc); });
    }

    // The middle of the module's first port, on the rack.
    wxPoint FirstPort() const
    {
        const rkDMXPort* port = module->m_dmxPorts[0];
        return module->m_position + port->m_position + wxPoint(20, 48);
    }

    rkCanvasControl root{nullptr, wxPoint(0, 0), wxSize(0, 0), ""};
    rkCondor* host;
    rkBaseNode* module;
};
} // namespace

TEST_F(Veiled, ModuleOfALostSwitchIsVeiledAndTakesNoPress)
{
    const wxImage alive = PaintModule();
    EXPECT_EQ(Route(&root, wxEVT_LEFT_DOWN, FirstPort().x, FirstPort().y), module->m_dmxPorts[0]);
    Route(&root, wxEVT_LEFT_UP, FirstPort().x, FirstPort().y);

    host->m_linkState = LINK_LOST;
    const wxImage veiled = PaintModule();
    EXPECT_EQ(Route(&root, wxEVT_LEFT_DOWN, FirstPort().x, FirstPort().y), nullptr);
    // The port's grey ring is no longer drawn over the veil.
    const wxPoint ring = FirstPort() + wxPoint(0, -18);
    EXPECT_NE(PixelAt(alive, ring), PixelAt(veiled, ring));

    host->m_linkState = LINK_ALIVE;
    EXPECT_EQ(PixelAt(PaintModule(), ring), PixelAt(alive, ring));
    EXPECT_EQ(Route(&root, wxEVT_LEFT_DOWN, FirstPort().x, FirstPort().y), module->m_dmxPorts[0]);
}
