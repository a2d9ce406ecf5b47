// The switch port dialog driven as a click opens it: presses routed into the dialog as
// the panel routes them, keys as the panel passes them, and the settings message the
// switch gets at OK.

#include "app/Globals.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasNumberKeyboard.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasTextControl.h"
#include "devices/Condor.h"
#include "devices/Petrel.h"
#include "devices/Plover.h"
#include "ports/SwitchPort.h"
#include "ports/SwitchPortDialog.h"
#include "support/Bytes.h"
#include "support/CanvasProbe.h"
#include "support/CapturedSockets.h"
#include "support/LocalSubnet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Key code the keyboard cases type to erase the last character. The keypad has only digit keys, so
// the cases that use it run on the keyboard alone.
const int Erase = 127;
// The root's view, in which the dialog is expected to be centred. For example, a 290-high dialog
// lands at y = (600 - 290) / 2 = 155.
const wxSize ViewSize(800, 600);

// A port's reported state as Report applies it. index is zero-based, while partner numbers are
// one-based port numbers. So {0, 2, 5} loops port 1 with port 5, and {3, 1, 300} leaves port 4
// Normal on VLAN 300.
struct PortSetting
{
    int index;
    int role;
    int number;  // partner for role 2, VLAN otherwise
};

class SwitchPortDialogTest : public ::testing::Test
{
protected:
    // The dialog centres itself in the root's view size, so that size must be set before any port
    // is clicked.
    SwitchPortDialogTest() { root.m_viewSize = ViewSize; }
    // The computer on the switches' subnet: settings go only to a device in reach.
    const LocalSubnet m_subnet{"10.77.0.1"};
    // g_autoSend is a global that several tests set, so the value caught at construction is put
    // back for the tests that follow.
    ~SwitchPortDialogTest() override { g_autoSend = m_savedAutoSend; }

    // A switch whose every port the device has reported, Normal on VLAN 1 unless set.
    template <typename Model>
    Model* AddSwitch(const std::vector<PortSetting>& settings = {})
    {
        // The switch hangs under root, where the dialog is opened. Its address is on m_subnet's
        // network, so OK can reach it.
        auto* node = new Model(&root);
        root.AddChild(node);
        node->m_net.ip = 0x0A4D0013;  // 10.77.0.19
        Report(node, settings);
        return node;
    }

    // A Condor's port list depends on the count. Report runs again so that the ports present after
    // SetSwitchPortCount are marked read too.
    rkCondor* AddCondor(int portCount)
    {
        rkCondor* condor = AddSwitch<rkCondor>();
        condor->SetSwitchPortCount(portCount);
        Report(condor, {});
        return condor;
    }

    // Marks the status and every port as read, which the dialog needs before it opens. Then it
    // writes each setting's number into loopPartner for a loop role, or into vlan for any other
    // role.
    static void Report(rkBaseNode* node, const std::vector<PortSetting>& settings)
    {
        node->m_statusRead = true;
        for (rkSwitchPort* port : node->m_switchPorts)
            port->m_read = true;
        for (const PortSetting& setting : settings)
        {
            rkSwitchPort* port = node->m_switchPorts[setting.index];
            port->m_settings.role = setting.role;
            (setting.role == SwitchPortSettings::ROLE_LOOP ? port->m_settings.loopPartner
                                                           : port->m_settings.vlan) =
                setting.number;
        }
    }

    // As a click on the port does.
    rkSwitchPortDialog* Open(rkSwitchPort* port)
    {
        // The click's result is expected false whether or not a dialog opens. The dialog is then
        // taken from root.m_dialog, and the cast gives null when none opened.
        EXPECT_FALSE(port->OnClick(port, wxPoint(20, 40)));
        m_dialog = dynamic_cast<rkSwitchPortDialog*>(root.m_dialog);
        return m_dialog;
    }

