// Canvas controls painted off screen: one sheet with every control in each of its
// states (saved as state-sheet.png next to the test binary), checked pixel by pixel,
// and the layouts that need measured text.

#include "common/Colours.h"
#include "common/Controls/CanvasBitmapButton.h"
#include "common/Controls/CanvasHexKeyboard.h"
#include "common/Controls/CanvasIPTextControl.h"
#include "common/Controls/CanvasNumberKeyboard.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasSwitchAndButton.h"
#include "common/Pictures.h"
#include "support/CanvasProbe.h"
#include "support/OffScreen.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/imagpng.h>

#include <functional>
#include <memory>

namespace
{
// Colour the off-screen painter clears to; a pixel that no control drew on reads as this colour in
// the checks below.
const wxColour Background = OffScreenBackground();

// Lets a test paint a bare root control; the root's Paint draws its whole tree into an image of
// the given size.
wxImage PaintOffScreen(rkCanvasControl& root, wxSize size)
{
    return PaintOffScreen(size, [&root](wxGraphicsContext* gc) { root.Paint(gc); });
}

// A point given in a control's own coordinates, in the sheet's.
wxPoint On(const rkCanvasControl* control, int x, int y)
{
    // Climbs the parent chain and adds each m_position, giving the point in the topmost ancestor's
    // (the sheet's) coordinates. Example: a button at Cell(0, 1) = (280, 38) under a root at (0,
    // 0) maps its (3, 3) to (283, 41).
    wxPoint at(x, y);
    for (; control; control = control->m_parent)
        at += control->m_position;
    return at;
}

// Builds the wxArrayString that the segmented control takes from string literals, in the given
// order.
wxArrayString Items(std::initializer_list<const char*> texts)
{
    wxArrayString items;
    for (const char* text : texts)
        items.Add(text);
    return items;
}

// Every control in each of its states, one row per class, a title above each cell.
class StateSheet
{
public:
    // Top y of each row, indexed by Cell's row: buttons, bitmap buttons, switches,
    // switch-and-buttons, segments, text fields, IP fields and keypads, in that order.
    static constexpr int RowTops[] = {20, 80, 150, 210, 270, 330, 390, 450};
    // Cells reach to x = 10 + 270 × 3 plus a 150-wide field, so 1100 leaves margin on the right.
    const wxSize Size{1100, 650};

    wxPoint Cell(int row, int column) const
    {
        // Columns are 270 pixels apart, starting at x = 10, and the 18 below the row top leaves
        // room for the title. Example: Cell(4, 2) = (550, 348).
        return wxPoint(10 + 270 * column, RowTops[row] + 18);
    }

    // Hangs the control under m_root and records its title 18 pixels above its position. The
    // control must already be placed, so Add is called after construction. It returns the same
    // pointer so callers can set a state on it.
    template <typename Control>
    Control* Add(Control* control, const wxString& title)
    {
        m_root.AddChild(control);
        m_titles.push_back({control->m_position - wxPoint(0, 18), title});
        return control;
    }

    // The tree is drawn first and the titles after it in white 8-point text, so a title stays
    // readable even where a control has grown under it.
    wxImage Paint()
    {
        return PaintOffScreen(Size, [this](wxGraphicsContext* gc) {
            m_root.Paint(gc);
            gc->SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL),
                        *wxWHITE);
            for (const auto& title : m_titles)
                gc->DrawText(title.second, title.first.x, title.first.y);
        });
    }

    rkCanvasControl m_root{nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString};

private:
    // Title origins and texts in the order they were added; only Paint reads them.
    std::vector<std::pair<wxPoint, wxString>> m_titles;
};

// Each button sits on row 0 at 100×30 with the caption "Update", so the cells differ only in the
// state the caller sets afterwards.
rkCanvasButton* SheetButton(StateSheet& sheet, int column, const wxString& title)
{
    return sheet.Add(
        new rkCanvasButton(&sheet.m_root, sheet.Cell(0, column), wxSize(100, 30), "Update"),
        title);
}

// The width parameter lets one cell use an odd width (61) while the others use 60.
rkCanvasSwitch* SheetSwitch(StateSheet& sheet, int column, bool on, int width,
                            const wxString& title)
{
    return sheet.Add(
        new rkCanvasSwitch(&sheet.m_root, on, sheet.Cell(2, column), wxSize(width, 20)), title);
}

