// Every text of every model's picture, measured by the pixels its letters cover: none runs
// into another or off its device, at the desktop text scalings 1.0, 1.25 and 2.0, with
// everyday settings and with the widest texts a device can report. Pictures are saved as
// texts-<model>-<content>-<state>.png next to the test binary.

#include "app/Globals.h"
#include "common/CanvasText.h"
#include "common/Colours.h"
#include "common/Controls/MeasuringContext.h"
#include "devices/BnCondor.h"
#include "devices/CanvasUIControl.h"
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
#include "ports/DMXPort.h"
#include "ports/EthernetPort.h"
#include "ports/SwitchPort.h"
#include "support/LocalSubnet.h"
#include "support/OffScreen.h"
#include "support/TextRecordingContext.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The three scalings the first test paints at. 1.0 has to come first: the pictures painted at it
// are the ones saved, and its text boxes become the reference that the later scalings are compared
// against.
const double TEXT_SCALINGS[] = {1.0, 1.25, 2.0};

// The desktop's text scaling, as GDK_DPI_SCALE or a desktop's font settings give it: the
// screen resolution GDK reports, which the toolkit grows every text by.
class TextScaling
{
public:
    // Reads the current resolution before changing it, so the destructor can put it back. For
    // example, scale 1.25 sets 96 × 1.25 = 120.
    explicit TextScaling(double scale)
        : m_screen(gdk_screen_get_default()), m_saved(gdk_screen_get_resolution(m_screen))
    {
        gdk_screen_set_resolution(m_screen, 96.0 * scale);
    }
    // Restoring when the object leaves scope keeps one scaling from carrying over into the next
    // pass of the loop or into later tests.
    ~TextScaling() { gdk_screen_set_resolution(m_screen, m_saved); }

    // Copying is deleted so that only one object holds and restores the saved resolution.
    TextScaling(const TextScaling&) = delete;
    TextScaling& operator=(const TextScaling&) = delete;

private:
    // The default screen is fetched once, and both the set and the restore go to it.
    GdkScreen* m_screen;
    double m_saved;
};

// A named way to build one model under a given canvas. The name is used in trace messages and
// picture file names, and the outline test looks models up by it.
struct Model
{
    std::string name;
    std::function<rkBaseNode*(rkCanvasControl*)> create;
};

// Only constructs the node. Attaching it to the root is left to PaintModel.
template <typename Node>
std::function<rkBaseNode*(rkCanvasControl*)> Make()
{
    return [](rkCanvasControl* parent) { return new Node(parent); };
}

// The port count is set right after construction, before the node is filled or painted, so
// FillEveryday and FillWidest see that many switch ports. The counts 10 and 18 give the small and
// large variants.
template <typename Switch>
std::function<rkBaseNode*(rkCanvasControl*)> MakeSwitch(int ports)
{
    return [ports](rkCanvasControl* parent) {
        auto* node = new Switch(parent);
        node->SetSwitchPortCount(ports);
        return node;
    };
}

// An Osprey module under a modular switch; the root owns both.
rkBaseNode* MakeModule(rkCanvasControl* parent)
{
    // The host is attached to the root here. The module itself is attached by PaintModel, like any
    // other model.
    auto* host = new rkCondor(parent);
    parent->AddChild(host);
    auto* module = new rkOsprey(parent);
    // Setting m_host is what makes PaintModel give the module the hosted link state. It also lets
    // the HostLost state reach the switch.
    module->m_host = host;
    module->SetSize(wxSize(770, 70));
    return module;
}

const std::vector<Model>& Models()
{
    // Built on the first call and kept. The outline test finds entries by name, so names must stay
    // unique.
    static const std::vector<Model> models = {
        {"finch", Make<rkFinch>()},
        {"robin", Make<rkRobin>()},
        {"tern", Make<rkTern>()},
        {"heron", Make<rkHeron>()},
        {"lark", Make<rkLark>()},
        {"egret", Make<rkEgret>()},
        {"osprey", Make<rkOsprey>()},
        {"kite", Make<rkKite>()},
        {"plover", Make<rkPlover>()},
        {"petrel", Make<rkPetrel>()},
        {"condor-s", MakeSwitch<rkCondor>(10)},
        {"condor-l", MakeSwitch<rkCondor>(18)},
        {"bncondor-s", MakeSwitch<bnCondor>(10)},
        {"bncondor-l", MakeSwitch<bnCondor>(18)},
        {"module", MakeModule},
    };
    return models;
}

