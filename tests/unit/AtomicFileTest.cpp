// The atomic writer every saved file goes through: what it leaves of the file it replaces
// and of the process around it.

#include "settings/AtomicFile.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
mode_t ModeOf(const std::string& path)
{
    struct stat status = {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}
} // namespace

TEST(AtomicFile, KeepsTheModeOfTheFileItReplaces)
{
    ScratchFolder folder;
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0755)})
    {
        SCOPED_TRACE(mode);
        const std::string path = folder.path + "/show.json";
        std::ofstream(path) << "old";
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        ASSERT_EQ(WriteFileAtomically(path, "new"), "");
        EXPECT_EQ(ReadFile(path), "new");
        EXPECT_EQ(ModeOf(path), mode);
    }
}

// A new file gets the mode the user's umask gives any new document, and the writer leaves
// the umask as it found it (other threads create files meanwhile).
TEST(AtomicFile, GivesANewFileTheUmasksModeAndLeavesTheUmaskAlone)
{
    ScratchFolder folder;
    const mode_t before = umask(027);
    const std::string path = folder.path + "/new.json";
    EXPECT_EQ(WriteFileAtomically(path, "text"), "");
    EXPECT_EQ(CurrentUmask(), mode_t(027));
    EXPECT_EQ(ModeOf(path), mode_t(0640));
    umask(before);
}

// A link to a file elsewhere stays a link, and the file it names gets the text.
TEST(AtomicFile, ReplacesTheFileALinkNamesAndKeepsTheLink)
{
    ScratchFolder folder;
    ASSERT_EQ(mkdir((folder.path + "/shows").c_str(), 0755), 0);
    const std::string target = folder.path + "/shows/friday.json";
    std::ofstream(target) << "old";
    const struct
    {
        const char* name;
        std::string linkText;
    } cases[] = {
        {"absolute", target},
        {"relative", "shows/friday.json"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string link = folder.path + "/current.json";
        ASSERT_EQ(symlink(c.linkText.c_str(), link.c_str()), 0);
        ASSERT_EQ(WriteFileAtomically(link, c.name), "");
        struct stat status = {};
        ASSERT_EQ(lstat(link.c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
        EXPECT_EQ(ReadFile(target), c.name);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"current.json", "shows"}));
        unlink(link.c_str());
    }
    // A link to a file not there yet makes that file.
    const std::string dangling = folder.path + "/next.json";
    ASSERT_EQ(symlink("shows/saturday.json", dangling.c_str()), 0);
    ASSERT_EQ(WriteFileAtomically(dangling, "saturday"), "");
    EXPECT_EQ(ReadFile(folder.path + "/shows/saturday.json"), "saturday");
}
