// "Add devices" on screen, used with the real pointer and keyboard: entries listed,
// input typed and refused with its reason, an entry chosen and removed. Its picture is
// saved as dialog-add-devices.png beside the tests.

#include "app/AddDevicesDialog.h"
#include "common/AddressList.h"
#include "support/EventLoop.h"
#include "support/OffScreen.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace
{
class ShownDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxString error;
        ASSERT_TRUE(list.Add(ParseAddressInput("10.20.0.12, 10.20.1.0/24").ranges, error));
        // Hooked only after the two seed entries are in, so changes counts what the dialog does: 0
        // after a refusal, 1 after one add or one removal.
        list.m_changed = [this] { ++changes; };
        dialog = new rkAddDevicesDialog(nullptr, list);
        dialog->CentreOnScreen();
        dialog->Show();
        // Waits up to 3 s for the window to be mapped; until then the simulated pointer and keys
        // would land on whatever lies beneath.
        ASSERT_TRUE(RunLoopUntil([&] { return dialog->IsShownOnScreen(); }, 3000));
        RunLoopFor(300);  // the first paint
    }
    // Destroy on a top-level window only schedules its deletion, so a short loop run lets it go
    // before the next test shows its own dialog.
    void TearDown() override { dialog->Destroy(); RunLoopFor(50); }

    // Moves the real pointer to a client point converted to screen coordinates and clicks, running
    // the loop between steps so each event is handled before the next.
    void Click(wxWindow* window, wxPoint at)
    {
        input.MouseMove(window->ClientToScreen(at));
        RunLoopFor(50);
        input.MouseClick();
        RunLoopFor(200);
    }
    void Click(wxWindow* window)
    {
        Click(window, wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
    }
    // Types into whatever has focus, so the target must be clicked first.
    void Type(const char* text)
    {
        input.Text(text);
        RunLoopFor(200);
    }

    // What the screen shows of the dialog.
    wxImage Picture()
    {
        // Copies the dialog's rectangle off the screen itself, so the picture shows exactly what
        // is on screen there.
        const wxRect area = dialog->GetScreenRect();
        wxBitmap bitmap(area.GetSize(), 24);
        wxMemoryDC memory(bitmap);
        wxScreenDC screen;
        memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
        // The bitmap is taken out of the memory DC before it is converted.
        memory.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    AddressList list;
    int changes = 0;
    rkAddDevicesDialog* dialog = nullptr;
    wxUIActionSimulator input;
};
} // namespace

TEST_F(ShownDialog, RefusesBadInputWithItsReasonAndAddsGoodInputOnEnter)
{
    EXPECT_EQ(dialog->GetTitle(), "Add devices");
    ASSERT_EQ(dialog->m_entries->GetCount(), 2u);
    EXPECT_EQ(dialog->m_entries->GetString(0), "10.20.0.12");
    EXPECT_EQ(dialog->m_entries->GetString(1), "10.20.1.1-10.20.1.254");
    EXPECT_FALSE(dialog->m_removeButton->IsEnabled()) << "nothing chosen yet";

    Click(dialog->m_entry);
    // A range from .40 down to .10, which the dialog must refuse with a message quoting the input
    // in curly quotes.
    Type("10.20.0.40-10.20.0.10");
    Click(dialog->m_addButton);
    EXPECT_TRUE(dialog->m_message->GetLabel().StartsWith(
        wxString::FromUTF8("\xE2\x80\x9C" "10.20.0.40-10.20.0.10\xE2\x80\x9D runs backwards")))
        << dialog->m_message->GetLabel();
    EXPECT_EQ(dialog->m_entry->GetValue(), "10.20.0.40-10.20.0.10") << "kept for mending";
    EXPECT_EQ(list.Texts().size(), 2u);
    EXPECT_EQ(changes, 0);
    // Saved while the refusal is showing, so the message is in the picture.
    SaveBesideTests(Picture(), "dialog-add-devices.png");

    Click(dialog->m_entry);
    // Replaces the refused text instead of typing after it.
    dialog->m_entry->SelectAll();
    Type("10.20.0.10-10.20.0.40");
    // Enter alone must add the entry, without the Add button.
    input.Char(WXK_RETURN);
    RunLoopFor(200);
    EXPECT_EQ(dialog->m_message->GetLabel(), "");
    EXPECT_EQ(dialog->m_entry->GetValue(), "");
    ASSERT_EQ(dialog->m_entries->GetCount(), 3u);
    // The new entry goes last, after the two seed rows.
    EXPECT_EQ(dialog->m_entries->GetString(2), "10.20.0.10-10.20.0.40");
    EXPECT_EQ(changes, 1);
}

TEST_F(ShownDialog, RemovesTheChosenEntry)
{
    const wxRect first = dialog->m_entries->GetClientRect();
    // A point 8 pixels down lies inside the first row of the list box.
    Click(dialog->m_entries, wxPoint(first.width / 2, 8));
    ASSERT_EQ(dialog->m_entries->GetSelection(), 0);
    EXPECT_TRUE(dialog->m_removeButton->IsEnabled());
    Click(dialog->m_removeButton);
    ASSERT_EQ(list.Texts().size(), 1u);
    EXPECT_EQ(list.Texts()[0], "10.20.1.1-10.20.1.254");
    ASSERT_EQ(dialog->m_entries->GetCount(), 1u);
    EXPECT_EQ(dialog->m_entries->GetString(0), "10.20.1.1-10.20.1.254");
    EXPECT_EQ(changes, 1);
}
