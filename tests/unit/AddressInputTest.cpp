/*
 * Tests address parsing, the address list and the own-subnet warning. Parsed turns
 * ParseAddressInput's result into one string: either the entries' texts, or the error prefixed
 * with "error: ". It also checks that an error comes with no ranges. The table tests compare whole
 * strings for good input and only the start of the message for bad input. The list test takes one
 * AddressList through adding, refusal past 1024, duplicates, single addresses and removal,
 * counting m_changed calls.
 */
#include "common/AddressList.h"
#include "common/AddressRange.h"

#include <gtest/gtest.h>

namespace
{
// The parsed entries as text ("a", "a-b"), joined by blanks; or the error.
std::string Parsed(const char* text)
{
    const AddressInput input = ParseAddressInput(wxString::FromUTF8(text));
    if (!input.error.empty())
    {
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(input.ranges.empty()) << "nothing is taken from bad input";
        return "error: " + input.error.utf8_string();
    }
    std::string joined;
    // Joined by blanks, so that a test compares the whole parse in one string.
    for (const AddressRange& range : input.ranges)
        joined += (joined.empty() ? "" : " ") + range.Text().utf8_string();
    return joined;
}

// Compares over start.size() characters. A text shorter than start compares unequal, so the result
// is false.
bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}
} // namespace

TEST(AddressInput, GoodInputGivesItsAddresses)
{
    struct Case
    {
        const char* input;
        const char* expected;
    };
    // Host counts for the subnet rows: /24 gives 256 - 2 = 254, /30 gives 4 - 2 = 2, /31 keeps
    // both of its addresses, and /22 gives 1024 - 2 = 1022, under the limit of 1024.
    const Case cases[] = {
        {"10.20.0.5", "10.20.0.5"},
        {"  10.20.0.5\n", "10.20.0.5"},
        {"10.20.0.5, 10.20.0.6 10.20.0.7;10.20.0.8", "10.20.0.5 10.20.0.6 10.20.0.7 10.20.0.8"},
        {"10.20.0.10-10.20.0.40", "10.20.0.10-10.20.0.40"},
        {"10.20.0.9-10.20.0.9", "10.20.0.9"},
        // A subnet stands for its hosts: no network or broadcast address from /30 down.
        {"10.20.0.0/24", "10.20.0.1-10.20.0.254"},
        {"10.20.0.0/30", "10.20.0.1-10.20.0.2"},
        {"10.20.0.0/31", "10.20.0.0-10.20.0.1"},
        {"10.20.0.7/32", "10.20.0.7"},
        {"10.20.0.0/22", "10.20.0.1-10.20.3.254"},  // 1022 hosts
        // A range is taken as written, both ends included.
        {"10.20.0.0-10.20.3.255", "10.20.0.0-10.20.3.255"},  // exactly 1024
        {"10.20.0.5,10.20.1.0/24", "10.20.0.5 10.20.1.1-10.20.1.254"},
    };
    for (const Case& c : cases)
    {
        // SCOPED_TRACE adds the input to any failure in this iteration.
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Parsed(c.input), c.expected);
    }
}