// The address texts are rebuilt after the raw fields change, because the ethernet port paints
// those texts and not the numbers.
void SetAddress(rkBaseNode& node, const char* ip, const char* mask)
{
    node.m_net.ip = ParseIPv4(ip);
    node.m_net.mask = ParseIPv4(mask);
    node.m_ethernetPort->UpdateAddressTexts();
}

// What a lab device reports on an ordinary day.
void FillEveryday(rkBaseNode& node)
{
    node.m_settings.name = "FOH Robin";
    node.m_statusText = "OK";
    node.m_id = 12;
    node.m_settings.displayMode = 1;
    // Universes follow the port index (0, 1, 2 and so on), so each DMX port shows a different
    // number.
    for (size_t i = 0; i < node.m_dmxPorts.size(); ++i)
    {
        rkDMXPort* port = node.m_dmxPorts[i];
        port->m_settings.direction = DmxPortSettings::DIRECTION_OUTPUT;
        port->m_settings.protocol = DmxPortSettings::PROTOCOL_ARTNET;
        port->m_settings.universe = static_cast<int>(i);
    }
    for (rkSwitchPort* port : node.m_switchPorts)
        port->m_settings.role = SwitchPortSettings::ROLE_NORMAL;
    // With two or more switch ports, the first two become a loop pair that name each other by
    // one-based number: port 1 points to 2 and port 2 points to 1.
    if (node.m_switchPorts.size() >= 2)
    {
        node.m_switchPorts[0]->m_settings.role = SwitchPortSettings::ROLE_LOOP;
        node.m_switchPorts[0]->m_settings.loopPartner = 2;
        node.m_switchPorts[1]->m_settings.role = SwitchPortSettings::ROLE_LOOP;
        node.m_switchPorts[1]->m_settings.loopPartner = 1;
    }
    // This address lies in the same 10.77.0.x range as the everyday content's subnet host,
    // 10.77.0.1.
    SetAddress(node, "10.77.0.12", "255.255.255.0");
}

// The widest texts a device can report, on every port at once.
void FillWidest(rkBaseNode& node)
{
    // A run of W, one of the widest capitals, stretches the name as far as it can go.
    node.m_settings.name = "WWWWWWWWWWWWWWWWWWWWWW";
    node.m_statusText = "Overtemperature: fan 2 has stopped";
    node.m_id = 65535;
    node.m_settings.displayMode = 2;
    node.m_settings.locked = true;
    const int protocols[] = {DmxPortSettings::PROTOCOL_SACN, DmxPortSettings::PROTOCOL_SHOWNET,
                             DmxPortSettings::PROTOCOL_ARTNET};
    // Protocols and universes cycle by index modulo 3. For example, i = 4 gives protocols[1] and
    // 127, and since 4 is even that port is an output.
    const int universes[] = {63999, 127, 0xFF};
    for (size_t i = 0; i < node.m_dmxPorts.size(); ++i)
    {
        rkDMXPort* port = node.m_dmxPorts[i];
        // Odd indexes are inputs and even ones outputs, so neighbouring ports show both direction
        // texts side by side.
        port->m_settings.direction =
            i % 2 ? DmxPortSettings::DIRECTION_INPUT : DmxPortSettings::DIRECTION_OUTPUT;
        port->m_settings.protocol = protocols[i % 3];
        port->m_settings.universe = universes[i % 3];
    }
    const int roles[] = {SwitchPortSettings::ROLE_LOOP, SwitchPortSettings::ROLE_NORMAL,
                         SwitchPortSettings::ROLE_FILTER};
    // Roles cycle loop, normal, filter. Every port gets partner 18 and VLAN 4094, so loop ports
    // show a two-digit partner and the others a four-digit VLAN.
    for (size_t i = 0; i < node.m_switchPorts.size(); ++i)
    {
        rkSwitchPort* port = node.m_switchPorts[i];
        port->m_settings.role = roles[i % 3];
        port->m_settings.loopPartner = 18;
        port->m_settings.vlan = 4094;
    }
    // Both texts are fifteen characters long, with three digits in each of their four parts.
    SetAddress(node, "192.168.200.254", "255.255.255.255");
}

// One way to fill a node, plus the address the test computer is given in the states where the
// device should be in reach.
struct Content
{
    std::string name;
    void (*fill)(rkBaseNode&);
    const char* subnet;  // a host address on the device's subnet
};

// The order matters to the outline test, which paints CONTENTS[0], the everyday content.
const Content CONTENTS[] = {
    {"everyday", FillEveryday, "10.77.0.1"},
    {"widest", FillWidest, "192.168.200.1"},
};

