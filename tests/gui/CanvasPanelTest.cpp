// A real canvas panel in a real frame: window-to-canvas mapping, painting, the modal
// in-canvas dialog, the pointer leaving, and keys reaching a text field.

#include "common/BaseCanvasPanel.h"
#include "common/Colours.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasTextControl.h"
#include "support/CanvasProbe.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <memory>

namespace
{
// Gives the base panel a bare root control and records every paint and every control reported as
// pressed.
class TestPanel : public rkBaseCanvasPanel
{
public:
    explicit TestPanel(wxWindow* parent) : rkBaseCanvasPanel(parent, wxID_ANY, "Test")
    {
        // The panel owns this root; its destructor deletes it.
        m_root = new rkCanvasControl(nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString);
        Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++m_paints;
            // Skip lets the base panel's own paint handler run after the count.
            event.Skip();
        });
    }
    ~TestPanel() override { delete m_root; }

    void OnControlPressed(rkCanvasControl* control) override { m_pressed.push_back(control); }
    // Paints no background and only moves the origin by m_offset, so the offset shows up in the
    // drawing and the snapshot's black clear shows elsewhere.
    void DrawBackground(wxGraphicsContext* gc) override
    {
        gc->Translate(m_offset.x, m_offset.y);
    }

    std::vector<rkCanvasControl*> m_pressed;
    int m_paints = 0;
};

class CanvasPanel : public ::testing::Test
{
protected:
    // A text control above the panel takes the window's focus in the key tests. The first paint is
    // awaited so the panel is shown and sized before any test runs. Scroll units of one pixel make
    // scroll positions equal window pixels.
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Canvas", wxPoint(0, 0), wxSize(640, 520));
        m_sibling = new wxTextCtrl(m_frame, wxID_ANY);
        m_panel = new TestPanel(m_frame);
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_sibling, 0, wxEXPAND);
        sizer->Add(m_panel, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        ASSERT_TRUE(RunLoopUntil([this] { return m_panel->m_paints > 0; }, 5000));
        m_root = m_panel->m_root;
        m_panel->SetScrollbars(1, 1, 2000, 5000);
    }
    void TearDown() override
    {
        // Destroy is deferred, so the loop runs briefly to let the frame go before the next test
        // makes its own.
        m_frame->Destroy();
        RunLoopFor(20);
    }

    // Builds the event at client coordinates and handles it at once through the panel's handler
    // chain, with no operating system input involved.
    void Send(wxEventType type, int x, int y)
    {
        wxMouseEvent event = MouseAt(type, x, y);
        event.SetEventObject(m_panel);
        m_panel->GetEventHandler()->ProcessEvent(event);
    }

    // Canvas and dialog painted as the window would be, into a bitmap of the client size.
    wxImage Snapshot()
    {
        const wxSize size = m_panel->GetClientSize();
        // A 24-bit bitmap cleared to black, so any pixel the canvas leaves unpainted reads as
        // black.
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            // The graphics context is destroyed at the end of the block, before the DC releases
            // the bitmap and the bitmap is converted.
            m_panel->PaintCanvas(gc.get());
        }
        return bitmap.ConvertToImage();
    }

    void ScrollTo(int position)
    {
        m_panel->Scroll(0, position);
        // Asserted because the virtual size bounds the scroll position; a clamped scroll would
        // invalidate the expected coordinates.
        ASSERT_EQ(m_panel->GetScrollPos(wxVERTICAL), position);
    }

    // The dialog is built without a parent and linked to the root by hand before ShowDialog, which
    // places it.
    rkCanvasProbe* AddDialog(wxSize size)
    {
        rkCanvasProbe* dialog = new rkCanvasProbe(nullptr, wxPoint(0, 0), size);
        dialog->m_parent = m_root;
        m_root->ShowDialog(dialog);
        return dialog;
    }

    wxFrame* m_frame = nullptr;
    wxTextCtrl* m_sibling = nullptr;
    TestPanel* m_panel = nullptr;
    rkCanvasControl* m_root = nullptr;
};

// An exact RGB match against the given colour, which may be black as well as a grey.
bool IsGrey(const wxImage& image, wxPoint at, const wxColour& grey)
{
    return image.GetRed(at.x, at.y) == grey.Red() && image.GetGreen(at.x, at.y) == grey.Green() &&
           image.GetBlue(at.x, at.y) == grey.Blue();
}
} // namespace