    // A press and release at a point of a control of the open dialog.
    void PressAt(const rkCanvasControl* control, wxPoint inside)
    {
        // Turns a point local to the control into root coordinates by adding each position up the
        // parent chain, the dialog's own included, then stopping. For example, (5, 5) in a field
        // at (30, 90) of a dialog at (100, 155) becomes (135, 250).
        wxPoint at = inside;
        for (const rkCanvasControl* c = control; c; c = c->m_parent)
        {
            at += c->m_position;
            if (c == m_dialog)
                break;
        }
        Route(m_dialog, wxEVT_LEFT_DOWN, at.x, at.y);
        // The press down may already have closed the dialog, as OK does. In that case no release
        // is routed into it.
        if (root.m_dialog == m_dialog)
            Route(m_dialog, wxEVT_LEFT_UP, at.x, at.y);
    }
    void Press(const rkCanvasControl* control)
    {
        // Presses the control's centre, in its own coordinates.
        PressAt(control, wxPoint(control->m_size.x / 2, control->m_size.y / 2));
    }
    void PressSegment(const rkCanvasSegementedControl* control, int index)
    {
        // x is the segment's centre, while y is half the segment's height measured from the
        // control's top.
        const wxRect segment = control->SegmentRect(index);
        PressAt(control, wxPoint(segment.x + segment.width / 2, segment.height / 2));
    }
    // The keypad's keys run 1 to 9 and then 0, so digit 1 is key 0, digit 9 is key 8, and digit 0
    // is key 9.
    void PressDigit(int digit) { Press(m_dialog->m_keypad->m_keys[(digit + 9) % 10]); }

    // Keys from the keyboard, or digits from the keypad; the text the field shows after
    // each key.
    std::vector<std::string> Enter(const rkCanvasTextControl* field, const std::vector<int>& keys,
                                   bool keypad)
    {
        // Keypad entry turns each character into a digit, so only digit strings take that path.
        // Other keys go through root.OnChar to the focused control.
        std::vector<std::string> shown;
        for (int key : keys)
        {
            if (keypad)
                PressDigit(key - '0');
            else
                root.OnChar(key);
            // The field's text is recorded after every key, so a case can show where an entry
            // starts over.
            shown.push_back(std::string(field->m_text.utf8_str()));
        }
        return shown;
    }

    // The switch's status was asked for (at the first OK) before the settings go; it comes
    // back with nothing the program does not hold already, and the settings message goes.
    void AnswerTheRead(rkBaseNode* node)
    {
        // OK first asks for the switch's status, and the settings wait for that answer. The
        // sockets are cleared so that only what OnStatusRead lets out is counted.
        ASSERT_TRUE(node->m_freshSend.Waiting()) << "no read of the switch status asked";
        sockets.Clear();
        node->m_freshSend.OnStatusRead();
    }

    Bytes SentEntry(int portIndex) const
    {
        // Reads the last message the switch was sent. Each port's entry sits 16 bytes apart from
        // ENTRY_OFFSET, and its first four bytes are role, speed and the number low byte first.
        // VLAN 300 on port index 6 thus reads 0x2C, 0x01 at ENTRY_OFFSET + 96.
        const Bytes& sent = sockets.tarnet.sent.back().bytes;
        const size_t at = rkSwitchPort::ENTRY_OFFSET + 16 * portIndex;
        return Bytes(sent.begin() + at, sent.begin() + at + 4);
    }

    // Catches what is sent, so the tests can check that nothing goes out before OK or without auto
    // send.
    CapturedSockets sockets;
    // Canvas root without a parent: it holds the open dialog and the focused control, and it takes
    // the keyboard's keys.
    rkCanvasControl root{nullptr, wxPoint(0, 0), wxSize(0, 0), wxEmptyString};
    // The dialog the last Open found, into which PressAt routes presses.
    rkSwitchPortDialog* m_dialog = nullptr;

private:
    const bool m_savedAutoSend = g_autoSend;
};

// Each character becomes a key code, so "12" plus the erase string gives '1', '2', 127.
std::vector<int> Keys(const std::string& keys)
{
    return std::vector<int>(keys.begin(), keys.end());
}

