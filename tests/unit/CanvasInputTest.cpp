// Text entry, keypads and switches, driven without a display.

#include "common/BaseCanvasPanel.h"
#include "common/Controls/CanvasHexKeyboard.h"
#include "common/Controls/CanvasNumberKeyboard.h"
#include "common/Controls/CanvasSwitchAndButton.h"
#include "common/Controls/CanvasTextControl.h"
#include "support/CanvasProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// root > outer dialog > inner dialog > field, so the filter chain has two askers.
struct Form
{
    // Members are built in declaration order, so root, outer and inner exist before AddField makes
    // field. outer and inner are probes whose key filters the tests set.
    rkCanvasControl root{nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString};
    rkCanvasProbe* outer = new rkCanvasProbe(&root, wxPoint(0, 0), wxSize(300, 100));
    rkCanvasProbe* inner = new rkCanvasProbe(outer, wxPoint(0, 0), wxSize(300, 100));
    rkCanvasTextControl* field = AddField(wxPoint(0, 0));

    // The text control is built with inner as its parent and then added to inner's children with
    // AddChild, so Tab finds the fields as siblings in the order they were added.
    rkCanvasTextControl* AddField(wxPoint position)
    {
        rkCanvasTextControl* added =
            new rkCanvasTextControl(inner, wxEmptyString, position, wxSize(100, 20));
        inner->AddChild(added);
        return added;
    }
};

// A keypad in a dialog that records what it hears.
template <typename Keypad>
struct KeypadDialog
{
    // The dialog sits at the root's origin with size 300x300, so root and dialog coordinates
    // agree.
    rkCanvasControl root{nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString};
    rkCanvasProbe* dialog = new rkCanvasProbe(&root, wxPoint(0, 0), wxSize(300, 300));
    Keypad* keypad = new Keypad(dialog, wxPoint(0, 0));

    KeypadDialog() { dialog->AddChild(keypad); }
};

// Presses at the centre of a key, in the keypad parent's coordinates.
void PressKey(rkCanvasControl* parent, rkCanvasButton* key, wxEventType type = wxEVT_LEFT_DOWN)
{
    // Only the key's parent offset is added, which is enough because the dialog holding the keypad
    // sits at (0,0). The (5,5) lands inside the key and is also the point the dialog hears.
    const wxPoint at = key->m_parent->m_position + key->m_position + wxPoint(5, 5);
    Route(parent, type, at.x, at.y);
}
} // namespace