// The selection is passed through as given, so a caller can give an index past the three items.
// The 40×20 request is narrower than the captions, so the layout widens the control (see
// LayoutWidths).
rkCanvasSegementedControl* SheetSegments(StateSheet& sheet, int column, int selection,
                                         const wxString& title)
{
    return sheet.Add(new rkCanvasSegementedControl(&sheet.m_root,
                                                   Items({"Disabled", "Input", "Output"}),
                                                   selection, sheet.Cell(4, column),
                                                   wxSize(40, 20)),
                     title);
}

// Field is constructed as (parent, text, position, size); both rkCanvasTextControl and
// rkCanvasIPTextControl are used this way below, each 150×24.
template <typename Field>
Field* SheetField(StateSheet& sheet, int row, int column, const wxString& text,
                  const wxString& title)
{
    return sheet.Add(new Field(&sheet.m_root, text, sheet.Cell(row, column), wxSize(150, 24)),
                     title);
}
} // namespace

TEST(CanvasDrawing, StateSheetShowsEveryState)
{
    StateSheet sheet;
    SheetButton(sheet, 0, "button idle");
    // m_mouseState 1 is the hovered look and 2 the pressed look, as the titles name them; here
    // they are set directly with no mouse events.
    SheetButton(sheet, 1, "button hovered")->m_mouseState = 1;
    rkCanvasButton* pressed = SheetButton(sheet, 2, "button pressed");
    pressed->m_mouseState = 2;
    rkCanvasButton* disabled = SheetButton(sheet, 3, "button disabled");
    disabled->SetEnabled(false);

    auto logo = [&sheet](int column, const wxString& title) {
        rkCanvasBitmapButton* button = sheet.Add(
            new rkCanvasBitmapButton(&sheet.m_root, sheet.Cell(1, column), GetLogoImage()),
            title);
        // Halves the logo so it fits its cell: 182×92 becomes 91×46, as
        // BitmapButtonTakesItsSizeFromThePicture checks.
        button->SetImageScale(0.5f);
        return button;
    };
    logo(0, "bitmap idle");
    logo(1, "bitmap pressed")->m_mouseState = 2;

    rkCanvasSwitch* on = SheetSwitch(sheet, 0, true, 60, "switch on");
    rkCanvasSwitch* off = SheetSwitch(sheet, 1, false, 60, "switch off");
    SheetSwitch(sheet, 2, true, 60, "switch hovered")->m_mouseState = 1;
    SheetSwitch(sheet, 3, false, 61, "switch off, odd width");

    auto autoButton = [&sheet](int column, const wxString& title) {
        return sheet.Add(new rkCanvasSwitchAndButton(&sheet.m_root, sheet.Cell(3, column),
                                                     wxSize(10, 10), "Scan"),
                         title);
    };
    autoButton(0, "switch-and-button new");
    // Notifies the inner switch's parents as if it were pressed at its origin, so this cell shows
    // the control after one toggle, next to the new one.
    autoButton(1, "switch-and-button off")->m_switch->NotifyParents(wxPoint(0, 0));

    rkCanvasSegementedControl* first = SheetSegments(sheet, 0, 0, "segments first");
    rkCanvasSegementedControl* last = SheetSegments(sheet, 1, 2, "segments last");
    // Index 5 is past the three items; the loop at the end expects every segment to show the
    // background.
    rkCanvasSegementedControl* none = SheetSegments(sheet, 2, 5, "segments none selected");
    SheetSegments(sheet, 3, 1, "segments hovered")->m_mouseState = 1;

    SheetField<rkCanvasTextControl>(sheet, 5, 0, "Node 7", "text idle");
    rkCanvasTextControl* focused =
        SheetField<rkCanvasTextControl>(sheet, 5, 1, "Node 7", "text focused");
    // Focus is set through the root, so only this field gets the focused frame.
    sheet.m_root.SetFocusTo(focused);
    rkCanvasTextControl* greyed =
        SheetField<rkCanvasTextControl>(sheet, 5, 2, "Node 7", "text disabled");
    greyed->SetEnabled(false);

    rkCanvasIPTextControl* valid =
        SheetField<rkCanvasIPTextControl>(sheet, 6, 0, "10.0.0.1", "IP valid");
    rkCanvasIPTextControl* invalid =
        SheetField<rkCanvasIPTextControl>(sheet, 6, 1, "192.168.1.256", "IP invalid");
    rkCanvasIPTextControl* zero =
        SheetField<rkCanvasIPTextControl>(sheet, 6, 2, "0.0.0.0", "IP all zero");
    SheetField<rkCanvasIPTextControl>(sheet, 6, 3, "192.168.1", "IP three parts");

    rkCanvasHexKeyboard* hex =
        sheet.Add(new rkCanvasHexKeyboard(&sheet.m_root, sheet.Cell(7, 0)), "hex keypad, A held");
    // Key 10 is held as the title says; the check on it expects black, the same as the pressed
    // button.
    hex->m_keys[10]->m_mouseState = 2;
    sheet.Add(new rkCanvasNumberKeyboard(&sheet.m_root, sheet.Cell(7, 1)), "number keypad");

    const wxImage image = sheet.Paint();
    // Only the save's success (a non-empty path) is checked; every pixel check below reads the
    // in-memory image.
    EXPECT_FALSE(SaveBesideTests(image, "../state-sheet.png").empty());

    const std::string light = Rgb(LightGreyColour());
    const std::string dark = Rgb(DarkGreyColour());
    const std::string black = Rgb(*wxBLACK);
    const std::string background = Rgb(Background);
    // Area where the pressed button's caption lies; a pressed button is expected to have a black
    // body with a light grey caption, and a disabled one a dark body with a black caption.
    const wxRect caption(On(pressed, 20, 8), wxSize(60, 14));
    EXPECT_EQ(PixelAt(image, On(pressed, 3, 3)), black);
    EXPECT_GT(CountPixels(image, caption, LightGreyColour()), 10) << "grey caption";
    EXPECT_EQ(PixelAt(image, On(disabled, 3, 3)), dark);
    EXPECT_GT(CountPixels(image, wxRect(On(disabled, 20, 8), wxSize(60, 14)), *wxBLACK), 10);

    // x = 33 is in the right half of a 60-wide switch. The on switch is lit on the left and black
    // on the right; the off switch is the reverse.
    EXPECT_EQ(PixelAt(image, On(on, 3, 3)), light);  // lit "On" half
    EXPECT_EQ(PixelAt(image, On(on, 33, 3)), black);
    EXPECT_EQ(PixelAt(image, On(off, 3, 3)), black);
    EXPECT_EQ(PixelAt(image, On(off, 33, 3)), light);

    // Read after Paint, because the segment width is set by the layout that painting runs. Only
    // the selected segment is filled; the others show the background.
    const int segment = first->m_segmentWidth;
    EXPECT_EQ(PixelAt(image, On(first, 3, 3)), light);
    EXPECT_EQ(PixelAt(image, On(first, segment + 3, 3)), background);
    EXPECT_EQ(PixelAt(image, On(last, 3, 3)), background);
    EXPECT_EQ(PixelAt(image, On(last, 2 * segment + 3, 3)), light);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PixelAt(image, On(none, i * segment + 3, 3)), background) << i;

    EXPECT_EQ(PixelAt(image, On(valid, 3, 3)), "100,160,100");
    EXPECT_EQ(PixelAt(image, On(invalid, 3, 3)), "160,100,100");
    EXPECT_EQ(PixelAt(image, On(zero, 3, 3)), "160,100,100");
    // The disabled field's frame is light grey and its text dark grey, counted in the area where
    // the text starts.
    EXPECT_EQ(PixelAt(image, On(focused, 0, 12)), Rgb(*wxWHITE));  // 2-pixel focus frame
    EXPECT_EQ(PixelAt(image, On(greyed, 1, 12)), light);
    EXPECT_GT(CountPixels(image, wxRect(On(greyed, 4, 6), wxSize(50, 14)), DarkGreyColour()), 5);

    EXPECT_EQ(PixelAt(image, On(hex->m_keys[10], 3, 3)), black);
    EXPECT_EQ(PixelAt(image, On(hex->m_keys[11], 3, 3)), light);
    EXPECT_EQ(PixelAt(image, On(hex, 42, 3)), background);  // the gap between keys
}

