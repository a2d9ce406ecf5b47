// "Listen for DMX" in the settings file beside the added devices: on by default, kept
// when the other group is saved, and the other group kept when it is saved.

#include "app/AddressListFile.h"
#include "app/LevelsGrid.h"
#include "app/ListenSetting.h"
#include "signal/UniverseNumbers.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

// The switch reads as on when there is no file, follows whichever value was saved last, and falls
// back to on when the file cannot be read, so a missing or broken settings file leaves listening
// on.
TEST(ListenSetting, OnUnlessTheFileSaysOff)
{
    ScratchFolder folder;
    const wxString path = folder.path + "/patchdesk/patchdesk.conf";
    EXPECT_TRUE(LoadListenForDmx(path)) << "no file";
    // A save returns an empty string when it succeeds; ASSERT stops the test here because the
    // loads below read the file this save writes.
    ASSERT_EQ(SaveListenForDmx(path, false), "");
    EXPECT_FALSE(LoadListenForDmx(path));
    ASSERT_EQ(SaveListenForDmx(path, true), "");
    EXPECT_TRUE(LoadListenForDmx(path));
    // The group header lacks its closing bracket, and the test expects the whole file to be
    // rejected: the 0 below it is ignored and the default of on comes back.
    std::ofstream(path.utf8_string()) << "[Signal\nListenForDmx=0\n";
    EXPECT_TRUE(LoadListenForDmx(path)) << "a file that cannot be read";
}

// The switch and the device list share one file, so each save must rewrite only its own group and
// carry the other over unchanged.
TEST(ListenSetting, SharesTheFileWithTheAddedDevices)
{
    ScratchFolder folder;
    const wxString path = folder.path + "/patchdesk/patchdesk.conf";
    rkAddressListFile list(path);
    const std::vector<AddressRange> entries = ParseAddressInput("10.20.0.7, 10.20.1.0/30").ranges;
    ASSERT_EQ(SaveListenForDmx(path, false), "");
    ASSERT_EQ(list.Save(entries), "");
    // The switch was saved off before the list was saved; reading off now shows that the list's
    // save kept the signal group.
    EXPECT_FALSE(LoadListenForDmx(path)) << "saving the list kept the switch";
    ASSERT_EQ(SaveListenForDmx(path, false), "");
    std::vector<AddressRange> read;
    ASSERT_EQ(list.Load(read), "");
    // Only the count is compared here; two entries read back means the switch's save left the list
    // whole.
    ASSERT_EQ(read.size(), entries.size()) << "saving the switch kept the list";
    // A shorter list leaves none of the longer one's entries behind.
    ASSERT_EQ(list.Save({entries[0]}), "");
    // `read` still holds two entries from the load above, so getting 1 also shows that Load
    // replaces the vector's contents rather than appending to it.
    ASSERT_EQ(list.Load(read), "");
    EXPECT_EQ(read.size(), 1u);
}

// Three groups share one file (the list, the switch and the universes), and each save is checked
// to keep the other two.
TEST(ListenSetting, AddedUniversesAreKeptBesideTheSwitchAndTheList)
{
    ScratchFolder folder;
    const wxString path = folder.path + "/patchdesk/patchdesk.conf";
    EXPECT_TRUE(LoadAddedUniverses(path).empty()) << "no file";
    rkAddressListFile list(path);
    ASSERT_EQ(list.Save(ParseAddressInput("10.20.0.7").ranges), "");
    ASSERT_EQ(SaveListenForDmx(path, false), "");
    ASSERT_EQ(SaveAddedUniverses(path, {7, 100, 101, 102}), "");
    EXPECT_EQ(LoadAddedUniverses(path), (std::set<int>{7, 100, 101, 102}));
    EXPECT_FALSE(LoadListenForDmx(path)) << "saving the universes kept the switch";
    std::vector<AddressRange> read;
    ASSERT_EQ(list.Load(read), "");
    EXPECT_EQ(read.size(), 1u) << "saving the universes kept the list";
    ASSERT_EQ(SaveListenForDmx(path, true), "");
    EXPECT_EQ(LoadAddedUniverses(path), (std::set<int>{7, 100, 101, 102})) << "saving the switch kept them";
    // Saving an empty set reads back as empty, the same result as having no file.
    ASSERT_EQ(SaveAddedUniverses(path, {}), "");
    EXPECT_TRUE(LoadAddedUniverses(path).empty());
    // The group header is valid here, but one bad token in the list makes the load return nothing
    // at all, not even the 7.
    std::ofstream(path.utf8_string()) << "[Signal]\nAddedUniverses=7, x\n";
    EXPECT_TRUE(LoadAddedUniverses(path).empty()) << "a list that does not read adds none";
}

