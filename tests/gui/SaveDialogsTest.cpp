// The save dialogs of "Save rack..." and "Report...": the program adds the file's ending
// after the native dialog checked the typed name, so a file that the ending makes the
// target is asked about again and never replaced unasked.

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

const Command COMMANDS[] = {
    {"Save rack", [](rkMainFrame* frame) { frame->SaveRack(); }, ".json"},
    {"Report", [](rkMainFrame* frame) { frame->AskForReport(); }, ".csv"},
};
} // namespace

TEST(SaveDialogs, AskBeforeTheAddedEndingReplacesAFile)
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
TEST(SaveDialogs, WriteWithoutAskingWhereTheDialogCheckedOrNothingIsReplaced)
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