// The link conditions a model is painted in. Unreachable differs from Alive only in the
// LocalSubnet PaintModel creates.
enum class State
{
    Alive,
    Lost,
    Unreachable,
    HostLost,  // a module whose switch is lost
};

// Pairs each state with the name used in trace messages and picture file names.
const std::pair<State, const char*> STATES[] = {
    {State::Alive, "alive"},
    {State::Lost, "lost"},
    {State::Unreachable, "unreachable"},
    {State::HostLost, "host-lost"},
};

// The picture, the texts recorded while painting it, and the node's rectangle that every non-empty
// text box must lie within.
struct Painted
{
    wxImage image;
    std::vector<rkDrawnText> texts;
    wxRect device;
};

// Builds the model fresh (fonts are made for the text scaling of the moment), fills it
// and paints it alone in the state, recording its texts.
Painted PaintModel(const Model& model, const Content& content, State state)
{
    // The root lives only in this call, so the picture and the texts are copied out into Painted
    // before returning. Because each call builds a new root, the fonts are made at the current
    // scaling.
    rkCanvasControl root(nullptr, wxPoint(0, 0), wxSize(0, 0), "");
    rkBaseNode* node = model.create(&root);
    root.AddChild(node);
    content.fill(*node);
    // The node is set to shown whatever it started as.
    node->m_hidden = false;
    // A module starts hosted and any other model starts alive. Lost overrides this, while HostLost
    // marks the host, not the module. HostLost dereferences m_host, which is why the test skips
    // that state for models other than the module.
    node->m_linkState = node->m_host ? LINK_HOSTED : LINK_ALIVE;
    if (state == State::Lost)
        node->m_linkState = LINK_LOST;
    if (state == State::HostLost)
        node->m_host->m_linkState = LINK_LOST;

    // Unreachable gets a LocalSubnet built without an address; every other state puts the computer
    // on the content's subnet. The object is not passed anywhere: it only has to exist until
    // painting ends.
    std::unique_ptr<LocalSubnet> subnet = state == State::Unreachable
                                              ? std::make_unique<LocalSubnet>()
                                              : std::make_unique<LocalSubnet>(content.subnet);
    Painted painted{wxImage(), {}, wxRect(node->m_position, node->m_size)};
    // The recorder wraps the off-screen context, so each text is painted and recorded at once. The
    // texts are copied out inside the callback, while the recorder still exists.
    painted.image = PaintOffScreen(node->m_size, [&](wxGraphicsContext* gc) {
        rkTextRecordingContext recorder(gc, node->m_size);
        node->Paint(&recorder);
        painted.texts = recorder.Texts();
    });
    return painted;
}

// Formats a text and its box for failure messages, for example "OK" at 12,30 size 14x9.
std::string Describe(const rkDrawnText& text)
{
    return "\"" + std::string(text.text.utf8_str()) + "\" at " + std::to_string(text.box.x) +
           "," + std::to_string(text.box.y) + " size " + std::to_string(text.box.width) + "x" +
           std::to_string(text.box.height);
}

// Empty boxes are skipped. Each pair is checked once, with j greater than i, so four texts give
// six touch checks. Containment is checked against the node's rectangle.
void ExpectLegible(const Painted& painted)
{
    const std::vector<rkDrawnText>& texts = painted.texts;
    for (size_t i = 0; i < texts.size(); ++i)
    {
        if (texts[i].box.IsEmpty())
            continue;
        EXPECT_TRUE(painted.device.Contains(texts[i].box))
            << Describe(texts[i]) << " leaves its device";
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(LettersTouch(texts[i], texts[j]))
                << Describe(texts[i]) << " runs into " << Describe(texts[j]);
    }
}

// True only when both lists hold the same texts in the same order and each box edge lies within 1
// pixel. For example, x 40 against 41 passes but 40 against 42 fails. Comparing the right and
// bottom edges as well catches boxes that grew.
bool SameBoxes(const std::vector<rkDrawnText>& a, const std::vector<rkDrawnText>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const wxRect& one = a[i].box;
        const wxRect& other = b[i].box;
        if (a[i].text != b[i].text || std::abs(one.x - other.x) > 1 ||
            std::abs(one.y - other.y) > 1 || std::abs(one.GetRight() - other.GetRight()) > 1 ||
            std::abs(one.GetBottom() - other.GetBottom()) > 1)
            return false;
    }
    return true;
}

// Lists one text per line, indented two spaces, for the failure message of the scaling comparison.
std::string Listing(const std::vector<rkDrawnText>& texts)
{
    std::string listing;
    for (const rkDrawnText& text : texts)
        listing += "  " + Describe(text) + "\n";
    return listing;
}
} // namespace

