// The switch message layouts on their own: what a status carries, what a settings
// message holds byte for byte, and how counts are cut to what a message can carry.

#include "devices/SwitchMessages.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

namespace
{
// A poll reply of size bytes, zero apart from the fields the Read tests check: byte 7, the name
// from byte 8, the id digits at 41-42 and, when the buffer reaches it, the port count at byte 43.
Bytes PollReply(size_t size)
{
    Bytes message(size, 0);
    message[7] = 0x11;
    const std::string name = "Plover-Stage";
    std::copy(name.begin(), name.end(), message.begin() + 8);
    message[41] = 0x23;  // tens 2, units 3
    message[42] = 1;     // hundreds
    if (size > 43)
        message[43] = 18;
    return message;
}
} // namespace

TEST(SwitchPollReply, IdFromBcdDigitsAndHundreds)
{
    const Bytes message = PollReply(44);
    TarnetPollReplyMsg::Fields fields;
    ASSERT_TRUE(TarnetPollReplyMsg::Read(message.data(), message.size(),
                                         TarnetPollReplyMsg::MODULAR_MIN_SIZE, fields));
    // Id 123 is byte 42's hundreds digit 1 plus byte 41's BCD 0x23: 100 + 20 + 3.
    EXPECT_EQ(fields.deviceId, 123);
    EXPECT_EQ(fields.deviceName, "Plover-Stage");
    EXPECT_EQ(fields.portCount, 18);
}