// Siblings paint in the order they were added. The disabled second button covers the first where
// they overlap at (30, 30); (10, 10) is covered only by the first, idle, one.
TEST(CanvasDrawing, LaterSiblingIsDrawnOverTheEarlierOne)
{
    rkCanvasControl root(nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString);
    root.AddChild(new rkCanvasButton(&root, wxPoint(0, 0), wxSize(40, 40), wxEmptyString));
    rkCanvasButton* later = new rkCanvasButton(&root, wxPoint(20, 20), wxSize(40, 40), "");
    later->SetEnabled(false);
    root.AddChild(later);
    const wxImage image = PaintOffScreen(root, wxSize(80, 80));
    EXPECT_EQ(PixelAt(image, wxPoint(30, 30)), Rgb(DarkGreyColour()));
    EXPECT_EQ(PixelAt(image, wxPoint(10, 10)), Rgb(LightGreyColour()));
}

// The root is sized to the widest and the tallest visible child (30 and 40) taken apart, not to
// their far edges (130, 120), and the hidden 500×500 probe counts for nothing.
TEST(CanvasDrawing, ContainerGrowsToItsLargestChildAndIgnoresHiddenOnes)
{
    rkCanvasControl root(nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString);
    rkCanvasProbe* hidden = new rkCanvasProbe(&root, wxPoint(0, 0), wxSize(500, 500));
    hidden->m_hidden = true;
    new rkCanvasProbe(&root, wxPoint(100, 100), wxSize(30, 20));
    new rkCanvasProbe(&root, wxPoint(0, 0), wxSize(10, 40));
    PaintOffScreen(root, wxSize(10, 10));
    EXPECT_EQ(root.m_size, wxSize(30, 40));  // child positions are not added
    // A hidden control's Paint returns a zero size and does not touch the null context.
    EXPECT_EQ(hidden->Paint(nullptr), wxSize(0, 0));
}