TEST(AddressInput, BadInputIsRefusedWholeWithTheReason)
{
    struct Case
    {
        const char* input;
        const char* errorStart;
    };
    const Case cases[] = {
        {"", "error: Type an address"},
        {" , ;", "error: Type an address"},
        {"router", "error: \xE2\x80\x9Crouter\xE2\x80\x9D is not an IPv4 address"},
        {"10.20.0.5, 10.20.0.256", "error: \xE2\x80\x9C" "10.20.0.256\xE2\x80\x9D is not an IPv4"},
        {"10.20.0", "error: \xE2\x80\x9C" "10.20.0\xE2\x80\x9D is not an IPv4 address"},
        {"10.20.0.40-10.20.0.10", "error: \xE2\x80\x9C" "10.20.0.40-10.20.0.10\xE2\x80\x9D runs backwards"},
        {"10.20.0.10-", "error: \xE2\x80\x9C\xE2\x80\x9D is not an IPv4 address"},
        {"10.20.0.0/33", "error: \xE2\x80\x9C" "10.20.0.0/33\xE2\x80\x9D: the number after / must be"},
        {"10.20.0.0/x", "error: \xE2\x80\x9C" "10.20.0.0/x\xE2\x80\x9D: the number after / must be"},
        {"10.20.0.0/", "error: \xE2\x80\x9C" "10.20.0.0/\xE2\x80\x9D: the number after / must be"},
        {"10.20.0.5/24", "error: \xE2\x80\x9C" "10.20.0.5/24\xE2\x80\x9D is not the start of a subnet; did you mean 10.20.0.0/24?"},
        {"10.20.0.0/16", "error: \xE2\x80\x9C" "10.20.0.0/16\xE2\x80\x9D would be 65534 addresses; at most 1024"},
        {"10.20.0.0-10.20.4.0", "error: \xE2\x80\x9C" "10.20.0.0-10.20.4.0\xE2\x80\x9D would be 1025 addresses"},
        {"10.20.0.0/22 10.20.4.0/29", "error: Together these would be 1028 addresses"},
        {"127.0.0.1", "error: \xE2\x80\x9C" "127.0.0.1\xE2\x80\x9D holds loopback addresses"},
        {"126.255.255.250-128.0.0.1", "error: \xE2\x80\x9C" "126.255.255.250-128.0.0.1\xE2\x80\x9D holds loopback"},
        {"224.0.0.1", "error: \xE2\x80\x9C" "224.0.0.1\xE2\x80\x9D holds multicast or reserved"},
        {"255.255.255.255", "error: \xE2\x80\x9C" "255.255.255.255\xE2\x80\x9D holds multicast or reserved"},
        {"0.0.0.0", "error: \xE2\x80\x9C" "0.0.0.0\xE2\x80\x9D is not an IPv4 address"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        const std::string parsed = Parsed(c.input);
        // Only the start is compared, so the rest of each message can change without failing the
        // test.
        EXPECT_TRUE(StartsWith(parsed, c.errorStart)) << parsed;
    }
}

TEST(AddressInput, TheListRefusesToGrowPastTheLimitAndCountsEachAddressOnce)
{
    AddressList list;
    int changes = 0;
    // Counts notifications; a refused Add must not notify.
    list.m_changed = [&] { ++changes; };
    wxString error;
    // The /23 spans 512 addresses, of which 510 are hosts.
    ASSERT_TRUE(list.Add(ParseAddressInput("10.20.0.0/23").ranges, error)) << error;  // 510
    // Overlapping entries count their shared addresses once: 510 + 3 new.
    ASSERT_TRUE(list.Add(ParseAddressInput("10.20.1.250-10.20.2.1").ranges, error)) << error;
    EXPECT_EQ(list.Addresses().size(), 513u);
    EXPECT_EQ(changes, 2);

    // That range holds 512 addresses, and 513 + 512 = 1025, one over the limit.
    EXPECT_FALSE(list.Add(ParseAddressInput("10.30.0.0-10.30.1.255").ranges, error));
    EXPECT_EQ(error.utf8_string(), "With these the list would be 1025 addresses; at most 1024 "
                                   "can be added, since each that answers gets a poll every second "
                                   "and more would flood the network.");
    EXPECT_EQ(list.Texts().size(), 2u) << "nothing added";
    EXPECT_EQ(changes, 2);

    // An entry already there is not listed twice.
    ASSERT_TRUE(list.Add(ParseAddressInput("10.20.0.0/23").ranges, error));
    EXPECT_EQ(list.Texts().size(), 2u);

    // Where a moved device answers now joins the list whatever the limit; a listed one
    // changes nothing.
    list.AddAddress(ParseIPv4("10.20.0.7"));
    EXPECT_EQ(list.Texts().size(), 2u);
    list.AddAddress(ParseIPv4("10.40.0.7"));
    EXPECT_TRUE(list.Contains(ParseIPv4("10.40.0.7")));
    EXPECT_FALSE(list.Contains(ParseIPv4("10.40.0.8")));
    EXPECT_EQ(list.Texts().Last(), "10.40.0.7");

    list.Remove(0);
    ASSERT_EQ(list.Texts().size(), 2u);
    EXPECT_EQ(list.Texts()[0], "10.20.1.250-10.20.2.1");
    EXPECT_EQ(list.Texts()[1], "10.40.0.7");
    EXPECT_FALSE(list.Contains(ParseIPv4("10.20.0.7")));
}

TEST(AddressInput, WarnsOfAnEntryInOneOfTheComputersOwnSubnets)
{
    const IPv4List addresses = {ParseIPv4("10.77.0.1"), ParseIPv4("192.168.1.50"),
                                ParseIPv4("10.9.9.9")};
    const IPv4List masks = {ParseIPv4("255.255.255.0"), ParseIPv4("255.255.0.0"),
                            ParseIPv4("255.255.255.255")};
    const struct
    {
        const char* input;
        const char* warning;  // empty: none
    } cases[] = {
        {"10.77.0.5", "\xE2\x80\x9C" "10.77.0.5\xE2\x80\x9D lies in this computer's own subnet "
                      "10.77.0.0/24, which the broadcast reaches already: its devices are found "
                      "without an entry here."},
        {"10.20.0.0/24", ""},
        {"10.76.255.250-10.77.0.3", "\xE2\x80\x9C" "10.76.255.250-10.77.0.3\xE2\x80\x9D lies in "
                                    "this computer's own subnet 10.77.0.0/24, which the broadcast "
                                    "reaches already: its devices are found without an entry here."},
        {"10.20.0.12 192.168.7.7", "\xE2\x80\x9C" "192.168.7.7\xE2\x80\x9D lies in this "
                                   "computer's own subnet 192.168.0.0/16, which the broadcast "
                                   "reaches already: its devices are found without an entry here."},
        {"10.77.1.0/24", ""},
        {"10.9.9.9", ""},  // a point-to-point /32 broadcasts to nobody
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        const AddressInput input = ParseAddressInput(c.input);
        // Every case must parse, so an empty warning means no overlap rather than a parse error.
        ASSERT_EQ(input.error, "");
        EXPECT_EQ(OwnSubnetText(input.ranges, addresses, masks).utf8_string(), c.warning);
    }
}
