// Every model's picture painted off screen (saved as model-<name>.png next to the test
// binary) and checked at the pixels that tell the pictures apart: rack ears, panels,
// housings, the gap between the strips and the badge.

#include "devices/BnCondor.h"
#include "devices/Condor.h"
#include "devices/Egret.h"
#include "devices/Finch.h"
#include "devices/Heron.h"
#include "devices/Kite.h"
#include "devices/Lark.h"
#include "devices/Osprey.h"
#include "devices/Petrel.h"
#include "devices/Plover.h"
#include "devices/Robin.h"
#include "devices/Tern.h"
#include "support/OffScreen.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
const wxColour Background = OffScreenBackground();
const wxColour Black(0, 0, 0);
const wxColour Slot(70, 70, 70);
const wxColour TernGrey(200, 200, 200);
const wxRect BadgeArea(40, 5, 91, 38);  // above the label line

// Pixels of the badge's brand blue in the area; panels are black, labels white or grey.
int BrandPixels(const wxImage& image, const wxRect& area)
{
    int count = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            count += image.GetBlue(x, y) > image.GetRed(x, y) + 60;
    return count;
}

// An alive, reachable, visible node of the model, painted alone.
wxImage Paint(rkBaseNode& node)
{
    node.m_hidden = false;
    node.m_linkState = LINK_ALIVE;
    return PaintOffScreen(node.m_size, [&node](wxGraphicsContext* gc) { node.Paint(gc); });
}

void Save(const wxImage& image, const std::string& name)
{
    EXPECT_FALSE(SaveBesideTests(image, "model-" + name + ".png").empty()) << name;
}

struct Pixel
{
    wxPoint at;
    wxColour colour;
};

struct ModelCase
{
    std::string name;
    std::function<rkBaseNode*(rkCanvasControl*)> create;
    std::vector<Pixel> pixels;
    bool badge;
};

// Ears black between their slots, slots grey, nothing between the strips, the back panel
// black where no port sits.
const std::vector<Pixel> RACK = {
    {{15, 22}, Black},        {{15, 13}, Slot},  {{755, 57}, Slot},
    {{755, 30}, Black},       {{400, 72}, Background},
    {{20, 140}, Background},  {{40, 140}, Black},
};

std::vector<Pixel> RackAnd(std::vector<Pixel> more)
{
    more.insert(more.end(), RACK.begin(), RACK.end());
    return more;
}

template <typename Model>
std::function<rkBaseNode*(rkCanvasControl*)> Make()
{
    return [](rkCanvasControl* parent) { return new Model(parent); };
}

const std::vector<ModelCase>& Models()
{
    static const std::vector<ModelCase> models = {
        {"finch", Make<rkFinch>(), {{{326, 5}, Black}, {{300, 60}, Background},
                                    {{326, 80}, Black}, {{400, 72}, Background}}, false},
        {"tern", Make<rkTern>(), {{{326, 5}, TernGrey}, {{355, 50}, Black},
                                  {{300, 60}, Background}, {{326, 140}, TernGrey}}, false},
        {"robin", Make<rkRobin>(), {{{215, 5}, Black}, {{200, 60}, Background},
                                    {{215, 140}, Black}, {{600, 35}, Background}}, false},
        {"heron", Make<rkHeron>(), RACK, false},
        {"lark", Make<rkLark>(), RACK, false},
        {"egret", Make<rkEgret>(), RACK, false},
        {"osprey", Make<rkOsprey>(), RACK, true},
        {"kite", Make<rkKite>(), RACK, true},
        {"plover", Make<rkPlover>(), RackAnd({{{600, 140}, Black}}), false},
        {"petrel", Make<rkPetrel>(), RACK, false},
        {"condor", Make<rkCondor>(), RACK, true},
        {"bncondor", Make<bnCondor>(), RACK, true},
    };
    return models;
}
} // namespace

TEST(ModelDrawing, EachModelShowsItsPicture)
{
    for (const ModelCase& model : Models())
    {
        SCOPED_TRACE(model.name);
        rkCanvasControl root(nullptr, wxPoint(0, 0), wxSize(0, 0), "");
        rkBaseNode* node = model.create(&root);
        root.AddChild(node);
        const wxImage image = Paint(*node);
        Save(image, model.name);
        for (const Pixel& pixel : model.pixels)
            EXPECT_EQ(PixelAt(image, pixel.at), Rgb(pixel.colour))
                << "at " << pixel.at.x << "," << pixel.at.y;
        if (model.badge)
            EXPECT_GT(BrandPixels(image, BadgeArea), 200);
        else
            EXPECT_EQ(BrandPixels(image, BadgeArea), 0);
    }
}

TEST(ModelDrawing, ModuleShowsItsFrontStripAlone)
{
    rkCanvasControl root(nullptr, wxPoint(0, 0), wxSize(0, 0), "");
    auto* host = new rkCondor(&root);
    root.AddChild(host);
    host->m_linkState = LINK_ALIVE;  // a lost host veils its modules
    auto* module = new rkOsprey(&root);
    root.AddChild(module);
    module->m_host = host;
    module->SetSize(wxSize(770, 145));  // room to see that nothing is drawn below
    const wxImage image = Paint(*module);
    EXPECT_EQ(PixelAt(image, {15, 22}), Rgb(Black));
    EXPECT_EQ(PixelAt(image, {40, 140}), Rgb(Background));
    EXPECT_EQ(PixelAt(image, {600, 110}), Rgb(Background));
}