// Role, speed and partner or VLAN bytes of a port's entry: as listed, else Normal, Auto,
// VLAN 1.
Bytes ExpectedEntry(const std::vector<std::pair<int, Bytes>>& entries, int portIndex)
{
    for (const auto& [index, bytes] : entries)
        if (index == portIndex)
            return bytes;
    // Role 1 (Normal), speed 0 (Auto, the first speed item), then VLAN 1 as low and high bytes.
    return {1, 0, 1, 0};
}

// Copies the segment labels into std::string so whole lists compare with EXPECT_EQ.
std::vector<std::string> Items(const rkCanvasSegementedControl* control)
{
    std::vector<std::string> items;
    for (const wxString& item : control->m_items)
        items.push_back(std::string(item.utf8_str()));
    return items;
}
} // namespace

TEST_F(SwitchPortDialogTest, OpensOnlyOnAPortTheSwitchHasReported)
{
    rkPlover* plover = AddSwitch<rkPlover>();
    rkSwitchPort* port = plover->m_switchPorts[2];
    // A port the device has not reported opens no dialog, and the root is left without one.
    port->m_read = false;
    EXPECT_EQ(Open(port), nullptr);
    EXPECT_EQ(root.m_dialog, nullptr);

    port->m_read = true;
    rkSwitchPortDialog* dialog = Open(port);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->EditedControl(), port);
    // The dialog is centred in ViewSize and edits the clicked port.
    EXPECT_EQ(dialog->m_position, wxPoint((ViewSize.x - dialog->m_size.x) / 2,
                                          (ViewSize.y - dialog->m_size.y) / 2));
}