// Until the first paint the parts stay where they were built. Paint measures "Auto Update" and
// places the switch 10 past the caption and the button 70 past the switch, and the control becomes
// caption + 140 wide and 20 tall, whatever size was requested. Example: a 60-pixel caption puts
// the switch at 70, the button at 140 and the width at 200.
TEST(CanvasDrawing, SwitchAndButtonLaysItselfOutAtTheFirstPaint)
{
    rkCanvasControl root(nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString);
    rkCanvasSwitchAndButton* control =
        new rkCanvasSwitchAndButton(&root, wxPoint(0, 0), wxSize(300, 50), "Update");
    root.AddChild(control);
    EXPECT_EQ(control->m_button->m_position, wxPoint(0, 0));
    PaintOffScreen(root, wxSize(400, 40));
    const int caption = control->MeasureText("Auto Update", ControlFont()).x;
    // Guards the arithmetic below: with a failed measurement of 0, the expected positions would
    // not test the caption at all.
    ASSERT_GT(caption, 50);
    EXPECT_EQ(control->m_switch->m_position, wxPoint(caption + 10, 0));
    EXPECT_EQ(control->m_button->m_position, wxPoint(caption + 80, 0));
    EXPECT_EQ(control->m_size, wxSize(caption + 140, 20));
}

TEST(CanvasDrawing, BitmapButtonTakesItsSizeFromThePicture)
{
    rkCanvasControl root(nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString);
    rkCanvasBitmapButton* logo = new rkCanvasBitmapButton(&root, wxPoint(0, 0), GetLogoImage());
    rkCanvasBitmapButton* empty = new rkCanvasBitmapButton(&root, wxPoint(0, 100), nullptr);
    root.AddChild(logo);
    root.AddChild(empty);
    EXPECT_EQ(logo->m_size, wxSize(182, 92));
    logo->SetImageScale(0.5f);
    EXPECT_EQ(logo->m_size, wxSize(91, 46));
    EXPECT_EQ(logo->m_scaledSize, wxSize(91, 46));
    // With no picture the button falls back to 40×20, paints nothing and still takes a press in
    // its box.
    EXPECT_EQ(empty->m_size, wxSize(40, 20));
    const wxImage image = PaintOffScreen(root, wxSize(200, 200));
    EXPECT_EQ(PixelAt(image, wxPoint(20, 110)), Rgb(Background));  // draws nothing
    EXPECT_EQ(Route(&root, wxEVT_LEFT_DOWN, 40, 120), empty);      // but takes presses
}