TEST(PictureTexts, NoTextRunsIntoAnotherOrOffItsDeviceAtAnyTextScaling)
{
    // Each case name mapped to its texts at scaling 1.0, filled during the first pass and read by
    // the later ones.
    std::map<std::string, std::vector<rkDrawnText>> atNaturalSize;
    for (double scaling : TEXT_SCALINGS)
    {
        // Set before any model is built and kept for the whole pass over models, contents and
        // states.
        TextScaling desktop(scaling);
        SCOPED_TRACE("text scaling " + std::to_string(scaling));
        for (const Model& model : Models())
            for (const Content& content : CONTENTS)
                for (const auto& [state, stateName] : STATES)
                {
                    // Only the module has a host that can be lost.
                    if (state == State::HostLost && model.name != "module")
                        continue;
                    const std::string name = model.name + "-" + content.name + "-" + stateName;
                    SCOPED_TRACE(name);
                    const Painted painted = PaintModel(model, content, state);
                    // An empty record would pass every check below. A failed ASSERT returns from
                    // the test body, so the cases after it are not run either.
                    ASSERT_FALSE(painted.texts.empty());
                    ExpectLegible(painted);
                    // Exact comparison works because 1.0 is written as a literal in TEXT_SCALINGS.
                    if (scaling == 1.0)
                    {
                        atNaturalSize[name] = painted.texts;
                        SaveBesideTests(painted.image, "texts-" + name + ".png");
                    }
                    else
                        EXPECT_TRUE(SameBoxes(painted.texts, atNaturalSize[name]))
                            << "texts moved; now:\n"
                            << Listing(painted.texts) << "at 1.0:\n"
                            << Listing(atNaturalSize[name]);
                }
    }
}

namespace
{
// Scales each channel to the range 0 to 1, linearises it (v/12.92 up to 0.03928, a 2.4 power curve
// above), then weights red, green and blue. White gives 1 and black gives 0.
double Luminance(const wxColour& colour)
{
    const auto channel = [](unsigned char value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.Red()) + 0.7152 * channel(colour.Green()) +
           0.0722 * channel(colour.Blue());
}

// The contrast ratio of the web's accessibility rules: 3 or more for the parts of a
// control that tell where it is.
double Contrast(const wxColour& a, const wxColour& b)
{
    const double one = Luminance(a);
    const double other = Luminance(b);
    // The result does not depend on argument order. For example, white against black gives (1 +
    // 0.05) / (0 + 0.05) = 21, and equal colours give 1.
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

// Reads only red, green and blue; any alpha in the image is ignored.
wxColour ColourAt(const wxImage& image, wxPoint at)
{
    return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y),
                    image.GetBlue(at.x, at.y));
}

// One model and the point where its outline's top edge is probed.
struct OutlineCase
{
    std::string model;
    wxPoint top;  // the middle of the outline's top edge, in the node's picture
};
} // namespace

TEST(PictureTexts, SettingsCirclesAndTheFinchWindowStandOutFromTheirPanels)
{
    // Circles of 30 at the summary's place plus the style's offset; the Finch's status
    // window a square of 20 at (345, 40). Their 2-pixel outlines cover the row above the
    // top edge and the row below it.
    const OutlineCase cases[] = {
        {"robin", {370 + 150 + 15, 15 + 5}},  {"heron", {520 + 150 + 15, 15 + 5}},
        {"lark", {400 + 255 + 15, 15 + 5}},   {"egret", {520 + 150 + 15, 15 + 5}},
        {"osprey", {605 + 90 + 15, 10 + 10}}, {"kite", {605 + 90 + 15, 10 + 10}},
        {"plover", {520 + 150 + 15, 15 + 5}}, {"condor-s", {605 + 90 + 15, 10 + 10}},
        {"finch", {345 + 10, 40}},
    };
    for (const OutlineCase& c : cases)
    {
        SCOPED_TRACE(c.model);
        // Cases find their model by name. The ASSERT ends the test if a name is not in Models().
        const auto model = std::find_if(Models().begin(), Models().end(),
                                        [&](const Model& m) { return m.name == c.model; });
        ASSERT_NE(model, Models().end());
        // Painted with the everyday content in the alive state, at whatever resolution GDK
        // currently has, since no TextScaling is set here.
        const wxImage image = PaintModel(*model, CONTENTS[0], State::Alive).image;
        // The panel is sampled 4 rows above the top edge, outside the 2-pixel outline, and the
        // inside 5 rows below it. For robin at (535, 20) that means (535, 16) and (535, 25), with
        // the outline rows at y 19 and 20.
        const wxColour panel = ColourAt(image, c.top + wxPoint(0, -4));
        const wxColour inside = ColourAt(image, c.top + wxPoint(0, 5));
        // Both outline rows must reach a contrast of 3 against the panel and against the inside.
        for (const wxPoint& row : {c.top + wxPoint(0, -1), c.top})
        {
            const wxColour outline = ColourAt(image, row);
            EXPECT_GE(Contrast(outline, panel), 3.0)
                << Rgb(outline) << " on the panel's " << Rgb(panel);
            EXPECT_GE(Contrast(outline, inside), 3.0)
                << Rgb(outline) << " around " << Rgb(inside);
        }
    }
}

