// Mouse routing, enabling, notification, focus and dialogs of the canvas control tree,
// driven without a display.

#include "common/Controls/CanvasControl.h"
#include "common/Controls/CanvasTextControl.h"
#include "support/CanvasProbe.h"

#include <gtest/gtest.h>

namespace
{
// Each test or case gets a fresh root; it has no parent and zero size, and GetRoot on the controls
// below reaches it through their m_parent links.
struct Tree
{
    rkCanvasControl root{nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString};
};

// A dialog whose button closes it from inside its own notification, then keeps using
// its own fields: any early deletion is a use-after-free.
class SelfClosingDialog : public rkCanvasProbe
{
public:
    // The dialog is built with no parent and then pointed at the root through m_parent, so it can
    // reach the root's dialog methods without being one of the root's children; m_ok is its child
    // at (10,10) sized 40x20, which covers the press at (15,15) in the test below.
    explicit SelfClosingDialog(rkCanvasControl* root)
        : rkCanvasProbe(nullptr, wxPoint(0, 0), wxSize(100, 60)),
          m_ok(new rkCanvasProbe(this, wxPoint(10, 10), wxSize(40, 20)))
    {
        m_parent = root;
    }
    // Only a click sent by m_ok closes the dialog. After CloseDialog the code still calls Refresh
    // and the probe's OnClick, which records the click; the m_heard count of 1 checked below shows
    // that recording ran after the close.
    bool OnClick(rkCanvasControl* sender, wxPoint where) override
    {
        if (sender != m_ok)
            return false;
        GetRoot()->CloseDialog();
        Refresh();
        return rkCanvasProbe::OnClick(sender, where);
    }
    rkCanvasProbe* m_ok;
};

// Two focusable controls and a plain one after them, side by side.
struct FocusRow
{
    // tree must stay the first member because members are built in declaration order and the
    // Focusable calls add children to tree.root. As a result first, second and plain become its
    // first, second and third children, at x = 0, 20 and 40.
    Tree tree;
    rkCanvasProbe* first = Focusable(0);
    rkCanvasProbe* second = Focusable(20);
    rkCanvasProbe* plain = new rkCanvasProbe(&tree.root, wxPoint(40, 0), wxSize(10, 10));

    // Makes a 10x10 probe child of the root at (x, 0) and marks it focusable; plain is built
    // without this step and stays unfocusable.
    rkCanvasProbe* Focusable(int x)
    {
        rkCanvasProbe* probe = new rkCanvasProbe(&tree.root, wxPoint(x, 0), wxSize(10, 10));
        probe->m_focusable = true;
        return probe;
    }
};

// The dialog gets no parent at construction and only an m_parent link to the root. When deleted is
// given, the probe sets it on destruction, so a test can see the moment the root really deletes
// the dialog.
rkCanvasProbe* NewDialog(rkCanvasControl* root, wxSize size, bool* deleted = nullptr)
{
    rkCanvasProbe* dialog = new rkCanvasProbe(nullptr, wxPoint(0, 0), size);
    dialog->m_parent = root;
    dialog->m_deleted = deleted;
    return dialog;
}
} // namespace

