// "Listen for DMX" in the settings file beside the added devices: on by default, kept
// when the other group is saved, and the other group kept when it is saved.

#include "app/AddressListFile.h"
#include "app/LevelsGrid.h"
#include "app/ListenSetting.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(ListenSetting, OnUnlessTheFileSaysOff)
{
    ScratchFolder folder;
    const wxString path = folder.path + "/patchdesk/patchdesk.conf";
    EXPECT_TRUE(LoadListenForDmx(path)) << "no file";
    ASSERT_EQ(SaveListenForDmx(path, false), "");
    EXPECT_FALSE(LoadListenForDmx(path));
    ASSERT_EQ(SaveListenForDmx(path, true), "");
    EXPECT_TRUE(LoadListenForDmx(path));
    std::ofstream(path.utf8_string()) << "[Signal\nListenForDmx=0\n";
    EXPECT_TRUE(LoadListenForDmx(path)) << "a file that cannot be read";
}

TEST(ListenSetting, SharesTheFileWithTheAddedDevices)
{
    ScratchFolder folder;
    const wxString path = folder.path + "/patchdesk/patchdesk.conf";
    rkAddressListFile list(path);
    const std::vector<AddressRange> entries = ParseAddressInput("10.20.0.7, 10.20.1.0/30").ranges;
    ASSERT_EQ(SaveListenForDmx(path, false), "");
    ASSERT_EQ(list.Save(entries), "");
    EXPECT_FALSE(LoadListenForDmx(path)) << "saving the list kept the switch";
    ASSERT_EQ(SaveListenForDmx(path, false), "");
    std::vector<AddressRange> read;
    ASSERT_EQ(list.Load(read), "");
    ASSERT_EQ(read.size(), entries.size()) << "saving the switch kept the list";
    // A shorter list leaves none of the longer one's entries behind.
    ASSERT_EQ(list.Save({entries[0]}), "");
    ASSERT_EQ(list.Load(read), "");
    EXPECT_EQ(read.size(), 1u);
}

TEST(LevelText, EveryFormat)
{
    struct Case
    {
        uint8_t level;
        const char* decimal;
        const char* percent;
        const char* hex;
    };
    for (const Case& c : std::vector<Case>{{0, "0", "0", "00"},
                                           {1, "1", "1", "01"},
                                           {127, "127", "50", "7F"},
                                           {128, "128", "50", "80"},
                                           {254, "254", "100", "FE"},
                                           {255, "255", "100", "FF"}})
    {
        SCOPED_TRACE(int(c.level));
        EXPECT_EQ(LevelText(c.level, LevelFormat::Decimal), c.decimal);
        EXPECT_EQ(LevelText(c.level, LevelFormat::Percent), c.percent);
        EXPECT_EQ(LevelText(c.level, LevelFormat::Hex), c.hex);
    }
}