TEST(CanvasSegments, LayoutWidths)
{
    const wxArrayString four = Items({"Art-Net", "sACN", "ShowNet", "Off"});
    // Measured on a throwaway control with the same font the segments use, so the expected width
    // matches what the layout computes.
    const double widest =
        rkCanvasControl(nullptr, wxPoint(0, 0), wxSize(0, 0), "").MeasureText("ShowNet",
                                                                               ControlFont()).x;
    ASSERT_LT(widest, 90);
    struct Case
    {
        const char* name;
        wxSize requested;
        int segmentWidth;
    };
    // The first case is too narrow for the captions, so each segment is the widest caption plus
    // 10. The second has room, so 400 is split over four segments of 100. The total width is the
    // larger of 4 × segment width and the request.
    const Case cases[] = {
        {"narrower than the captions", {40, 20}, int(widest) + 10},
        {"room to spare", {400, 20}, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rkCanvasSegementedControl control(nullptr, four, 0, wxPoint(0, 0), c.requested);
        const wxSize size = control.LayoutSegments();
        EXPECT_EQ(control.m_segmentWidth, c.segmentWidth);
        EXPECT_EQ(size.x, std::max(4 * control.m_segmentWidth, c.requested.x));
        EXPECT_EQ(control.LayoutSegments(), size);  // running it again changes nothing
        EXPECT_EQ(control.m_textWidths.GetCount(), 4u);
    }
}

// A requested height of 3 is below the caption height, so the layout raises both the control and
// each segment to the measured text height.
TEST(CanvasSegments, LowHeightGrowsToTheCaptions)
{
    rkCanvasSegementedControl control(nullptr, Items({"A", "B"}), 0, wxPoint(0, 0),
                                      wxSize(100, 3));
    const wxSize size = control.LayoutSegments();
    EXPECT_EQ(size.y, int(control.m_textHeight));
    EXPECT_GT(size.y, 10);
    EXPECT_EQ(control.m_segmentHeight, size.y);
}

// Segments are 400 / 3 = 133 wide, truncated, so they end at 399. A press at 398, or at 400 past
// the last segment, selects the last segment. Each press is also reported to the enclosing probe,
// which hears four in all.
TEST(CanvasSegments, PressSelectsTheSegmentUnderItUpToTheRightEdge)
{
    rkCanvasControl root(nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString);
    rkCanvasProbe* dialog = new rkCanvasProbe(&root, wxPoint(0, 0), wxSize(500, 100));
    rkCanvasSegementedControl* control = new rkCanvasSegementedControl(
        dialog, Items({"Disabled", "Input", "Output"}), 0, wxPoint(0, 0), wxSize(400, 20));
    dialog->AddChild(control);
    // Pressed before any paint: the press lays the segments out itself.
    struct Case
    {
        int x;
        int selection;
    };
    const Case cases[] = {{140, 1}, {0, 0}, {398, 2}, {400, 2}};  // 3 x 133 = 399 < 400
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        // Each press is preceded by a move to the same point, as a real pointer would make.
        Route(&root, wxEVT_MOTION, c.x, 5);
        EXPECT_EQ(Route(&root, wxEVT_LEFT_DOWN, c.x, 5), control);
        EXPECT_EQ(control->m_selection, c.selection);
    }
    EXPECT_EQ(control->m_segmentWidth, 133);
    EXPECT_EQ(dialog->m_heard.size(), 4u);
}

// Laid out once with three items. Replacing the items with two or four keeps the control's size,
// while the caption widths are measured again, one per new item.
TEST(CanvasSegments, NewItemsKeepTheSegmentWidthAndAreCentredByTheirOwnWidths)
{
    rkCanvasControl root(nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString);
    rkCanvasSegementedControl* control = new rkCanvasSegementedControl(
        &root, Items({"Disabled", "Input", "Output"}), 0, wxPoint(0, 0), wxSize(40, 20));
    root.AddChild(control);
    const wxSize laidOut = control->LayoutSegments();
    for (const wxArrayString& items : {Items({"Disabled", "Input"}), Items({"A", "B", "C", "D"})})
    {
        control->SetItems(items);
        PaintOffScreen(root, wxSize(400, 40));
        EXPECT_EQ(control->m_size, laidOut);
        EXPECT_EQ(control->m_textWidths.GetCount(), items.GetCount());
    }
}
