// The file dialogs of the rack menu. "Save rack..." and "Report..." add the file's ending
// after the native dialog checked the typed name, so a file that the ending makes the
// target is asked about again and never replaced unasked. "Compare..." says why a file
// cannot be read, naming it, and the program carries on.

#include "app/MainFrame.h"
#include "support/OwnMainFrame.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <functional>

namespace
{
const char* const OLD = "last week's show";

struct Command
{
    const char* name;
    std::function<void(rkMainFrame*)> run;
    const char* ending;
};

// The message box's text, answered with OK.
struct ExpectMessage : wxExpectModalBase<wxMessageDialog>
{
    explicit ExpectMessage(wxString& text) : m_text(text) {}
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        m_text = dialog->GetMessage();
        return wxID_OK;
    }
    wxString& m_text;
};

const Command COMMANDS[] = {
    {"Save rack", [](rkMainFrame* frame) { frame->SaveRack(); }, ".json"},
    {"Report", [](rkMainFrame* frame) { frame->AskForReport(); }, ".csv"},
};
} // namespace

TEST(FileDialogs, AskBeforeTheAddedEndingReplacesAFile)
{
    OwnMainFrame own;
    for (const Command& command : COMMANDS)
    {
        SCOPED_TRACE(command.name);
        ScratchFolder folder;
        const std::string typed = folder.path + "/show";
        const std::string target = typed + command.ending;
        std::ofstream(target) << OLD;

        wxTEST_DIALOG(command.run(own.frame), wxExpectModal<wxFileDialog>(wxString::FromUTF8(typed)),
                      wxExpectModal<wxMessageDialog>(wxID_NO).Describe("replace show?"));
        EXPECT_EQ(ReadFile(target), OLD);
        EXPECT_EQ(folder.Names().size(), 1u);

        wxTEST_DIALOG(command.run(own.frame), wxExpectModal<wxFileDialog>(wxString::FromUTF8(typed)),
                      wxExpectModal<wxMessageDialog>(wxID_YES).Describe("replace show?"));
        EXPECT_NE(ReadFile(target), OLD);
        EXPECT_EQ(folder.Names().size(), 1u);
    }
}

// A name the dialog itself checked, or one that names no file yet, is not asked about.
TEST(FileDialogs, WriteWithoutAskingWhereTheDialogCheckedOrNothingIsReplaced)
{
    OwnMainFrame own;
    for (const Command& command : COMMANDS)
    {
        SCOPED_TRACE(command.name);
        ScratchFolder folder;
        const std::string checked = folder.path + "/show" + command.ending;
        std::ofstream(checked) << OLD;
        wxTEST_DIALOG(command.run(own.frame), wxExpectModal<wxFileDialog>(wxString::FromUTF8(checked)));
        EXPECT_NE(ReadFile(checked), OLD);

        wxTEST_DIALOG(command.run(own.frame),
                      wxExpectModal<wxFileDialog>(wxString::FromUTF8(folder.path + "/new")));
        EXPECT_NE(ReadFile(folder.path + "/new" + command.ending), "");
    }
}

// A file that is no saved rack to read, or whose reading fails, is a message naming it.
TEST(FileDialogs, CompareSaysWhyAFileCannotBeReadAndTheProgramCarriesOn)
{
    OwnMainFrame own;
    ScratchFolder folder;
    const struct
    {
        std::string path;
        std::string reason;
    } cases[] = {
        {folder.path, "is a folder, not a file"},
        {"/dev/zero", "is not a regular file"},
        // Reading this process's memory from offset 0 fails as a pulled USB stick does.
        {"/proc/self/mem", "cannot be read (Input/output error)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        wxString message;
        wxTEST_DIALOG(own.frame->CompareWithSavedRack(),
                      wxExpectModal<wxFileDialog>(wxString::FromUTF8(c.path)),
                      ExpectMessage(message));
        EXPECT_EQ(message, wxString::FromUTF8(c.path + ": " + c.reason));
        EXPECT_TRUE(wxTopLevelWindows.Find(own.frame));
    }
}