// An answer of -1 means no opinion, 0 refuses and 1 allows. The nearest ancestor with an opinion
// decides, starting with inner, so in "inner allows what outer refuses" inner's 1 keeps '1' and
// outer's 0 does not count. Each accepted key or erase notifies inner once, even an erase on empty
// text. Refused keys, control characters and key 0 notify nobody, and 127 erases the last
// character.
TEST(CanvasText, KeysAreFilteredByTheNearestAncestorWithAnOpinion)
{
    struct Case
    {
        const char* name;
        std::vector<int> keys;
        int innerAnswer;  // what the inner dialog answers for '1'
        int outerAnswer;  // what the outer dialog answers for '1'
        const char* text;
        size_t notifications;
    };
    const Case cases[] = {
        {"nobody minds", {'1', '9', '2'}, -1, -1, "192", 3},
        {"outer refuses", {'1', '9', '2'}, -1, 0, "92", 2},
        {"inner allows what outer refuses", {'1', '9'}, 1, 0, "19", 2},
        {"inner refuses", {'1', '9'}, 0, 1, "9", 1},
        {"erase on empty still notifies", {127}, -1, -1, "", 1},
        {"erase the last character", {'9', '2', 127}, -1, -1, "9", 3},
        {"printable characters go in, control characters do not", {'a', ' ', 8, 13, 27, 0x85},
         -1, -1, "a ", 2},
        {"key 0 is ignored", {0}, -1, 1, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Form form;
        form.inner->m_filteredKey = form.outer->m_filteredKey = '1';
        form.inner->m_filterAnswer = c.innerAnswer;
        form.outer->m_filterAnswer = c.outerAnswer;
        form.root.SetFocusTo(form.field);
        for (int key : c.keys)
            form.root.OnChar(key);
        EXPECT_EQ(form.field->m_text, c.text);
        EXPECT_EQ(form.inner->m_heard.size(), c.notifications);
        for (const rkHeardClick& heard : form.inner->m_heard)
        {
            EXPECT_EQ(heard.sender, form.field);
            EXPECT_EQ(heard.where, wxPoint(0, 0));
        }
    }
}

// Key events as GTK delivers them to the canvas: special keys carry no character, and a
// letter outside Latin-1 carries no key code. Left's key code is the code of "ĺ".
TEST(CanvasText, FieldTakesTypedCharactersAndErasesButIgnoresCommandKeys)
{
    struct Case
    {
        const char* name;
        int keyCode;
        wxChar character;
        const wchar_t* text;  // after the key, from "ab"
    };
    const Case cases[] = {
        {"letter", 'c', 'c', L"abc"},
        {"Latin-1 letter", 0xE9, 0xE9, L"ab\u00E9"},
        {"letter whose code is Left's", WXK_NONE, 0x13A, L"ab\u013A"},
        {"Left", WXK_LEFT, WXK_NONE, L"ab"},
        {"Up", WXK_UP, WXK_NONE, L"ab"},
        {"Home", WXK_HOME, WXK_NONE, L"ab"},
        {"F2", WXK_F2, WXK_NONE, L"ab"},
        {"Enter", WXK_RETURN, WXK_RETURN, L"ab"},
        {"Escape", WXK_ESCAPE, WXK_ESCAPE, L"ab"},
        {"Control-A", 1, 1, L"ab"},
        {"Backspace", WXK_BACK, WXK_BACK, L"a"},
        {"Delete", WXK_DELETE, WXK_NONE, L"a"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Form form;
        form.field->m_text = "ab";
        form.root.SetFocusTo(form.field);
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = c.keyCode;
        event.m_uniChar = c.character;
        // CanvasKeyCode turns the event into the one int that OnChar takes, and the rows show that
        // the character wins. The letter with no key code and character 0x13A goes in, while Left,
        // with that same code as its key code and no character, is ignored. Delete, which has no
        // character, still erases the last character like Backspace. Enter, Escape and Control-A
        // carry characters below a space and are dropped.
        form.root.OnChar(rkBaseCanvasPanel::CanvasKeyCode(event));
        EXPECT_EQ(form.field->m_text, wxString(c.text));
        // Only an edit is news to the dialog.
        EXPECT_EQ(form.inner->m_heard.size(), form.field->m_text == "ab" ? 0u : 1u);
    }
}

TEST(CanvasText, TabMovesTheFocusToTheNextFieldOnly)
{
    Form form;
    rkCanvasTextControl* second = form.AddField(wxPoint(0, 30));
    new rkCanvasProbe(form.inner, wxPoint(0, 60), wxSize(10, 10));  // not focusable
    form.root.SetFocusTo(form.field);
    // Tab (9) moves the focus to the next sibling only when that sibling takes focus. It neither
    // types into a field nor notifies inner.
    form.root.OnChar(9);
    EXPECT_EQ(form.root.m_focus, second);
    form.root.OnChar(9);  // the next sibling takes no focus
    EXPECT_EQ(form.root.m_focus, second);
    EXPECT_EQ(second->m_text, "");
    EXPECT_TRUE(form.inner->m_heard.empty());
}

TEST(CanvasText, KeyWithoutFocusReachesNoField)
{
    Form form;
    // With nothing focused, the root has no target for the key.
    form.root.OnChar('1');
    EXPECT_EQ(form.field->m_text, "");
}

TEST(CanvasKeypad, HexKeyPressNotifiesTheParentOnceAndIsTakenOnce)
{
    KeypadDialog<rkCanvasHexKeyboard> form;
    rkCanvasHexKeyboard* keypad = form.keypad;
    rkCanvasProbe* dialog = form.dialog;
    rkCanvasControl* root = &form.root;
    // The keypad moves to (20,30) while the key keeps (90,90) inside it, so PressKey presses
    // (115,125). The dialog hears the keypad, not the key, with the point in the key's
    // coordinates. TakeKey then yields the key index once, and -1 after that.
    keypad->SetPosition(wxPoint(20, 30));
    EXPECT_EQ(keypad->m_keys[10]->m_label, "A");
    EXPECT_EQ(keypad->m_keys[10]->m_position, wxPoint(90, 90));
    PressKey(root, keypad->m_keys[10]);
    ASSERT_EQ(dialog->m_heard.size(), 1u);
    EXPECT_EQ(dialog->m_heard[0].sender, keypad);
    EXPECT_EQ(dialog->m_heard[0].where, wxPoint(5, 5));
    EXPECT_EQ(keypad->TakeKey(), 10);
    EXPECT_EQ(keypad->TakeKey(), -1);
}

TEST(CanvasKeypad, NumberKeysGiveTheirDigits)
{
    KeypadDialog<rkCanvasNumberKeyboard> form;
    rkCanvasNumberKeyboard* keypad = form.keypad;
    rkCanvasProbe* dialog = form.dialog;
    rkCanvasControl* root = &form.root;
    EXPECT_EQ(keypad->TakeKey(), 0);  // nothing pending also reads as 0
    // Each key's TakeKey value, printed in decimal, must equal its label, and every press notifies
    // the dialog once.
    for (int index = 0; index < rkCanvasNumberKeyboard::KeyCount; ++index)
    {
        rkCanvasButton* key = keypad->m_keys[index];
        SCOPED_TRACE(key->m_label);
        PressKey(root, key);
        EXPECT_EQ(wxString::Format("%d", keypad->TakeKey()), key->m_label);
    }
    EXPECT_EQ(keypad->m_keys[9]->m_position, wxPoint(25, 75));
    EXPECT_EQ(dialog->m_heard.size(), 10u);
}

TEST(CanvasKeypad, GapBetweenKeysReachesNothing)
{
    KeypadDialog<rkCanvasHexKeyboard> form;
    rkCanvasHexKeyboard* keypad = form.keypad;
    rkCanvasProbe* dialog = form.dialog;
    rkCanvasControl* root = &form.root;
    // (42,10) lies in the gap between keys: it reaches no key, and the keypad does not take the
    // press itself.
    EXPECT_EQ(Route(root, wxEVT_LEFT_DOWN, 42, 10), nullptr);
    EXPECT_TRUE(dialog->m_heard.empty());
    EXPECT_EQ(keypad->TakeKey(), -1);
}

TEST(CanvasKeypad, DoubleClickOnAKeyNotifiesTwice)
{
    KeypadDialog<rkCanvasNumberKeyboard> form;
    rkCanvasNumberKeyboard* keypad = form.keypad;
    rkCanvasProbe* dialog = form.dialog;
    rkCanvasControl* root = &form.root;
    // A double click arrives as down, up, dclick, up. The down and the dclick each press the key,
    // so the dialog hears two notifications, and key index 4 yields the digit 5.
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP})
        PressKey(root, keypad->m_keys[4], type);
    EXPECT_EQ(dialog->m_heard.size(), 2u);
    EXPECT_EQ(keypad->TakeKey(), 5);
}