TEST_F(SwitchPortDialogTest, LayoutFollowsThePortsFeatures)
{
    struct Case
    {
        const char* name;
        bool petrel;
        int portIndex;
        std::vector<std::string> speeds;  // empty: no speed control
        std::vector<std::string> roles;
    };
    const Case cases[] = {
        {"copper port", false, 0, {"Auto", "10", "100"}, {"Disabled", "Normal", "Trunk/Loop"}},
        {"port with an SFP cage", false, 6, {"Auto", "10", "100", "SFP"},
         {"Disabled", "Normal", "Trunk/Loop"}},
        {"port without VLANs or speed", true, 0, {}, {"Disabled", "Normal", "Loop"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The two switch types differ, so the conditional needs a common pointer type.
        rkBaseNode* node = c.petrel ? static_cast<rkBaseNode*>(AddSwitch<rkPetrel>())
                                    : AddSwitch<rkPlover>();
        rkSwitchPort* port = node->m_switchPorts[c.portIndex];
        // Speed 2 and VLAN 42 are set so the controls can be seen to open on the port's own
        // values.
        port->m_settings.speed = 2;
        port->m_settings.vlan = 42;
        rkSwitchPortDialog* dialog = Open(port);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Items(dialog->m_roleControl), c.roles);
        EXPECT_EQ(dialog->m_roleControl->m_selection, SwitchPortSettings::ROLE_NORMAL);
        const int roleWidth = dialog->m_roleControl->m_size.x;
        EXPECT_GE(roleWidth, 250);
        // The dialog width follows the role control. For example, a 250-wide role control makes a
        // 290-wide dialog, and keypadX below is (290 - 60) / 2 = 115.
        EXPECT_EQ(dialog->m_size, wxSize(40 + roleWidth, 290));
        ASSERT_EQ(dialog->m_speedControl != nullptr, !c.speeds.empty());
        if (dialog->m_speedControl)
        {
            EXPECT_EQ(Items(dialog->m_speedControl), c.speeds);
            EXPECT_EQ(dialog->m_speedControl->m_selection, 2);
            EXPECT_EQ(dialog->m_speedControl->m_size.x, roleWidth);
        }
        const int keypadX = (dialog->m_size.x - 60) / 2;
        EXPECT_EQ(dialog->m_keypad->m_position, wxPoint(keypadX, 150));
        EXPECT_EQ(dialog->m_partnerText->m_position, wxPoint(keypadX, 90));
        // The partner field stays disabled while the port is Normal.
        EXPECT_FALSE(dialog->m_partnerText->m_enabled);
        ASSERT_EQ(dialog->m_vlanText != nullptr, port->m_hasVlan);
        if (dialog->m_vlanText)
        {
            EXPECT_EQ(dialog->m_vlanText->m_position, wxPoint(keypadX, 120));
            EXPECT_EQ(dialog->m_vlanText->m_text, "42");
            EXPECT_TRUE(dialog->m_vlanText->m_enabled);
        }
    }
}

TEST_F(SwitchPortDialogTest, VlanEntry)
{
    struct Case
    {
        const char* name;
        int vlanBefore;
        std::string keys;
        std::vector<std::string> shown;
        int vlan;
        bool keypadToo;
    };
    // Of the cases, "4095" shows the limit: 409 is kept, but 4095 is beyond 4094, so the entry
    // starts over with the key and shows "5".
    const std::string erase(1, char(Erase));
    const Case cases[] = {
        {"the first key replaces the old number", 1, "123", {"1", "12", "123"}, 123, true},
        {"4095 is too big and starts over", 300, "4095", {"4", "40", "409", "5"}, 5, true},
        {"4094 is the largest", 300, "4094", {"4", "40", "409", "4094"}, 4094, true},
        {"erasing drops the last digit down to 1", 300, "123" + erase + erase + erase,
         {"1", "12", "123", "12", "1", "1"}, 1, false},
        {"a first 0 gives VLAN 1", 300, "0", {"1"}, 1, true},
        {"other keys are not entered", 300, "7x", {"7", "7"}, 7, false},
    };
    for (const Case& c : cases)
        for (bool keypad : {false, true})
        {
            // Cases with erase or letter keys run on the keyboard alone.
            if (keypad && !c.keypadToo)
                continue;
            SCOPED_TRACE(std::string(c.name) + (keypad ? ", keypad" : ", keyboard"));
            rkPlover* plover =
                AddSwitch<rkPlover>({{3, SwitchPortSettings::ROLE_NORMAL, c.vlanBefore}});
            rkSwitchPortDialog* dialog = Open(plover->m_switchPorts[3]);
            ASSERT_NE(dialog, nullptr);
            Press(dialog->m_vlanText);
            ASSERT_TRUE(dialog->m_vlanText->m_focused);
            EXPECT_EQ(Enter(dialog->m_vlanText, Keys(c.keys), keypad), c.shown);
            // The port's settings follow every key, yet nothing goes to the switch.
            EXPECT_EQ(plover->m_switchPorts[3]->m_settings.vlan, c.vlan);
            EXPECT_TRUE(sockets.tarnet.sent.empty());  // nothing goes out before OK
        }
}

TEST_F(SwitchPortDialogTest, LoopPartnerEntry)
{
    struct Case
    {
        const char* name;
        int portCount;  // 8: an eight-port switch, else a modular one
        int partnerBefore;
        std::string keys;
        std::vector<std::string> shown;
        int partner;
    };
    const std::string erase(1, char(Erase));
    // Each key string begins with a 5 because the first key in the dialog only empties the field.
    // For "512" on 8 ports, 1 is kept, 12 is beyond 8, so the entry starts over at "2".
    const Case cases[] = {
        {"the first key only empties the field", 8, 3, "5", {""}, 0},
        {"12 is beyond 8 ports and starts over at 2", 8, 3, "512", {"", "1", "2"}, 2},
        {"a leading 0 is not entered", 8, 0, "505", {"", "", "5"}, 5},
        {"erase empties the field", 8, 3, "54" + erase, {"", "4", ""}, 0},
        {"a digit beyond the ports alone leaves it empty", 8, 3, "59", {"", ""}, 0},
        {"18 ports take two digits", 18, 0, "518", {"", "1", "18"}, 18},
        {"19 is beyond 18 ports and starts over at 9", 18, 0, "519", {"", "1", "9"}, 9},
        {"10 on a ten-port switch", 10, 0, "510", {"", "1", "10"}, 10},
    };
    for (const Case& c : cases)
        for (bool keypad : {false, true})
        {
            // The keypad has no erase key, so cases that use one run on the keyboard alone.
            if (keypad && c.keys.find(char(Erase)) != std::string::npos)
                continue;
            SCOPED_TRACE(std::string(c.name) + (keypad ? ", keypad" : ", keyboard"));
            // Eight ports means a Plover; any other count builds a Condor with that many ports.
            rkBaseNode* node = c.portCount == 8 ? static_cast<rkBaseNode*>(AddSwitch<rkPlover>())
                                                : AddCondor(c.portCount);
            rkSwitchPort* port = node->m_switchPorts[0];
            port->m_settings.role = SwitchPortSettings::ROLE_LOOP;
            port->m_settings.loopPartner = c.partnerBefore;
            rkSwitchPortDialog* dialog = Open(port);
            ASSERT_NE(dialog, nullptr);
            Press(dialog->m_partnerText);
            ASSERT_TRUE(dialog->m_partnerText->m_focused);
            EXPECT_EQ(Enter(dialog->m_partnerText, Keys(c.keys), keypad), c.shown);
            EXPECT_EQ(port->m_settings.loopPartner, c.partner);
        }
}

TEST_F(SwitchPortDialogTest, FieldStatesFollowTheRole)
{
    enum Field
    {
        NONE,
        VLAN,
        PARTNER
    };
    struct Case
    {
        const char* name;
        bool petrel;
        PortSetting before;
        Field focusBefore;
        int chosenRole;  // -1: none chosen
        bool vlanEnabled;
        bool partnerEnabled;
        const char* partnerShown;
        Field focusAfter;
    };
    const Case cases[] = {
        {"a looped port opens with its partner", false, {0, 2, 4}, NONE, -1, false, true, "4",
         NONE},
        {"Trunk/Loop takes the focus from the VLAN", false, {0, 1, 9}, VLAN, 2, false, true, "",
         PARTNER},
        {"Normal takes the focus from the partner", false, {0, 2, 4}, PARTNER, 1, true, false,
         "", VLAN},
        {"Disabled uses the VLAN too", false, {0, 2, 4}, NONE, 0, true, false, "", NONE},
        {"Loop without VLANs", true, {0, 1, 1}, NONE, 2, false, true, "", NONE},
        {"Normal without VLANs leaves no field open", true, {0, 2, 4}, PARTNER, 1, false, false,
         "", PARTNER},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rkBaseNode* node = c.petrel ? static_cast<rkBaseNode*>(AddSwitch<rkPetrel>({c.before}))
                                    : AddSwitch<rkPlover>({c.before});
        rkSwitchPortDialog* dialog = Open(node->m_switchPorts[c.before.index]);
        ASSERT_NE(dialog, nullptr);
        // The order matches Field, so fields[NONE] is null and can stand for no focus.
        const rkCanvasTextControl* fields[] = {nullptr, dialog->m_vlanText, dialog->m_partnerText};
        // Focus is placed before the role changes, to show where the role moves it. For example,
        // when the VLAN field is focused and Trunk/Loop is chosen, the VLAN field is disabled and
        // the focus goes to the empty partner field.
        if (c.focusBefore != NONE)
            Press(fields[c.focusBefore]);
        if (c.chosenRole >= 0)
        {
            PressSegment(dialog->m_roleControl, c.chosenRole);
            // Segment indices equal role values, as this check requires.
            EXPECT_EQ(node->m_switchPorts[c.before.index]->m_settings.role, c.chosenRole);
        }
        // A Petrel port has no VLAN field, so there is nothing to check there.
        if (dialog->m_vlanText)
        {
            EXPECT_EQ(dialog->m_vlanText->m_enabled, c.vlanEnabled);
        }
        EXPECT_EQ(dialog->m_partnerText->m_enabled, c.partnerEnabled);
        EXPECT_EQ(dialog->m_partnerText->m_text, c.partnerShown);
        EXPECT_EQ(root.m_focus, fields[c.focusAfter]);
    }
}

TEST_F(SwitchPortDialogTest, KeysReachNoFieldThatCannotTakeThem)
{
    rkPlover* plover = AddSwitch<rkPlover>({{0, SwitchPortSettings::ROLE_LOOP, 4}});
    rkSwitchPort* port = plover->m_switchPorts[0];
    rkSwitchPortDialog* dialog = Open(port);
    ASSERT_NE(dialog, nullptr);
    // With no field focused, a keypad digit changes neither the partner nor its text.
    PressDigit(7);  // no field has the focus
    EXPECT_EQ(port->m_settings.loopPartner, 4);
    EXPECT_EQ(dialog->m_partnerText->m_text, "4");

    // Tab from the partner reaches the disabled VLAN field; typing there changes nothing.
    Press(dialog->m_partnerText);
    // Tab moves the focus even onto a disabled field, but that field takes no keys.
    root.OnChar('\t');
    ASSERT_EQ(root.m_focus, dialog->m_vlanText);
    root.OnChar('5');
    EXPECT_EQ(port->m_settings.vlan, 1);
    EXPECT_EQ(dialog->m_vlanText->m_text, "1");

    // The first key still starts a fresh entry, as no field took one yet.
    Press(dialog->m_partnerText);
    // The ignored keys did not use up the first key, so "5" only empties the field and "6" is
    // entered.
    EXPECT_EQ(Enter(dialog->m_partnerText, Keys("56"), false), (std::vector<std::string>{"", "6"}));
}

TEST_F(SwitchPortDialogTest, OkSendsOneMessageWithEveryChangedPort)
{
    struct Case
    {
        const char* name;
        std::vector<PortSetting> before;
        int portIndex;
        int chosenRole;     // -1: left
        std::string vlanKeys;
        std::string partnerKeys;
        int chosenSpeed;    // -1: left
        std::vector<std::pair<int, Bytes>> entries;  // port index, role/speed/number bytes
        std::vector<const char*> roleTexts;          // of ports 1 to 8 afterwards
    };
    // In the first case, port 1 loops with 3 and port 3 with 1. Entering 5 sends port 1 as Loop 5,
    // frees port 3 to Normal, and loops port 5 back to 1. Entering the port's own number, 2 on
    // port 2, leaves partner 0, shown as Trunk.
    const Case cases[] = {
        {"re-pairing releases the partner the port had",
         {{0, 2, 3}, {2, 2, 1}}, 0, -1, "", "55", -1,
         {{0, {2, 0, 5, 0}}, {2, {1, 0, 1, 0}}, {4, {2, 0, 1, 0}}},
         {"Loop 5", "Normal", "Normal", "Normal", "Loop 1", "Normal", "Normal", "Normal"}},
        {"pairing with a looped port releases that port's partner",
         {{4, 2, 6}, {5, 2, 5}}, 1, 2, "", "55", -1,
         {{1, {2, 0, 5, 0}}, {4, {2, 0, 2, 0}}, {5, {1, 0, 1, 0}}},
         {"Normal", "Loop 5", "Normal", "Normal", "Loop 2", "Normal", "Normal", "Normal"}},
        {"the own number leaves the port a trunk", {}, 1, 2, "", "22", -1,
         {{1, {2, 0, 0, 0}}},
         {"Normal", "Trunk", "Normal", "Normal", "Normal", "Normal", "Normal", "Normal"}},
        {"dropping the partner frees the old one", {{0, 2, 3}, {2, 2, 1}}, 0, -1, "", "5", -1,
         {{0, {2, 0, 0, 0}}, {2, {1, 0, 1, 0}}},
         {"Trunk", "Normal", "Normal", "Normal", "Normal", "Normal", "Normal", "Normal"}},
        {"back to Normal frees the partner", {{0, 2, 3}, {2, 2, 1}}, 0, 1, "", "", -1,
         {{0, {1, 0, 1, 0}}, {2, {1, 0, 1, 0}}},
         {"Normal", "Normal", "Normal", "Normal", "Normal", "Normal", "Normal", "Normal"}},
        {"a VLAN and a speed", {}, 6, -1, "300", "", 3, {{6, {1, 3, 0x2C, 0x01}}},
         {"Normal", "Normal", "Normal", "Normal", "Normal", "Normal", "Normal", "Normal"}},
        {"an emptied VLAN becomes 1", {{3, 1, 300}}, 3, -1, "x", "", 1, {{3, {1, 1, 1, 0}}},
         {"Normal", "Normal", "Normal", "Normal", "Normal", "Normal", "Normal", "Normal"}},
    };
    // With auto send on, OK starts the status read and then sends.
    g_autoSend = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rkPlover* plover = AddSwitch<rkPlover>(c.before);
        rkSwitchPort* port = plover->m_switchPorts[c.portIndex];
        rkSwitchPortDialog* dialog = Open(port);
        ASSERT_NE(dialog, nullptr);
        if (c.chosenRole >= 0)
            PressSegment(dialog->m_roleControl, c.chosenRole);
        if (c.chosenSpeed >= 0)
            PressSegment(dialog->m_speedControl, c.chosenSpeed);
        if (!c.vlanKeys.empty())
        {
            Press(dialog->m_vlanText);
            Enter(dialog->m_vlanText, Keys(c.vlanKeys), false);
        }
        if (!c.partnerKeys.empty())
        {
            Press(dialog->m_partnerText);
            Enter(dialog->m_partnerText, Keys(c.partnerKeys), false);
        }
        // Only what OK causes is counted from here.
        sockets.Clear();
        Press(dialog->m_okButton);

        EXPECT_EQ(root.m_dialog, nullptr);
        // Closing on OK also drops the focus, so later keys reach no field of the dialog.
        EXPECT_EQ(root.m_focus, nullptr);
        AnswerTheRead(plover);
        ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
        for (int i = 0; i < 8; ++i)
        {
            SCOPED_TRACE("port " + std::to_string(i + 1));
            EXPECT_BYTES(SentEntry(i), ExpectedEntry(c.entries, i));
            EXPECT_EQ(plover->m_switchPorts[i]->GetRoleText(), c.roleTexts[i]);
            // Sending clears each port's changed mark.
            EXPECT_FALSE(plover->m_switchPorts[i]->m_changed);
        }
    }
}

