/*
 * Tests rkAddressListFile, which saves and loads the added-address list in an INI-style file. The
 * fixture makes a fresh folder under /tmp for each test and removes it afterwards. Path points
 * into a patchdesk subfolder that does not exist yet, so Save has to create it, while Write makes
 * it for tests that start from a given text. Joined renders loaded entries as one blank-separated
 * string for comparison.
 */
#include "app/AddressListFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
class AddressListFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place and creates the folder, returning null on failure;
        // that is why the template is a writable array.
        char folder[] = "/tmp/pd-list-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    // Removes the whole folder, including any .bad copy.
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    std::string Path() const { return m_folder + "/patchdesk/patchdesk.conf"; }
    void Write(const std::string& text) const
    {
        std::system(("mkdir -p '" + m_folder + "/patchdesk'").c_str());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Load runs.
        std::ofstream(Path()) << text;
    }
    std::string Read() const
    {
        std::stringstream text;
        text << std::ifstream(Path()).rdbuf();
        return text.str();
    }

    std::string m_folder;
};

std::string Joined(const std::vector<AddressRange>& entries)
{
    std::string text;
    for (const AddressRange& entry : entries)
        text += (text.empty() ? "" : " ") + entry.Text().utf8_string();
    return text;
}
} // namespace

TEST_F(AddressListFile, SavedEntriesAreReadBackInOrderFromANewFolder)
{
    const rkAddressListFile file(Path());
    const std::vector<AddressRange> entries = {{0x0A140005, 0x0A140005},
                                               {0x0A140101, 0x0A1401FE}};
    ASSERT_EQ(file.Save(entries), "");
    // Keys are numbered from 1 in list order.
    EXPECT_EQ(Read(), "[AddedDevices]\nAddress1=10.20.0.5\nAddress2=10.20.1.1-10.20.1.254\n");
    std::vector<AddressRange> read;
    EXPECT_EQ(file.Load(read), "");
    EXPECT_EQ(Joined(read), "10.20.0.5 10.20.1.1-10.20.1.254");
}

TEST_F(AddressListFile, NoFileIsAnEmptyListAndNoProblem)
{
    // Prefilled, so the test shows that Load empties the vector when there is no file.
    std::vector<AddressRange> read = {{1, 1}};
    EXPECT_EQ(rkAddressListFile(Path()).Load(read), "");
    EXPECT_TRUE(read.empty());
}

// One bad entry loses only itself: the good ones are used, the file stays as it was and a
// copy of it is kept beside it, which the message names.
TEST_F(AddressListFile, ABadEntryLosesOnlyItselfAndTheFileIsKeptInACopy)
{
    struct Case
    {
        const char* text;
        const char* errorStart;  // empty: any reason will do
        const char* used;
    };
    // The cases are a non-address, two addresses under one key, and a subnet over the size limit.
    // Then come two bad keys, where the message starts with the first, and a broken group header,
    // where no entry is read at all.
    const Case cases[] = {
        {"[AddedDevices]\nAddress1=10.20.0.5\nAddress2=banana\nAddress3=10.20.0.7\n",
         "Address2: \xE2\x80\x9C" "banana\xE2\x80\x9D is not an IPv4 address", "10.20.0.5 10.20.0.7"},
        {"[AddedDevices]\nAddress1=10.20.0.5 10.20.0.6\nAddress2=10.20.0.7\n",
         "Address1: one entry per key.", "10.20.0.7"},
        {"[AddedDevices]\nAddress1=10.20.0.0/16\nAddress2=10.20.0.7\n",
         "Address1: \xE2\x80\x9C" "10.20.0.0/16\xE2\x80\x9D would be", "10.20.0.7"},
        {"[AddedDevices]\nAddress1=x\nAddress2=y\nAddress3=10.20.0.7\n", "Address1: ", "10.20.0.7"},
        {"[AddedDevices\nAddress1=10.20.0.5\n", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Write(c.text);
        // Removes the previous case's copy, so the copy checked below is this case's own.
        std::remove((Path() + ".bad").c_str());
        std::vector<AddressRange> read;
        const rkAddressListFile file(Path());
        const wxString error = file.Load(read);
        EXPECT_TRUE(error.StartsWith(wxString::FromUTF8(c.errorStart))) << error;
        EXPECT_TRUE(error.Contains(file.BadCopyPath())) << error;
        EXPECT_EQ(Joined(read), c.used);
        // Load leaves the file untouched, and the copy matches it byte for byte.
        EXPECT_EQ(Read(), c.text);
        std::stringstream copy;
        copy << std::ifstream(Path() + ".bad").rdbuf();
        EXPECT_EQ(copy.str(), c.text);
    }
    // With several bad entries, the message reports how many were left out.
    Write("[AddedDevices]\nAddress1=x\nAddress2=y\n");
    std::vector<AddressRange> read;
    EXPECT_TRUE(rkAddressListFile(Path()).Load(read).Contains("(2 entries left out)"));
}

// Keys and groups that are not the list's, from another version or the user's hand, are
// neither an error nor lost by a save.
TEST_F(AddressListFile, OtherKeysAreLeftAloneAndKeptBySaving)
{
    // A foreign group, and a foreign key inside the list's own group.
    Write("[Window]\nWidth=800\n[AddedDevices]\nNote=by hand\nAddress1=10.20.0.5\n"
          "Address2=10.20.0.6\n");
    const rkAddressListFile file(Path());
    std::vector<AddressRange> read;
    EXPECT_EQ(file.Load(read), "");
    EXPECT_EQ(Joined(read), "10.20.0.5 10.20.0.6");
    ASSERT_EQ(file.Save({{0x0A140009, 0x0A140009}}), "");
    // Save rewrites only the Address keys: the old Address2 is gone, while Note and [Window]
    // remain.
    EXPECT_EQ(Read(), "[Window]\nWidth=800\n[AddedDevices]\nNote=by hand\nAddress1=10.20.0.9\n");
}