TEST(CanvasMouse, HitTestIncludesRightAndBottomEdges)
{
    struct Case
    {
        const char* name;
        wxPoint point;  // in the root's coordinates; the leaf spans 10..30 x 10..20
        bool hits;
    };
    // With position (10,10) and size 20x10, the leaf is still hit on both far edges, because 10+20
    // = 30 and 10+10 = 20 both count. It therefore takes 21 columns and 11 rows, and only 31 or 21
    // fall outside.
    const Case cases[] = {
        {"top-left corner", {10, 10}, true},
        {"right and bottom edge", {30, 20}, true},
        {"one left of the left edge", {9, 15}, false},
        {"one right of the right edge", {31, 15}, false},
        {"one below the bottom edge", {20, 21}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tree tree;
        rkCanvasProbe* leaf = new rkCanvasProbe(&tree.root, wxPoint(10, 10), wxSize(20, 10));
        // Route returns the control that took the press, or null when none did; a hit is also
        // recorded once in the leaf's m_heard.
        rkCanvasControl* taker = Route(&tree.root, wxEVT_LEFT_DOWN, c.point.x, c.point.y);
        EXPECT_EQ(taker, c.hits ? leaf : nullptr);
        EXPECT_EQ(leaf->m_heard.size(), c.hits ? 1u : 0u);
    }
}

TEST(CanvasMouse, StatesFollowThePointerAndMarkTheRootDirty)
{
    Tree tree;
    rkCanvasProbe* leaf = new rkCanvasProbe(&tree.root, wxPoint(10, 10), wxSize(20, 20));
    struct Step
    {
        const char* name;
        wxEventType type;
        wxPoint point;
        int state;
        size_t clicks;
        bool dirty;
    };
    // The states are 0 outside, 1 under the pointer and 2 pressed. The root is marked dirty only
    // when a state changes, so a second move inside or outside leaves it clean. A release drops 2
    // to 1, and a double click presses again and counts as a second click.
    const Step steps[] = {
        {"move in", wxEVT_MOTION, {15, 15}, 1, 0, true},
        {"move inside", wxEVT_MOTION, {16, 15}, 1, 0, false},
        {"press", wxEVT_LEFT_DOWN, {12, 13}, 2, 1, true},
        {"release", wxEVT_LEFT_UP, {12, 13}, 1, 1, true},
        {"double click", wxEVT_LEFT_DCLICK, {12, 13}, 2, 2, true},
        {"leave past the right edge", wxEVT_MOTION, {40, 15}, 0, 2, true},
        {"outside again", wxEVT_MOTION, {41, 15}, 0, 2, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        // Cleared before each step so each row checks only what that one event did.
        tree.root.m_dirty = false;
        Route(&tree.root, step.type, step.point.x, step.point.y);
        EXPECT_EQ(leaf->m_mouseState, step.state);
        EXPECT_EQ(leaf->m_heard.size(), step.clicks);
        EXPECT_EQ(tree.root.m_dirty, step.dirty);
    }
    ASSERT_FALSE(leaf->m_heard.empty());
    // The press at (12,13) minus the leaf's position (10,10) gives (2,3).
    EXPECT_EQ(leaf->m_heard[0].where, wxPoint(2, 3));  // in the leaf's own coordinates
    EXPECT_EQ(leaf->m_heard[0].sender, leaf);
}

TEST(CanvasMouse, ContainerIgnoresPressesBesideItsChildren)
{
    Tree tree;
    rkCanvasProbe* container = new rkCanvasProbe(&tree.root, wxPoint(0, 0), wxSize(100, 100));
    new rkCanvasProbe(container, wxPoint(0, 0), wxSize(10, 10));
    // The press at (50,50) is inside the container but beside its only child, which spans 0..10.
    // It reaches nobody, and the container neither records a click nor takes a pressed state.
    EXPECT_EQ(Route(&tree.root, wxEVT_LEFT_DOWN, 50, 50), nullptr);
    EXPECT_TRUE(container->m_heard.empty());
    EXPECT_EQ(container->m_mouseState, 0);
}

TEST(CanvasMouse, NegativeCoordinateResetsTheWholeSubtree)
{
    Tree tree;
    rkCanvasProbe* container = new rkCanvasProbe(&tree.root, wxPoint(50, 50), wxSize(100, 100));
    rkCanvasProbe* leaf = new rkCanvasProbe(container, wxPoint(0, 0), wxSize(10, 10));
    Route(&tree.root, wxEVT_MOTION, 55, 55);
    ASSERT_EQ(leaf->m_mouseState, 1);
    tree.root.m_dirty = false;
    // After the hover at (55,55), which is (5,5) in the container, this move is (5,-40) there. Its
    // negative y clears the leaf's state back to 0 and marks the root dirty.
    Route(&tree.root, wxEVT_MOTION, 55, 10);
    EXPECT_EQ(leaf->m_mouseState, 0);
    EXPECT_TRUE(tree.root.m_dirty);
}

TEST(CanvasMouse, DisabledSubtreeNeitherHoversNorClicks)
{
    Tree tree;
    rkCanvasProbe* container = new rkCanvasProbe(&tree.root, wxPoint(0, 0), wxSize(100, 100));
    rkCanvasProbe* leaf = new rkCanvasProbe(container, wxPoint(0, 0), wxSize(10, 10));
    container->SetEnabled(false);
    leaf->m_enabled = true;  // an enabled child does not escape its disabled parent
    // Neither the move nor the press at (5,5) reaches the leaf lying right under it, because its
    // container is disabled.
    Route(&tree.root, wxEVT_MOTION, 5, 5);
    EXPECT_EQ(Route(&tree.root, wxEVT_LEFT_DOWN, 5, 5), nullptr);
    EXPECT_EQ(leaf->m_mouseState, 0);
    EXPECT_TRUE(leaf->m_heard.empty());
    EXPECT_TRUE(container->m_heard.empty());
}

TEST(CanvasMouse, ControlDisabledByItsOwnPressDropsThePressedLook)
{
    class DisablesOnClick : public rkCanvasProbe
    {
    public:
        using rkCanvasProbe::rkCanvasProbe;
        bool OnClick(rkCanvasControl*, wxPoint) override
        {
            // Disabling the container from inside the notification of its child's press also
            // disables the child, as the ASSERT checks. The release that follows must then leave
            // the button at state 0 rather than stuck pressed.
            SetEnabled(false);
            return true;
        }
    };
    Tree tree;
    DisablesOnClick* container =
        new DisablesOnClick(&tree.root, wxPoint(0, 0), wxSize(100, 100));
    rkCanvasProbe* button = new rkCanvasProbe(container, wxPoint(0, 0), wxSize(10, 10));
    Route(&tree.root, wxEVT_LEFT_DOWN, 5, 5);
    ASSERT_FALSE(button->m_enabled);
    Route(&tree.root, wxEVT_LEFT_UP, 5, 5);
    EXPECT_EQ(button->m_mouseState, 0);
}

TEST(CanvasMouse, EarlierOfOverlappingSiblingsTakesThePress)
{
    Tree tree;
    rkCanvasProbe* first = new rkCanvasProbe(&tree.root, wxPoint(0, 0), wxSize(20, 20));
    rkCanvasProbe* second = new rkCanvasProbe(&tree.root, wxPoint(10, 10), wxSize(20, 20));
    // At (15,15) both siblings overlap and the one added first takes the press; at (25,25) only
    // the second covers the point.
    EXPECT_EQ(Route(&tree.root, wxEVT_LEFT_DOWN, 15, 15), first);
    EXPECT_TRUE(second->m_heard.empty());
    EXPECT_EQ(Route(&tree.root, wxEVT_LEFT_DOWN, 25, 25), second);
}

TEST(CanvasMouse, HiddenControlIsNotHit)
{
    Tree tree;
    rkCanvasProbe* hidden = new rkCanvasProbe(&tree.root, wxPoint(0, 0), wxSize(20, 20));
    rkCanvasProbe* below = new rkCanvasProbe(&tree.root, wxPoint(0, 0), wxSize(20, 20));
    // The hidden control is added first, so it would win the overlap if m_hidden were not checked.
    hidden->m_hidden = true;
    EXPECT_EQ(Route(&tree.root, wxEVT_LEFT_DOWN, 5, 5), below);
}

TEST(CanvasEnable, AlreadyDisabledControlLeavesItsChildrenAlone)
{
    Tree tree;
    rkCanvasProbe* container = new rkCanvasProbe(&tree.root, wxPoint(0, 0), wxSize(100, 100));
    rkCanvasProbe* child = new rkCanvasProbe(container, wxPoint(0, 0), wxSize(10, 10));
    container->SetEnabled(false);
    child->m_enabled = true;
    // The second SetEnabled(false) finds the container already disabled and does not touch the
    // child that was re-enabled by hand; re-enabling the container then leaves the child enabled
    // too.
    container->SetEnabled(false);
    EXPECT_TRUE(child->m_enabled);
    container->SetEnabled(true);
    EXPECT_TRUE(child->m_enabled);
}

TEST(CanvasNotify, BubblesFromTheSenderUntilAnAncestorAnswersTrue)
{
    Tree tree;
    rkCanvasProbe* outer = new rkCanvasProbe(&tree.root, wxPoint(0, 0), wxSize(100, 100));
    rkCanvasProbe* middle = new rkCanvasProbe(outer, wxPoint(0, 0), wxSize(100, 100));
    rkCanvasProbe* leaf = new rkCanvasProbe(middle, wxPoint(0, 0), wxSize(10, 10));
    middle->m_stopsClicks = true;
    // The sender's own OnClick hears the notification first, then each ancestor in turn until one
    // answers true. Here middle stops it, so outer hears nothing. The point is passed on unchanged
    // and is not moved into middle's coordinates.
    leaf->NotifyParents(wxPoint(3, 4));
    ASSERT_EQ(middle->m_heard.size(), 1u);
    EXPECT_EQ(middle->m_heard[0].sender, leaf);
    EXPECT_EQ(middle->m_heard[0].where, wxPoint(3, 4));
    EXPECT_EQ(leaf->m_heard.size(), 1u);
    EXPECT_TRUE(outer->m_heard.empty());
}

TEST(CanvasFocus, PressOnFocusableControlMovesTheFocus)
{
    FocusRow row;
    rkCanvasControl& root = row.tree.root;
    rkCanvasProbe* first = row.first;
    rkCanvasProbe* second = row.second;
    Route(&root, wxEVT_LEFT_DOWN, 5, 5);
    EXPECT_EQ(root.m_focus, first);
    Route(&root, wxEVT_LEFT_DOWN, 25, 5);
    EXPECT_EQ(root.m_focus, second);
    EXPECT_FALSE(first->m_focused);
    EXPECT_TRUE(second->m_focused);
    // SetFocusTo on an unfocusable control is ignored, and the current focus stays.
    root.SetFocusTo(row.plain);
    EXPECT_EQ(root.m_focus, second);
    // ClearFocus returns the root it cleared, empties m_focus and drops the control's m_focused.
    EXPECT_EQ(second->ClearFocus(), &root);
    EXPECT_EQ(root.m_focus, nullptr);
    EXPECT_FALSE(second->m_focused);
}

TEST(CanvasFocus, FocusNextWrapsAndStaysWhenTheNextTakesNoFocus)
{
    FocusRow row;
    rkCanvasControl& root = row.tree.root;
    rkCanvasProbe* first = row.first;
    rkCanvasProbe* second = row.second;
    root.SetFocusTo(first);
    // FocusNext(parent, current) moves the focus to the sibling after current.
    root.FocusNext(&root, first);
    EXPECT_EQ(root.m_focus, second);
    root.FocusNext(&root, second);  // the next one cannot take it
    // The focus does not skip past the unfocusable plain to wrap around to first.
    EXPECT_EQ(root.m_focus, second);
    root.FocusNext(&root, row.plain);  // after the last comes the first
    EXPECT_EQ(root.m_focus, first);
}

TEST(CanvasDialog, CentredOnTheViewTruncatingTowardZero)
{
    struct Case
    {
        const char* name;
        wxSize view;
        wxSize dialog;
        wxPoint expected;
    };
    // The position is (view - dialog) / 2 in integer division. For example 801-200 = 601 gives
    // 300, 100-201 = -101 gives -50 rather than -51, and 100-101 = -1 gives 0. A dialog larger
    // than the view gets a negative position.
    const Case cases[] = {
        {"fits", {800, 600}, {200, 100}, {300, 250}},
        {"odd view", {801, 601}, {200, 100}, {300, 250}},
        {"larger than the view", {800, 600}, {1000, 700}, {-100, -50}},
        {"odd and larger", {100, 100}, {201, 101}, {-50, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tree tree;
        tree.root.m_viewSize = c.view;
        rkCanvasProbe* dialog = NewDialog(&tree.root, c.dialog);
        tree.root.ShowDialog(dialog);
        EXPECT_EQ(dialog->m_position, c.expected);
    }
}

TEST(CanvasDialog, EachChangeRetiresTheShowingDialogAndDeletesTheRetiredOne)
{
    bool deleted[3] = {false, false, false};
    {
        Tree tree;
        rkCanvasProbe* dialogs[3];
        for (int i = 0; i < 3; ++i)
            dialogs[i] = NewDialog(&tree.root, wxSize(10, 10), &deleted[i]);
        // Showing a dialog while another is showing moves the old one into m_closedDialog, and the
        // next change deletes whatever was retired before. In order: show 0, show 1 retires 0,
        // show 2 deletes 0 and retires 1, and close deletes 1 and retires 2.
        tree.root.ShowDialog(dialogs[0]);
        tree.root.ShowDialog(dialogs[1]);
        EXPECT_EQ(tree.root.m_closedDialog, dialogs[0]);
        EXPECT_FALSE(deleted[0]);
        tree.root.ShowDialog(dialogs[2]);
        EXPECT_TRUE(deleted[0]);
        EXPECT_EQ(tree.root.m_closedDialog, dialogs[1]);
        tree.root.CloseDialog();
        EXPECT_TRUE(deleted[1]);
        EXPECT_EQ(tree.root.m_dialog, nullptr);
        EXPECT_EQ(tree.root.m_closedDialog, dialogs[2]);
        tree.root.CloseDialog();  // nothing showing: the retired one stays
        EXPECT_FALSE(deleted[2]);
    }
    EXPECT_TRUE(deleted[2]);  // with the root
}

TEST(CanvasDialog, DialogClosingFromItsOwnClickOutlivesItsCode)
{
    Tree tree;
    tree.root.m_viewSize = wxSize(100, 60);
    // Each round repeats the self-close while the previous round's dialog is still retired in
    // m_closedDialog. The view matches the dialog's size, so the dialog is centred at (0,0) and
    // (15,15) lands on m_ok.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        SelfClosingDialog* dialog = new SelfClosingDialog(&tree.root);
        tree.root.ShowDialog(dialog);
        wxMouseEvent press = MouseAt(wxEVT_LEFT_DOWN, 15, 15);
        // HandleMouse is called on the dialog directly and returns the control that took the
        // press.
        EXPECT_EQ(dialog->HandleMouse(press), dialog->m_ok);
        EXPECT_EQ(tree.root.m_dialog, nullptr);
        EXPECT_EQ(tree.root.m_closedDialog, dialog);
        EXPECT_EQ(dialog->m_heard.size(), 1u);
    }
}

TEST(CanvasDialog, DeletedDialogTakesTheFocusWithIt)
{
    Tree tree;
    rkCanvasProbe* dialog = NewDialog(&tree.root, wxSize(100, 60));
    rkCanvasTextControl* field =
        new rkCanvasTextControl(dialog, "1", wxPoint(0, 0), wxSize(50, 20));
    dialog->AddChild(field);
    tree.root.ShowDialog(dialog);
    tree.root.SetFocusTo(field);
    tree.root.CloseDialog();  // its owner forgot ClearFocus
    // Showing and closing a second dialog is the change that deletes the first one, field and all.
    tree.root.ShowDialog(NewDialog(&tree.root, wxSize(10, 10)));
    tree.root.CloseDialog();  // deletes the dialog with the field
    // The root must drop its focus pointer when the focused field is deleted, or the OnChar below
    // would reach a deleted control.
    EXPECT_EQ(tree.root.m_focus, nullptr);
    tree.root.OnChar('2');  // must reach nothing
}

TEST(CanvasDialog, ClosesWhenWhatItEditsIsDeleted)
{
    struct Case
    {
        const char* name;
        bool deleteNode;  // the port's parent, or the port alone
    };
    for (const Case& c : {Case{"port deleted", false}, Case{"its node deleted", true}})
    {
        SCOPED_TRACE(c.name);
        Tree tree;
        rkCanvasProbe* node = new rkCanvasProbe(&tree.root, wxPoint(0, 0), wxSize(100, 100));
        rkCanvasProbe* port = new rkCanvasProbe(node, wxPoint(10, 10), wxSize(10, 10));
        rkCanvasProbe* other = new rkCanvasProbe(&tree.root, wxPoint(0, 200), wxSize(10, 10));
        bool dialogDeleted = false;
        rkCanvasProbe* dialog = NewDialog(&tree.root, wxSize(100, 60), &dialogDeleted);
        // The dialog edits port, so deleting port, or node along with it, must close the dialog;
        // deleting other, which it does not edit, must not.
        dialog->m_edited = port;
        rkCanvasTextControl* field =
            new rkCanvasTextControl(dialog, "1", wxPoint(0, 0), wxSize(50, 20));
        dialog->AddChild(field);
        tree.root.ShowDialog(dialog);
        tree.root.SetFocusTo(field);

        // Each deletion first unlinks the control from its parent's m_children list and then
        // deletes it.
        tree.root.m_children->DeleteObject(other);
        delete other;
        EXPECT_EQ(tree.root.m_dialog, dialog) << "an unrelated control keeps it open";

        rkCanvasControl* doomed = c.deleteNode ? static_cast<rkCanvasControl*>(node) : port;
        doomed->m_parent->m_children->DeleteObject(doomed);
        delete doomed;
        // The close also clears the focus held by the dialog's field, and the dialog is retired
        // rather than deleted.
        EXPECT_EQ(tree.root.m_dialog, nullptr);
        EXPECT_EQ(tree.root.m_focus, nullptr);
        EXPECT_FALSE(dialogDeleted) << "deleted later, never under its own code";
        tree.root.OnChar('2');  // must reach nothing
    }
}