TEST_F(SwitchPortDialogTest, OkWithAutoSendOffHoldsTheChanges)
{
    g_autoSend = false;
    // Ports 5 and 6 loop with each other. Pairing port 1 with 5 loops 5 back to 1 and frees 6, so
    // three ports are marked changed and held.
    rkPlover* plover = AddSwitch<rkPlover>({{4, 2, 6}, {5, 2, 5}});
    rkSwitchPortDialog* dialog = Open(plover->m_switchPorts[0]);
    ASSERT_NE(dialog, nullptr);
    PressSegment(dialog->m_roleControl, 2);
    Press(dialog->m_partnerText);
    Enter(dialog->m_partnerText, Keys("55"), true);
    Press(dialog->m_okButton);
    EXPECT_TRUE(sockets.tarnet.sent.empty());
    EXPECT_TRUE(plover->m_pendingChanges);
    for (int index : {0, 4, 5})
        EXPECT_TRUE(plover->m_switchPorts[index]->m_changed) << "port index " << index;
}

TEST_F(SwitchPortDialogTest, ClosesWhenTheSwitchRebuildsItsPorts)
{
    rkCondor* condor = AddCondor(10);
    ASSERT_NE(Open(condor->m_switchPorts[3]), nullptr);
    // Changing the port count closes the open dialog and clears the focus.
    condor->SetSwitchPortCount(18);
    EXPECT_EQ(root.m_dialog, nullptr);
    EXPECT_EQ(root.m_focus, nullptr);
}