// The parser returns either the set or nothing together with a message; every case checks both,
// and a value is present exactly when the message is empty.
TEST(UniverseNumbers, ReadsNumbersAndRangesAndSaysWhatIsWrong)
{
    struct Case
    {
        const char* text;
        std::set<int> universes;
        const char* problem;  // empty: read
    };
    // Blanks and commas both separate items, and empty items and repeats are dropped, so "12,7,,7"
    // gives {7, 12}. Out-of-range numbers, oversized numbers and reversed ranges share one
    // message, and malformed tokens share another; both quote the token. "1-400 500-613" is 400 +
    // 114 = 514 universes, which is over the cap of 512.
    const std::vector<Case> cases = {
        {"", {}, ""},
        {"  ", {}, ""},
        {"7", {7}, ""},
        {"7, 12 100-103", {7, 12, 100, 101, 102, 103}, ""},
        {"12,7,,7", {7, 12}, ""},
        {"1 63999", {1, 63999}, ""},
        {"5-5", {5}, ""},
        {"0", {}, "\"0\": sACN universes are 1 to 63999, the lower first"},
        {"64000", {}, "\"64000\": sACN universes are 1 to 63999, the lower first"},
        {"99999999999999999999", {}, "\"99999999999999999999\": sACN universes are 1 to 63999, the lower first"},
        {"9-3", {}, "\"9-3\": sACN universes are 1 to 63999, the lower first"},
        {"7 x", {}, "\"x\" is not a universe number or a range like 100-103"},
        {"-3", {}, "\"-3\" is not a universe number or a range like 100-103"},
        {"3-", {}, "\"3-\" is not a universe number or a range like 100-103"},
        {"3-4-5", {}, "\"3-4-5\" is not a universe number or a range like 100-103"},
        {"7.5", {}, "\"7.5\" is not a universe number or a range like 100-103"},
        {"1-400 500-613", {}, "at most 512 universes can be added"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string problem;
        const std::optional<std::set<int>> read = ParseUniverseNumbers(c.text, problem);
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(read.value_or(std::set<int>()), c.universes);
        EXPECT_EQ(read.has_value(), std::string(c.problem).empty());
    }
    std::string problem;
    // 1-512 is exactly 512 universes, the cap itself, so it is accepted.
    EXPECT_EQ(ParseUniverseNumbers("1-512", problem).value_or(std::set<int>()).size(), 512u);
}

// A run of three or more becomes a range, while pairs such as 7, 8 and 10, 11 stay as separate
// numbers; each text parses back to the same set.
TEST(UniverseNumbers, WritesRunsAsRangesThatReadBack)
{
    const std::vector<std::pair<std::set<int>, std::string>> cases = {
        {{}, ""},
        {{7}, "7"},
        {{7, 8}, "7, 8"},
        {{7, 8, 9}, "7-9"},
        {{1, 3, 4, 5, 6, 10, 11, 63999}, "1, 3-6, 10, 11, 63999"},
    };
    for (const auto& [universes, text] : cases)
    {
        EXPECT_EQ(UniverseNumbersText(universes), text);
        std::string problem;
        EXPECT_EQ(ParseUniverseNumbers(text, problem), universes) << text;
    }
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
    // Hex is two upper-case digits padded with zero. In percent, 127 and 128 both show 50, level 1
    // shows 1 rather than 0, and 254 already shows 100.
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