namespace
{
// Fits the text and paints it alone, recording where its letters went.
struct FitCase
{
    // What FitText chose: the text, the font and the width.
    rkFittedText fitted;
    // What DrawTextIn actually drew, with the box its letters covered.
    rkDrawnText drawn;
};

// FitText runs first, then DrawTextIn draws at x 10, y 20 within the same room, both on one
// recorder in a 400 by 60 picture. The first recorded text is taken as the drawn one, and at(0)
// throws if nothing was recorded.
FitCase FitAndDraw(const wxString& text, const wxFont& font, double room)
{
    FitCase result;
    PaintOffScreen(wxSize(400, 60), [&](wxGraphicsContext* gc) {
        rkTextRecordingContext recorder(gc, wxSize(400, 60));
        result.fitted = FitText(&recorder, text, font, *wxWHITE, room);
        DrawTextIn(&recorder, text, font, *wxWHITE, 10, 20, room);
        result.drawn = recorder.Texts().at(0);
    });
    return result;
}

// Measures the natural width of the text in the font; the height is discarded.
double Width(const wxString& text, const wxFont& font)
{
    rkMeasuringContext measuring(font);
    double width = 0.0;
    double height = 0.0;
    measuring.Measure(text, &width, &height);
    return width;
}
} // namespace

TEST(PictureTexts, ATextThatDoesNotFitIsDrawnSmallerThenShortened)
{
    const wxFont font = CanvasFont(12);
    const double normal = Width("Normal", font);
    // Guards the room of 40 used below: the word has to be wider than 40 for that case to need
    // shrinking.
    ASSERT_GT(normal, 40.0);

    // A room equal to the natural width must leave both the word and the font size unchanged.
    const FitCase fits = FitAndDraw("Normal", font, normal);
    EXPECT_EQ(fits.fitted.text, "Normal");
    EXPECT_EQ(fits.fitted.font.GetFractionalPointSize(), font.GetFractionalPointSize());

    // A little too wide: the whole word, smaller, inside the room.
    const FitCase smaller = FitAndDraw("Normal", font, 40);
    EXPECT_EQ(smaller.drawn.text, "Normal");
    EXPECT_LT(smaller.fitted.font.GetFractionalPointSize(), font.GetFractionalPointSize());
    // Shrinking is bounded: the font ends smaller, but at no less than 70 percent of the original
    // size.
    EXPECT_GE(smaller.fitted.font.GetFractionalPointSize(), 0.7 * font.GetFractionalPointSize());
    EXPECT_LE(smaller.fitted.width, 40.0);
    EXPECT_LE(smaller.drawn.box.width, 40);
    EXPECT_GE(smaller.drawn.box.x, 10);
    // On the line the full-size word would stand on: the bottoms of the letters agree.
    EXPECT_NEAR(smaller.drawn.box.GetBottom(), fits.drawn.box.GetBottom(), 1);

    // Far too wide: whole words up to the ellipsis, at the smallest size.
    const FitCase shortened = FitAndDraw("Cannot reach this device", font, 90);
    // The ellipsis follows the last whole word that fits: "this" and "device" are dropped rather
    // than cut.
    EXPECT_EQ(shortened.drawn.text, wxString::FromUTF8("Cannot reach\xE2\x80\xA6"));
    EXPECT_LE(shortened.drawn.box.width, 90);

    // One long word is cut where it must be.
    const FitCase cut = FitAndDraw("WWWWWWWWWWWW", font, 60);
    EXPECT_TRUE(cut.drawn.text.EndsWith(wxString::FromUTF8("\xE2\x80\xA6"))) << cut.drawn.text;
    EXPECT_GT(cut.drawn.text.length(), 2u);
    EXPECT_LE(cut.drawn.box.width, 60);
}