TEST(CanvasSwitch, EveryPressTogglesAndBubbles)
{
    rkCanvasControl root(nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString);
    rkCanvasProbe* owner = new rkCanvasProbe(&root, wxPoint(0, 0), wxSize(300, 300));
    rkCanvasSwitch* toggle = new rkCanvasSwitch(owner, true, wxPoint(0, 0), wxSize(60, 20));
    owner->AddChild(toggle);
    // The switch starts on. Each down or double click toggles it wherever it lands, whether at x =
    // 5 or at x = 55, and each press bubbles to the owner, so three presses give three
    // notifications.
    Route(&root, wxEVT_LEFT_DOWN, 5, 5);  // on the lit half
    EXPECT_FALSE(toggle->m_on);
    Route(&root, wxEVT_LEFT_UP, 5, 5);
    Route(&root, wxEVT_LEFT_DCLICK, 5, 5);
    EXPECT_TRUE(toggle->m_on);
    Route(&root, wxEVT_LEFT_UP, 5, 5);
    Route(&root, wxEVT_LEFT_DCLICK, 55, 5);
    EXPECT_FALSE(toggle->m_on);
    EXPECT_EQ(owner->m_heard.size(), 3u);
}

TEST(CanvasSwitch, SwitchOffEnablesTheButtonAndOnlyTheButtonPressGoesUp)
{
    rkCanvasControl root(nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString);
    rkCanvasProbe* owner = new rkCanvasProbe(&root, wxPoint(0, 0), wxSize(300, 300));
    rkCanvasSwitchAndButton* control =
        new rkCanvasSwitchAndButton(owner, wxPoint(0, 0), wxSize(200, 20), "Scan");
    owner->AddChild(control);
    control->m_button->SetPosition(wxPoint(100, 0));  // as the first paint would place it
    // While the switch is on the button is disabled, so a press on it reaches nothing and leaves
    // it unpressed.
    EXPECT_EQ(Route(&root, wxEVT_LEFT_DOWN, 110, 5), nullptr);  // disabled button
    EXPECT_EQ(control->m_button->m_mouseState, 0);
    EXPECT_EQ(Route(&root, wxEVT_LEFT_DOWN, 5, 5), control->m_switch);
    EXPECT_FALSE(control->m_switch->m_on);
    EXPECT_TRUE(control->m_button->m_enabled);
    EXPECT_TRUE(owner->m_heard.empty());  // the toggle stops at the switch-and-button
    EXPECT_EQ(Route(&root, wxEVT_LEFT_DOWN, 110, 5), control->m_button);
    ASSERT_EQ(owner->m_heard.size(), 1u);
    EXPECT_EQ(owner->m_heard[0].sender, control->m_button);
    Route(&root, wxEVT_LEFT_UP, 5, 5);
    // Pressing the switch again turns it back on and disables the button again.
    Route(&root, wxEVT_LEFT_DOWN, 5, 5);
    EXPECT_FALSE(control->m_button->m_enabled);
}