namespace
{
// One edit in an open dialog: a role segment pressed, or keys typed into a field.
struct Edit
{
    // kind picks what the edit does: role is read only for ROLE, and keys only for the two fields.
    enum Kind
    {
        ROLE,
        PARTNER,
        VLAN
    } kind;
    int role;
    std::string keys;
};

Edit Role(int role)
{
    return {Edit::ROLE, role, ""};
}

Edit Partner(const std::string& keys)  // the first key of the dialog only empties the field
{
    return {Edit::PARTNER, 0, keys};
}

Edit Vlan(const std::string& keys)
{
    return {Edit::VLAN, 0, keys};
}

// A dialog opened on one port, edited, and closed with OK.
struct DialogVisit
{
    // Zero-based index of the port that is clicked.
    int portIndex;
    std::vector<Edit> edits;
};
} // namespace

// Each OK settles the pairs of every port; the last message must leave every pair the user
// did not break in place and no port looped to one that is not looped back.
TEST_F(SwitchPortDialogTest, OkBreaksOnlyPairsThatStillHold)
{
    struct Case
    {
        const char* name;
        std::vector<PortSetting> before;
        std::vector<DialogVisit> visits;
        std::vector<std::pair<int, Bytes>> entries;  // of the last message; others Normal, VLAN 1
    };
    // Ports 1 and 5 looped with each other; twoPairs adds ports 3 and 7.
    const std::vector<PortSetting> oneFive = {{0, 2, 5}, {4, 2, 1}};
    const std::vector<PortSetting> twoPairs = {{0, 2, 5}, {4, 2, 1}, {2, 2, 7}, {6, 2, 3}};
    // In the "points back" case, port 3 loops to 7 but port 7 loops to 2. Pairing port 1 with 3
    // loops 3 back to 1 and leaves port 7 on partner 2, since 7 did not point to 3.
    const Case cases[] = {
        {"a port left Normal keeps no partner that a later OK releases", oneFive,
         {{0, {Role(1)}}, {4, {Role(2), Partner("56")}}, {0, {Vlan("20")}}},
         {{0, {1, 0, 20, 0}}, {4, {2, 0, 6, 0}}, {5, {2, 0, 5, 0}}}},
        {"a port the user disabled stays disabled", oneFive,
         {{0, {Role(1)}}, {4, {Role(0)}}, {0, {}}},
         {{4, {0, 0, 1, 0}}}},
        {"a partner typed before Normal breaks only the pair the port had", twoPairs,
         {{0, {Partner("53"), Role(1)}}},
         {{2, {2, 0, 7, 0}}, {6, {2, 0, 3, 0}}}},
        {"a partner typed before Disabled breaks only the pair the port had", twoPairs,
         {{0, {Partner("53"), Role(0)}}},
         {{0, {0, 0, 1, 0}}, {2, {2, 0, 7, 0}}, {6, {2, 0, 3, 0}}}},
        {"pairing frees the new partner's partner only when it points back",
         {{2, 2, 7}, {6, 2, 2}}, {{0, {Role(2), Partner("53")}}},
         {{0, {2, 0, 3, 0}}, {2, {2, 0, 1, 0}}, {6, {2, 0, 2, 0}}}},
        {"a VLAN typed before Trunk/Loop is not sent when the port leaves the loop", {},
         {{5, {Vlan("59"), Role(2), Partner("5")}}, {4, {Role(1)}}},
         {}},
    };
    g_autoSend = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rkPlover* plover = AddSwitch<rkPlover>(c.before);
        for (const DialogVisit& visit : c.visits)
        {
            rkSwitchPortDialog* dialog = Open(plover->m_switchPorts[visit.portIndex]);
            ASSERT_NE(dialog, nullptr);
            for (const Edit& edit : visit.edits)
            {
                if (edit.kind == Edit::ROLE)
                {
                    PressSegment(dialog->m_roleControl, edit.role);
                    continue;
                }
                rkCanvasTextControl* field =
                    edit.kind == Edit::VLAN ? dialog->m_vlanText : dialog->m_partnerText;
                Press(field);
                Enter(field, Keys(edit.keys), false);
            }
            // The status read is answered only after every visit, so the one message that goes
            // must carry what all the OKs together left.
            sockets.Clear();
            Press(dialog->m_okButton);
            ASSERT_EQ(root.m_dialog, nullptr);
        }
        AnswerTheRead(plover);
        ASSERT_EQ(sockets.tarnet.sent.size(), 1u);
        for (int i = 0; i < 8; ++i)
        {
            SCOPED_TRACE("port " + std::to_string(i + 1));
            EXPECT_BYTES(SentEntry(i), ExpectedEntry(c.entries, i));
        }
    }
}