TEST_F(CanvasPanel, PressReachesTheTreeInCanvasUnits)
{
    struct Case
    {
        const char* name;
        double scale;
        wxPoint offset;
        int scroll;
        wxPoint window;
        wxPoint canvas;
    };
    // Canvas = (window − offset + scroll) / scale, truncated. First case: x (60 − 20) / 2 = 20 and
    // y (40 − 20 + 100) / 2 = 60. Second: 10 / 0.75 = 13.3, giving 13.
    const Case cases[] = {
        // The scroll position counts window pixels: 40 − 20 + 100 pixels are 60 units.
        {"scaled, offset and scrolled", 2.0, {20, 20}, 100, {60, 40}, {20, 60}},
        {"shrunk, truncated", 0.75, {0, 0}, 0, {10, 10}, {13, 13}},
    };
    rkCanvasProbe* canvas = new rkCanvasProbe(m_root, wxPoint(0, 0), wxSize(5000, 5000));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_panel->m_scale = c.scale;
        m_panel->SetOffset(c.offset);
        ScrollTo(c.scroll);
        canvas->m_heard.clear();
        m_panel->m_pressed.clear();
        Send(wxEVT_LEFT_DOWN, c.window.x, c.window.y);
        Send(wxEVT_LEFT_UP, c.window.x, c.window.y);
        // A press and a release reach the probe once and report it pressed once.
        ASSERT_EQ(canvas->m_heard.size(), 1u);
        EXPECT_EQ(canvas->m_heard[0].where, c.canvas);
        EXPECT_EQ(m_panel->m_pressed, std::vector<rkCanvasControl*>{canvas});
    }
}

// With scale 2, offset 20 and scroll 100, the button at (10, 110), 10×10, covers window x 40–60
// and y 140–160. So (35, 150) lies left of it and (50, 165) below it, both black. The disabled
// dialog is drawn at its own client position, unscaled and above everything.
TEST_F(CanvasPanel, PaintingMapsTheCanvasAndDrawsTheDialogUnscaledOnTop)
{
    m_panel->m_scale = 2.0;
    m_panel->SetOffset(wxPoint(20, 20));
    ScrollTo(100);
    m_root->AddChild(new rkCanvasButton(m_root, wxPoint(10, 110), wxSize(10, 10), ""));
    rkCanvasButton* under = new rkCanvasButton(m_root, wxPoint(0, 200), wxSize(1000, 1000), "");
    m_root->AddChild(under);
    rkCanvasButton* dialog = new rkCanvasButton(m_root, wxPoint(0, 0), wxSize(40, 40), "");
    dialog->SetEnabled(false);
    m_root->ShowDialog(dialog);
    // Dialog positions are client pixels, so its centre needs no canvas mapping.
    const wxPoint centre = dialog->m_position + wxPoint(20, 20);

    // Window y = 20 + 2 × canvas y − 100.
    const wxImage image = Snapshot();
    EXPECT_TRUE(IsGrey(image, wxPoint(50, 150), LightGreyColour()));  // canvas (15,115)
    EXPECT_TRUE(IsGrey(image, wxPoint(35, 150), *wxBLACK));
    EXPECT_TRUE(IsGrey(image, wxPoint(50, 165), *wxBLACK));
    EXPECT_TRUE(IsGrey(image, wxPoint(30, 330), LightGreyColour()));  // canvas y 205
    EXPECT_TRUE(IsGrey(image, centre, DarkGreyColour()));
}

TEST_F(CanvasPanel, OpenDialogAloneHearsTheMouseInClientPixels)
{
    m_panel->m_scale = 2.0;
    ScrollTo(100);
    rkCanvasProbe* canvas = new rkCanvasProbe(m_root, wxPoint(0, 0), wxSize(5000, 5000));
    rkCanvasProbe* dialog = AddDialog(wxSize(100, 100));
    rkCanvasProbe* ok = new rkCanvasProbe(dialog, wxPoint(10, 10), wxSize(20, 20));
    const wxPoint at = dialog->m_position;
    // The dialog is centred in the root's view size when ShowDialog places it.
    EXPECT_EQ(at, wxPoint((m_root->m_viewSize.x - 100) / 2, (m_root->m_viewSize.y - 100) / 2));

    // While a dialog is open, neither a move and press outside it nor a press on its empty area
    // reaches the canvas or the panel.
    Send(wxEVT_MOTION, 5, 5);
    Send(wxEVT_LEFT_DOWN, 5, 5);
    Send(wxEVT_LEFT_DOWN, at.x + 50, at.y + 50);  // the dialog's own empty area
    EXPECT_EQ(canvas->m_mouseState, 0);
    EXPECT_TRUE(canvas->m_heard.empty());
    EXPECT_TRUE(m_panel->m_pressed.empty());

    Send(wxEVT_LEFT_DOWN, at.x + 15, at.y + 15);
    ASSERT_EQ(ok->m_heard.size(), 1u);
    // Pressing at 15 into the dialog lands 5 into the OK probe at (10, 10): client pixels, with
    // the scale of 2 and the scroll ignored.
    EXPECT_EQ(ok->m_heard[0].where, wxPoint(5, 5));
    EXPECT_EQ(m_panel->m_pressed, std::vector<rkCanvasControl*>{ok});

    // Neither a bigger window nor scrolling moves it; only the next dialog is centred anew.
    m_frame->SetSize(wxSize(800, 700));
    // Waits until the resize has reached the root's view size, so the check below follows the new
    // size.
    ASSERT_TRUE(RunLoopUntil([this] { return m_root->m_viewSize.x > 700; }, 2000));
    ScrollTo(300);
    EXPECT_EQ(dialog->m_position, at);
}

