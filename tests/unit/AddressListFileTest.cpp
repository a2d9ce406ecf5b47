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
        char folder[] = "/tmp/pd-list-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    std::string Path() const { return m_folder + "/patchdesk/patchdesk.conf"; }
    void Write(const std::string& text) const
    {
        std::system(("mkdir -p '" + m_folder + "/patchdesk'").c_str());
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
    EXPECT_EQ(Read(), "[AddedDevices]\nAddress1=10.20.0.5\nAddress2=10.20.1.1-10.20.1.254\n");
    std::vector<AddressRange> read;
    EXPECT_EQ(file.Load(read), "");
    EXPECT_EQ(Joined(read), "10.20.0.5 10.20.1.1-10.20.1.254");
}

TEST_F(AddressListFile, NoFileIsAnEmptyListAndNoProblem)
{
    std::vector<AddressRange> read = {{1, 1}};
    EXPECT_EQ(rkAddressListFile(Path()).Load(read), "");
    EXPECT_TRUE(read.empty());
}

TEST_F(AddressListFile, AFileThatCannotBeReadSaysWhyGivesNothingAndStaysAsItWas)
{
    struct Case
    {
        const char* text;
        const char* errorStart;  // empty: any reason will do
    };
    const Case cases[] = {
        {"[AddedDevices]\nAddress1=10.20.0.5\nAddress2=banana\n",
         "Address2: \xE2\x80\x9C" "banana\xE2\x80\x9D is not an IPv4 address"},
        {"[AddedDevices]\nAddress1=10.20.0.5 10.20.0.6\n", "Address1: one entry per key."},
        {"[AddedDevices]\nAddress1=10.20.0.0/16\n", "Address1: \xE2\x80\x9C" "10.20.0.0/16\xE2\x80\x9D would be"},
        {"[AddedDevices]\nFirst=10.20.0.5\n", "entry Address1 is missing."},
        {"[AddedDevices\nAddress1=10.20.0.5\n", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Write(c.text);
        std::vector<AddressRange> read;
        const wxString error = rkAddressListFile(Path()).Load(read);
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(error.StartsWith(wxString::FromUTF8(c.errorStart))) << error;
        EXPECT_TRUE(read.empty());
        EXPECT_EQ(Read(), c.text);
    }
}
