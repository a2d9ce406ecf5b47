#include "common/IPv4.h"

#include <gtest/gtest.h>

TEST(IPv4, ParseTable)
{
    struct Case
    {
        const char* text;
        uint32_t expected;
    };
    const Case cases[] = {
        {"192.168.1.20", 0xC0A80114},
        {"10.0.0.1", 0x0A000001},
        {"255.255.255.255", 0xFFFFFFFF},
        {"0.0.0.0", 0},
        {"1.2.3", 0},           // fourth part empty
        {"1.2.3.4.5", 0},       // remainder "4.5" is no integer
        {"192.168.1.256", 0},
        {"1.-2.3.4", 0},
        {"a.b.c.d", 0},
        {"", 0},
        {"1..3.4", 0},
        {"01.02.03.004", 0x01020304},  // leading zeros are still plain decimal
        // Exactly four plain decimal numbers: no blanks, signs or other notations.
        {" 10.0.0.1", 0},
        {"10.0.0.1 ", 0},
        {"10. 0.0.1", 0},
        {"+10.0.0.1", 0},
        {"10.0.0.+1", 0},
        {"-0.0.0.1", 0},
        {"0x0A.0.0.1", 0},
        {"1.2.3.4.", 0},
        {"99999999999999999999.2.3.4", 0},  // no wrap-around to a small value
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseIPv4(c.text), c.expected);
    }
}

TEST(IPv4, FormatRoundTrips)
{
    EXPECT_EQ(FormatIPv4(0xFFFFFFFF), "255.255.255.255");
    EXPECT_EQ(FormatIPv4(0), "0.0.0.0");
    EXPECT_EQ(FormatIPv4(0xC0A80114), "192.168.1.20");
    for (uint32_t address : {0x0A000001u, 0xC0A801FFu, 0x7F000002u})
        EXPECT_EQ(ParseIPv4(FormatIPv4(address)), address);
}

TEST(IPv4, IsInLocalSubnet)
{
    const IPv4List locals = {ParseIPv4("192.168.1.10"), ParseIPv4("10.1.2.3")};
    const IPv4List masks = {ParseIPv4("255.255.255.0"), ParseIPv4("255.0.0.0")};
    EXPECT_TRUE(IsInLocalSubnet(ParseIPv4("192.168.1.50"), locals, masks));
    EXPECT_TRUE(IsInLocalSubnet(ParseIPv4("10.200.0.9"), locals, masks));
    EXPECT_FALSE(IsInLocalSubnet(ParseIPv4("192.168.2.50"), locals, masks));
    EXPECT_TRUE(IsInLocalSubnet(0, locals, masks));
    EXPECT_FALSE(IsInLocalSubnet(ParseIPv4("192.168.1.50"), {}, {}));
    EXPECT_FALSE(IsInLocalSubnet(ParseIPv4("192.168.1.50"), locals, {masks[0]}));
    // A zero mask makes every subnet 0, which never counts as a match.
    EXPECT_FALSE(IsInLocalSubnet(ParseIPv4("8.8.8.8"), {ParseIPv4("10.0.0.1")}, {0}));
}