TEST(SwitchPollReply, ShortReplyIsNotRead)
{
    struct Case
    {
        const char* name;
        size_t length;
        size_t minimumSize;
        bool read;
    };
    // Eight-port replies need 43 bytes (through byte 42) and modular ones need 44 (through the
    // port count at byte 43); an empty buffer fails either way.
    const Case cases[] = {
        {"eight-port needs byte 42", 42, TarnetPollReplyMsg::EIGHT_PORT_MIN_SIZE, false},
        {"eight-port without the port count", 43, TarnetPollReplyMsg::EIGHT_PORT_MIN_SIZE, true},
        {"modular needs byte 43", 43, TarnetPollReplyMsg::MODULAR_MIN_SIZE, false},
        {"empty", 0, TarnetPollReplyMsg::EIGHT_PORT_MIN_SIZE, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The buffer is always 44 bytes and only the length handed to Read changes, so Read must
        // go by that length and not by what lies past it.
        const Bytes message = PollReply(44);
        TarnetPollReplyMsg::Fields fields;
        EXPECT_EQ(TarnetPollReplyMsg::Read(message.data(), c.length, c.minimumSize, fields),
                  c.read);
    }
}

TEST(SwitchPollReply, NameStopsAtItsFieldWhenNotTerminated)
{
    // No byte is zero, so the name can only stop at its field's end; byte 43, the port count, is
    // 'A' too but is not checked here.
    Bytes message(44, 'A');
    TarnetPollReplyMsg::Fields fields;
    ASSERT_TRUE(TarnetPollReplyMsg::Read(message.data(), message.size(),
                                         TarnetPollReplyMsg::MODULAR_MIN_SIZE, fields));
    EXPECT_EQ(fields.deviceName, wxString(33, 'A'));  // bytes 8-40
}

TEST(SwitchStatusCounts, EntriesAreCutToMessagePortsAndForm)
{
    struct Case
    {
        const char* name;
        const SwitchMsg::Form& form;
        int reported;
        int ports;
        int read;
        size_t required;
    };
    // The eight-port form needs 66 bytes plus 16 per entry, so 8 entries need 66 + 8 * 16 = 194
    // and its 450 bytes hold (450 - 66) / 16 = 24 entries, which cuts 30 ports to 24. The modular
    // form always needs its full 1354 bytes, even for 0 entries, because its module table sits at
    // the end, and its entries stop at 160 however many ports there are.
    const Case cases[] = {
        {"eight-port, all", SwitchMsg::EIGHT_PORT, 8, 8, 8, 66 + 8 * 16},
        {"eight-port, fewer reported", SwitchMsg::EIGHT_PORT, 3, 8, 3, 66 + 3 * 16},
        {"eight-port, more reported than ports", SwitchMsg::EIGHT_PORT, 255, 8, 8, 194},
        {"450 bytes carry 24 entries", SwitchMsg::EIGHT_PORT, 255, 30, 24, 450},
        {"modular needs its module table", SwitchMsg::MODULAR, 0, 18, 0, 1354},
        {"modular entries stop before the table", SwitchMsg::MODULAR, 255, 200, 160, 1354},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The entries to read are the least of the reported count, the port count and what fits in
        // the form.
        const int read = SwitchMsg::EntriesToRead(c.form, c.reported, c.ports);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(SwitchMsg::RequiredStatusLength(c.form, read), c.required);
    }
}

TEST(SwitchModuleTable, LowNibbleForEvenSlotsHighForOdd)
{
    // The module table begins at byte 1346 with two slots per byte, so slot 14 is in byte 1346 +
    // 14 / 2 = 1353, and an unset slot reads 0.
    Bytes message(SwitchMsg::MODULAR.size, 0);
    message[1346] = 0x82;  // slot 0: 2, slot 1: 8
    message[1353] = 0x05;  // slot 14: 5
    EXPECT_EQ(SwitchMsg::ModuleDmxCount(message.data(), 0), 2);
    EXPECT_EQ(SwitchMsg::ModuleDmxCount(message.data(), 1), 8);
    EXPECT_EQ(SwitchMsg::ModuleDmxCount(message.data(), 2), 0);
    EXPECT_EQ(SwitchMsg::ModuleDmxCount(message.data(), 14), 5);
}

TEST(SwitchStatusRead, ModeWordInEachFormsByteOrder)
{
    // Both forms share the status layout: lock code at 26, entry count at 27, display code at
    // 28-29 low byte first, switch mode at 30-31 and option bytes at 64-65. Only the byte order of
    // the mode differs.
    for (const SwitchMsg::Form* form : {&SwitchMsg::EIGHT_PORT, &SwitchMsg::MODULAR})
    {
        SCOPED_TRACE(form->size);
        Bytes message(form->size, 0);
        message[26] = 2;     // locked
        message[27] = 4;     // entries
        message[28] = 0x05;  // display, low byte first
        message[30] = 0x12;
        message[31] = 0x34;
        message[64] = 0xA1;
        message[65] = 0xB2;
        SwitchMsg::Fields fields;
        ASSERT_TRUE(SwitchMsg::ReadStatus(message.data(), message.size(), *form, fields));
        EXPECT_TRUE(fields.locked);
        EXPECT_EQ(fields.entryCount, 4);
        EXPECT_EQ(fields.displayMode, 5);
        // Bytes 0x12 then 0x34 read as 0x1234 when big-endian and as 0x3412 when low byte first.
        EXPECT_EQ(fields.switchMode, form->modeBigEndian ? 0x1234 : 0x3412);
    }
}

TEST(SwitchStatusRead, OnlyLockCodeTwoLocks)
{
    // Codes on either side of 2 and the extremes all read as unlocked, so locked means exactly 2.
    for (uint8_t code : {0, 1, 3, 255})
    {
        Bytes message(SwitchMsg::EIGHT_PORT.size, 0);
        message[26] = code;
        SwitchMsg::Fields fields;
        ASSERT_TRUE(SwitchMsg::ReadStatus(message.data(), message.size(), SwitchMsg::EIGHT_PORT,
                                          fields));
        EXPECT_FALSE(fields.locked) << int(code);
    }
}

TEST(SwitchSettingsBuild, ModularFormFieldByField)
{
    SwitchMsg::Fields fields;
    // Twenty bytes are more than the name field takes, so the build must cut them.
    fields.deviceName = wxString::FromUTF8("Condor-FOH-Rack-Left");  // 20 bytes
    fields.locked = false;
    fields.entryCount = 18;
    fields.displayMode = 2;
    fields.switchMode = 0x0102;
    fields.optionA = 0xA1;
    fields.optionB = 0xB2;
    // The settings message is the full form size and is zero apart from the fields written below.
    const Bytes message = SwitchMsg::BuildSettings(SwitchMsg::MODULAR, fields);
    ASSERT_EQ(message.size(), 1354u);
    Bytes expected(1354, 0);
    const Bytes head = {
        0, 0, 0, 0, 0, 0,  // magic and version, filled by the socket
        0x00, 0x40,        // opcode SetSwitchSettings
        'C', 'o', 'n', 'd', 'o', 'r', '-', 'F', 'O', 'H', '-', 'R', 'a', 'c', 'k', '-', 'L',
        0x00,              // byte 25: the name is cut to 17 bytes
        0x01,              // lock code: unlocked
        18,                // entry count
        0x02, 0x00,        // display code, low byte first
        0x01, 0x02,        // switch mode, big-endian in the modular form
    };
    // Bytes 8-24 hold the first 17 name bytes and byte 25 stays zero, so the name field ends with
    // its terminator.
    std::copy(head.begin(), head.end(), expected.begin());
    expected[64] = 0xA1;  // option byte A
    expected[65] = 0xB2;  // option byte B
    EXPECT_BYTES(message, expected);
}

TEST(SwitchSettingsBuild, EightPortFormHasNoOptionsAndModeLowByteFirst)
{
    SwitchMsg::Fields fields;
    // Six bytes, padded with twelve zeros to fill the same name field as in the modular form.
    fields.deviceName = "Plover";
    fields.locked = true;
    fields.entryCount = 8;
    fields.displayMode = 0x0105;
    // Both 16-bit values go low byte first in this form: 0x0105 as 05 01 and 0x0102 as 02 01.
    fields.switchMode = 0x0102;
    // optionA is set, but the eight-port form has no option bytes, so none of it may appear in the
    // 450 bytes.
    fields.optionA = 0xA1;
    const Bytes message = SwitchMsg::BuildSettings(SwitchMsg::EIGHT_PORT, fields);
    Bytes expected(450, 0);
    const Bytes head = {
        0, 0, 0, 0, 0, 0,                // magic and version, filled by the socket
        0x00, 0x40,                      // opcode SetSwitchSettings
        'P', 'l', 'o', 'v', 'e', 'r',    // name, zero-padded
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x02,                            // lock code: locked
        8,                               // entry count
        0x05, 0x01,                      // display code, low byte first
        0x02, 0x01,                      // switch mode, low byte first
    };
    std::copy(head.begin(), head.end(), expected.begin());
    EXPECT_BYTES(message, expected);
}