// Leaving the window keeps the hover state but drops presses until the pointer enters again.
TEST_F(CanvasPanel, PointerOutsideKeepsTheHoverLookAndReachesNothing)
{
    rkCanvasProbe* leaf = new rkCanvasProbe(m_root, wxPoint(10, 10), wxSize(50, 50));
    Send(wxEVT_MOTION, 20, 20);
    ASSERT_EQ(leaf->m_mouseState, 1);
    Send(wxEVT_LEAVE_WINDOW, 200, 200);
    Send(wxEVT_LEFT_DOWN, 20, 20);
    EXPECT_EQ(leaf->m_mouseState, 1);
    EXPECT_TRUE(leaf->m_heard.empty());
    Send(wxEVT_ENTER_WINDOW, 20, 20);
    Send(wxEVT_LEFT_DOWN, 20, 20);
    EXPECT_EQ(leaf->m_heard.size(), 1u);
}

// Moves over empty canvas change no control, so they must not schedule a paint; a move onto the
// probe changes its hover state and does.
TEST_F(CanvasPanel, RepaintsOnlyWhenTheTreeChanged)
{
    new rkCanvasProbe(m_root, wxPoint(100, 100), wxSize(50, 50));
    RunLoopFor(100);
    const int before = m_panel->m_paints;
    for (int x = 0; x < 50; x += 10)
        Send(wxEVT_MOTION, x, 20);  // empty canvas
    RunLoopFor(100);
    EXPECT_EQ(m_panel->m_paints, before);
    Send(wxEVT_MOTION, 120, 120);
    EXPECT_TRUE(RunLoopUntil([&] { return m_panel->m_paints > before; }, 2000));
}

// Real input through the operating system. Focus starts in the sibling, and a click at (30, 20),
// inside the first field, gives it the canvas focus. Tab moves to the second field, and Backspace
// erases the 7. The sibling stays empty, so no key leaked to it.
TEST_F(CanvasPanel, TypedKeysReachTheFieldPressedOnTheCanvas)
{
    rkCanvasControl* form = new rkCanvasProbe(m_root, wxPoint(0, 0), wxSize(300, 200));
    rkCanvasTextControl* fields[2];
    for (int i = 0; i < 2; ++i)
    {
        fields[i] = new rkCanvasTextControl(form, "", wxPoint(10, 10 + 40 * i), wxSize(150, 24));
        form->AddChild(fields[i]);
    }
    m_sibling->SetFocus();
    wxUIActionSimulator input;
    input.MouseMove(m_panel->ClientToScreen(wxPoint(30, 20)));
    input.MouseClick();
    ASSERT_TRUE(RunLoopUntil([&] { return m_root->m_focus == fields[0]; }, 3000));
    input.Text("12");
    EXPECT_TRUE(RunLoopUntil([&] { return fields[0]->m_text == "12"; }, 3000));
    input.Char(WXK_TAB);
    EXPECT_TRUE(RunLoopUntil([&] { return m_root->m_focus == fields[1]; }, 3000));
    input.Text("7");
    input.Char(WXK_BACK);
    input.Text("3");
    EXPECT_TRUE(RunLoopUntil([&] { return fields[1]->m_text == "3"; }, 3000));
    EXPECT_EQ(fields[0]->m_text, "12");
    EXPECT_EQ(m_sibling->GetValue(), "");
}

TEST_F(CanvasPanel, CommandKeysTypeNothingAndBothEraseKeysErase)
{
    rkCanvasControl* form = new rkCanvasProbe(m_root, wxPoint(0, 0), wxSize(300, 200));
    auto* field = new rkCanvasTextControl(form, "", wxPoint(10, 10), wxSize(150, 24));
    form->AddChild(field);
    wxUIActionSimulator input;
    input.MouseMove(m_panel->ClientToScreen(wxPoint(30, 20)));
    input.MouseClick();
    ASSERT_TRUE(RunLoopUntil([&] { return m_root->m_focus == field; }, 3000));
    input.Text("ab");
    // Arrows, Home, Return and Escape are sent between "ab" and "c"; none of them may add a
    // character or move focus.
    for (int key : {WXK_LEFT, WXK_UP, WXK_RIGHT, WXK_DOWN, WXK_HOME, WXK_RETURN, WXK_ESCAPE})
        input.Char(key);
    input.Text("c");
    // Waits for at least three characters, so a character added by a command key would show up in
    // the equality below.
    ASSERT_TRUE(RunLoopUntil([&] { return field->m_text.length() >= 3; }, 3000));
    EXPECT_EQ(field->m_text, "abc");
    // Delete and Backspace each remove the last character here, and the field keeps the focus.
    input.Char(WXK_DELETE);
    EXPECT_TRUE(RunLoopUntil([&] { return field->m_text == "ab"; }, 3000));
    input.Char(WXK_BACK);
    EXPECT_TRUE(RunLoopUntil([&] { return field->m_text == "a"; }, 3000));
    EXPECT_EQ(m_root->m_focus, field);
}
