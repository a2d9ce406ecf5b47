// Devices behind a router, which passes no broadcast: found once their address is
// added in "Add devices", read back, edited and moved by clicks, and found again after a
// restart without adding. The added addresses live in a scratch XDG config folder.

#include "app/AddDevicesDialog.h"
#include "app/ControlPanel.h"
#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/AddressList.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasHexKeyboard.h"
#include "common/Controls/CanvasIPTextControl.h"
#include "common/Controls/CanvasSwitchAndButton.h"
#include "common/Controls/CanvasTextControl.h"
#include "devices/BaseNode.h"
#include "devices/DeviceMessages.h"
#include "ports/DMXPort.h"
#include "ports/DMXPortDialog.h"
#include "ports/EthernetPort.h"
#include "net/UpdateSocket.h"
#include "ports/EthernetPortDialog.h"
#include "support/DeviceSimulator.h"
#include "support/EventLoop.h"
#include "support/LabRack.h"
#include "support/OwnMainFrame.h"
#include "support/RoutedLab.h"
#include "support/ScratchConfig.h"
#include "support/UserActions.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <fstream>
#include <sys/socket.h>
#include <unistd.h>
#include <functional>
#include <memory>
#include <sstream>

namespace
{
const char* const ROBIN_BEHIND_ROUTER =
    "model=robin ip=10.20.0.12 devid=0x0C12 dmx1=out:artnet:0x01 dmx2=off\n";

// Every modal dialog is handed to a function instead of being shown; what the function
// returns ends it.
class ModalAnswer : public wxModalDialogHook
{
public:
    // Registering in the constructor means every ShowModal from here until the destructor goes to
    // Enter. Because the answers return wxID_CLOSE or wxID_OK rather than wxID_NONE, ShowModal
    // returns that value without the dialog appearing.
    explicit ModalAnswer(std::function<int(wxDialog*)> answer) : m_answer(std::move(answer))
    {
        Register();
    }
    // Unregistering ties the hook to this object's scope, so dialogs after it show normally again.
    ~ModalAnswer() override { Unregister(); }

    // Counts the dialogs entered; AddDevices expects exactly one per menu choice.
    int m_count = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        ++m_count;
        return m_answer(dialog);
    }
    // Nothing to undo, since no dialog was actually shown.
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> m_answer;
};

// Each text typed into the entry and added with the button, as a user does; the message
// the dialog shows after each.
std::vector<wxString> AddInDialog(wxDialog* shown, const std::vector<wxString>& inputs)
{
    std::vector<wxString> messages;
    // Any other dialog, such as a message box, yields no messages and is left untouched.
    auto* dialog = dynamic_cast<rkAddDevicesDialog*>(shown);
    if (!dialog)
        return messages;
    for (const wxString& input : inputs)
    {
        // ChangeValue sets the text without sending a text event, so only the click below acts on
        // it.
        dialog->m_entry->ChangeValue(input);
        wxCommandEvent click(wxEVT_BUTTON, dialog->m_addButton->GetId());
        click.SetEventObject(dialog->m_addButton);
        // The click is processed at once by the button's own handler, so the label read next
        // belongs to this input.
        dialog->m_addButton->GetEventHandler()->ProcessEvent(click);
        // One message per input, in order; the first test expects an empty label for an accepted
        // address.
        messages.push_back(dialog->m_message->GetLabel());
    }
    return messages;
}

std::string FileText(const std::string& path)
{
    // A file that cannot be opened gives an empty string, which the comparisons then fail on.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool ShowsUnreachable(rkBaseNode* node)
{
    // True if any text DrawnTexts returns for the node starts with the unreachable notice.
    for (const wxString& text : DrawnTexts(node))
        if (text.StartsWith("Cannot reach this device"))
            return true;
    return false;
}

// Members are built in declaration order, so the scratch config exists before the lab and the
// frame. They are destroyed in reverse, so the frame goes first.
class RoutedDevices : public ::testing::Test
{
protected:
    // A failed assertion here ends each test before its body runs.
    void SetUp() override { ASSERT_TRUE(lab.ok()); }

    // These read through own on every call, so after own is replaced they reach the new frame.
    rkControlPanel* Strip() { return own->frame->m_controlPanel; }
    rkRackPanel* Rack() { return own->frame->GetRackPanel(); }

    // "Add devices…" chosen in the strip's menu, the inputs added one after the other.
    std::vector<wxString> AddDevices(const std::vector<wxString>& inputs)
    {
        // The hook fills this by reference while the dialog is entered, before ProcessWindowEvent
        // returns.
        std::vector<wxString> messages;
        ModalAnswer answer([&](wxDialog* dialog) {
            messages = AddInDialog(dialog, inputs);
            return wxID_CLOSE;
        });
        // The native menu hands its choice to the strip as this event.
        wxCommandEvent choice(wxEVT_MENU, rkControlPanel::ID_ADD_DEVICES);
        Strip()->ProcessWindowEvent(choice);
        // EXPECT rather than ASSERT, so the messages are still returned for the caller's checks.
        EXPECT_EQ(answer.m_count, 1) << "one dialog";
        return messages;
    }

    void EditPortTwoToSacnSeven(rkBaseNode* robin)
    {
        // Index 1 is the device's second DMX port.
        rkDMXPort* port = robin->m_dmxPorts[1];
        // Scrolling first makes the click land on the drawn port.
        ScrollIntoView(Rack(), port);
        user.Click(Rack(), port);
        // The click opens the port dialog, which the rack's root holds; a null here means no
        // dialog opened.
        auto* dialog = dynamic_cast<rkDMXPortDialog*>(Rack()->m_root->m_dialog);
        ASSERT_NE(dialog, nullptr);
        user.ClickSegment(Rack(), dialog->m_directionControl, DmxPortSettings::DIRECTION_OUTPUT);
        user.ClickSegment(Rack(), dialog->m_protocolControl, 1);  // sACN
        // Key 7 of the hex keypad; the assertion below checks the universe field reads "7".
        user.Click(Rack(), dialog->m_keypad->m_keys[7]);
        ASSERT_EQ(dialog->m_universeText->m_text, "7");
        // OK sends the new settings, which the test then waits for as SetDmxPort.
        user.Click(Rack(), dialog->m_okButton);
    }

    void MoveTo(rkBaseNode* robin, const char* address)
    {
        // Clicking the second Ethernet port opens the dialog with the IP field.
        ScrollIntoView(Rack(), robin->m_ethernetPort2);
        user.Click(Rack(), robin->m_ethernetPort2);
        auto* dialog = dynamic_cast<rkEthernetPortDialog*>(Rack()->m_root->m_dialog);
        ASSERT_NE(dialog, nullptr);
        user.Click(Rack(), dialog->m_ipText);
        for (size_t i = dialog->m_ipText->m_text.length(); i > 0; --i)
            user.Key(WXK_BACK);
        user.Type(address);
        // Checks the field holds exactly the new address, so OK sends nothing left over.
        ASSERT_EQ(dialog->m_ipText->m_text, address);
        user.Click(Rack(), dialog->m_okButton);
    }

    // The scratch config folder that the settings file lives in for this test.
    ScratchConfig config;
    RoutedLab lab;
    std::unique_ptr<OwnMainFrame> own = std::make_unique<OwnMainFrame>();
    UserActions user;
};
} // namespace

TEST_F(RoutedDevices, ADeviceBehindARouterIsFoundOnceAddedAndKeptAcrossAMoveAndARestart)
{
    // Runs the simulated device in the lab's namespace beyond the router.
    DeviceSimulator sim(lab.DeviceNamespace(), lab.DeviceInterface(), ROBIN_BEHIND_ROUTER);
    ASSERT_TRUE(sim.ok());
    // Three rounds of broadcasts, none of which crosses the router.
    RunLoopFor(3200);
    // Neither a node nor a poll has arrived; the device was never heard of.
    EXPECT_TRUE(own->Nodes().empty());
    EXPECT_TRUE(sim.Received("UpdatePoll").empty());

    // A /16 range is refused with a message, and the single address is accepted with an empty one.
    const std::vector<wxString> messages = AddDevices({"10.20.0.0/16", "10.20.0.12"});
    ASSERT_EQ(messages.size(), 2u);
    // 2^16 addresses minus the network and broadcast addresses gives 65536 - 2 = 65534.
    EXPECT_TRUE(messages[0].StartsWith(wxString::FromUTF8(
        "\xE2\x80\x9C" "10.20.0.0/16\xE2\x80\x9D would be 65534 addresses")))
        << messages[0];
    EXPECT_EQ(messages[1], "");
    // Only the accepted address is saved; the refused range leaves no entry.
    EXPECT_EQ(FileText(config.SettingsFile()), "[AddedDevices]\nAddress1=10.20.0.12\n");

    // Waits up to 15 s for the one device to be read back through its added address.
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(Rack(), 1); }, 15000));
    rkBaseNode* robin = LabNodeAt(Rack(), "10.20.0.12");
    ASSERT_NE(robin, nullptr);
    EXPECT_TRUE(robin->IsReachable());
    EXPECT_FALSE(ShowsUnreachable(robin));
    EXPECT_EQ(own->StatusLine(), "1 Item Detected");

    // With "Auto Scan" off nothing is polled; "Scan" sends the Art-Net poll there too.
    rkCanvasSwitchAndButton* scan = Strip()->m_scanControl;
    // The switch turns "Auto Scan" off, which the next line checks through g_autoPoll.
    user.Click(Strip(), scan->m_switch);
    ASSERT_FALSE(g_autoPoll);
    // The 200 ms settle lets a poll already under way land before counting. The next 2.2 s then
    // spans more than two one-second rounds with no new UpdatePoll.
    RunLoopFor(200);
    const size_t polls = sim.Received("UpdatePoll").size();
    const size_t artPolls = sim.Received("ArtPoll").size();
    RunLoopFor(2200);
    EXPECT_EQ(sim.Received("UpdatePoll").size(), polls);
    // The Scan button alone must still reach the added address with an ArtPoll.
    user.Click(Strip(), scan->m_button);
    EXPECT_TRUE(RunLoopUntil([&] { return sim.Received("ArtPoll").size() > artPolls; }, 3000));
    // Auto Scan goes back on, since the later steps rely on polling to read the device back.
    user.Click(Strip(), scan->m_switch);
    ASSERT_TRUE(g_autoPoll);

    EditPortTwoToSacnSeven(robin);
    ASSERT_TRUE(RunLoopUntil([&] { return !sim.Received("SetDmxPort").empty(); }, 3000));
    const Bytes port = sim.Received("SetDmxPort").back().bytes;
    // At least UNIVERSE_CODE + 2 bytes, so both universe bytes can be indexed.
    ASSERT_GE(port.size(), DmxPortMsg::UNIVERSE_CODE + 2);
    // Port number 1 matches the second port edited through m_dmxPorts[1].
    EXPECT_EQ(port[DmxPortMsg::PORT_NUMBER], 1);
    EXPECT_EQ(port[DmxPortMsg::DIRECTION], DmxPortSettings::DIRECTION_OUTPUT);
    EXPECT_EQ(port[DmxPortMsg::UNIVERSE_CODE], 0x03);      // sACN codes start at 0x0300
    EXPECT_EQ(port[DmxPortMsg::UNIVERSE_CODE + 1], 0x07);  // universe 7

    // No broadcast crosses the router: the configuration arrives by unicast or not at all.
    MoveTo(robin, "10.20.0.40");
    ASSERT_TRUE(RunLoopUntil([&] { return !sim.Received("SetIpConfig").empty(); }, 3000));
    // The first SetIpConfig is the one sent by this move.
    const Bytes move = sim.Received("SetIpConfig").front().bytes;
    ASSERT_GE(move.size(), UpdateProtocol::SET_IP_ADDRESS_OFFSET + 4);
    EXPECT_EQ(Bytes(move.begin() + UpdateProtocol::SET_IP_ADDRESS_OFFSET,
                    move.begin() + UpdateProtocol::SET_IP_ADDRESS_OFFSET + 4),
              Bytes({40, 0, 20, 10}));  // 10.20.0.40, lowest byte first
    // The same node object must now sit at the new address, not a second node.
    ASSERT_TRUE(RunLoopUntil(
        [&] { return LabNodeAt(Rack(), "10.20.0.40") == robin && LabAllReadBack(Rack(), 1); },
        15000));
    EXPECT_FALSE(ShowsUnreachable(robin));
    // The new address is appended as Address2, and the old one stays as Address1.
    EXPECT_EQ(FileText(config.SettingsFile()),
              "[AddedDevices]\nAddress1=10.20.0.12\nAddress2=10.20.0.40\n");

    // A new start reads the list: the device is found where it went, nothing added.
    own.reset();
    own = std::make_unique<OwnMainFrame>();
    ASSERT_TRUE(RunLoopUntil([&] { return LabAllReadBack(Rack(), 1); }, 15000));
    rkBaseNode* again = LabNodeAt(Rack(), "10.20.0.40");
    ASSERT_NE(again, nullptr);
    // The port settings come back from the device after the restart: output, sACN universe 7.
    EXPECT_EQ(again->m_dmxPorts[1]->m_settings.direction, DmxPortSettings::DIRECTION_OUTPUT);
    EXPECT_EQ(again->m_dmxPorts[1]->GetUniverseText(), "S 7");
    EXPECT_FALSE(ShowsUnreachable(again));
}

TEST_F(RoutedDevices, ASilentAddressIsPolledLessAndLessOftenAndTheDialogShowsWhichAnswer)
{
    DeviceSimulator sim(lab.DeviceNamespace(), lab.DeviceInterface(), ROBIN_BEHIND_ROUTER);
    ASSERT_TRUE(sim.ok());
    // A host where no device answers: the datagrams reach it, nothing comes back.
    const int silent = lab.OpenSilentHost("10.20.0.13", UpdateProtocol::PORT);
    ASSERT_GE(silent, 0);
    size_t silentPolls = 0;
    // Counts every datagram recv hands back at the silent host, then returns the device's
    // UpdatePoll count. The loop ends only when recv returns 0 or less, so it relies on the socket
    // not blocking.
    const auto answeringPolls = [&] {
        uint8_t buffer[1500];
        while (recv(silent, buffer, sizeof buffer, 0) > 0)
            ++silentPolls;
        return sim.Received("UpdatePoll").size();
    };

    // The lab's own subnet needs no entry: it is added, with a warning.
    ASSERT_TRUE(RunLoopUntil([] { return !g_localAddresses.empty(); }, 3000));
    const std::vector<wxString> messages = AddDevices({"10.20.0.12 10.20.0.13", "10.78.0.7"});
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "");
    EXPECT_TRUE(messages[1].Contains("lies in this computer's own subnet 10.78.0.0/24"))
        << messages[1];
    // The device's first poll marks the start of the timing.
    ASSERT_TRUE(RunLoopUntil([&] { return answeringPolls() >= 1; }, 3000));
    const auto start = std::chrono::steady_clock::now();
    // Ten rounds: a poll each second for the device, for the silent address those of
    // rounds 0, 1, 3 and 7 (waits of 1, 2, 4, then 8 rounds).
    ASSERT_TRUE(RunLoopUntil([&] { return answeringPolls() >= 10; }, 20000));
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Ten polls from the first leave nine one-second gaps, about 9 s, hence the bounds of 8.5 and
    // 12.5 s.
    EXPECT_GT(seconds, 8.5);
    EXPECT_LT(seconds, 12.5) << "about a poll each second";
    // A last 200 ms and one more drain gather the silent host's late datagrams.
    RunLoopFor(200);
    answeringPolls();
    // The schedule gives four polls in ten rounds; one fewer is accepted.
    EXPECT_GE(silentPolls, 3u);
    EXPECT_LE(silentPolls, 4u);
    close(silent);

    // Opened again, the dialog tells which entries answer.
    wxArrayString entries;
    ModalAnswer answer([&](wxDialog* shown) {
        if (auto* dialog = dynamic_cast<rkAddDevicesDialog*>(shown))
            entries = dialog->m_entries->GetStrings();
        return wxID_CLOSE;
    });
    own->frame->ShowAddDevices();
    // The space-separated entry became two entries, and the own-subnet address was kept despite
    // its warning.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], "10.20.0.12 (answering)");
    EXPECT_EQ(entries[1], "10.20.0.13 (silent)");
    EXPECT_EQ(entries[2], "10.78.0.7 (silent)");
}

TEST(AddedDevicesFile, ABadEntryIsReportedOnceKeptInACopyAndTheGoodOnesAreUsed)
{
    ScratchConfig config;
    // The folder must exist so the broken file can be written before the frame starts.
    ASSERT_TRUE(RunCommand("mkdir -p '" + config.Folder() + "/patchdesk'"));
    // Address2 is not an address; Address1 is valid and must survive.
    const std::string broken = "[AddedDevices]\nAddress1=10.20.0.5\nAddress2=banana\n";
    std::ofstream(config.SettingsFile()) << broken;

    std::vector<wxString> reports;
    // One hook answers both the error message box and the add dialog; AddInDialog ignores
    // everything but the add dialog.
    ModalAnswer answer([&](wxDialog* dialog) {
        if (auto* message = dynamic_cast<wxMessageDialog*>(dialog))
            reports.push_back(message->GetMessage());
        AddInDialog(dialog, {"10.20.0.9"});
        return wxID_OK;
    });
    // The frame is built after the file and the hook, so it reads the broken file at start-up
    // under the hook.
    OwnMainFrame own;
    ASSERT_TRUE(RunLoopUntil([&] { return !reports.empty(); }, 3000));
    // An extra 1.2 s shows that no second report follows.
    RunLoopFor(1200);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].Contains(wxString::FromUTF8(config.SettingsFile())));
    EXPECT_TRUE(reports[0].Contains(wxString::FromUTF8(
        "Address2: \xE2\x80\x9C" "banana\xE2\x80\x9D is not an IPv4 address")))
        << reports[0];
    EXPECT_TRUE(reports[0].Contains(wxString::FromUTF8(config.SettingsFile() + ".bad")))
        << reports[0];
    EXPECT_TRUE(wxTopLevelWindows.Find(own.frame)) << "the program carries on";
    ASSERT_EQ(g_addedAddresses.Entries().size(), 1u) << "the good entry is used";
    EXPECT_EQ(g_addedAddresses.Entries()[0].Text(), "10.20.0.5");
    // The broken file itself is left unchanged, and the .bad copy matches it byte for byte.
    EXPECT_EQ(FileText(config.SettingsFile()), broken);
    EXPECT_EQ(FileText(config.SettingsFile() + ".bad"), broken);

    // The hook adds 10.20.0.9. The rewrite keeps only the good entry and numbers the new one
    // Address2, while the .bad copy and the single report stay as they were.
    own.frame->ShowAddDevices();
    EXPECT_EQ(FileText(config.SettingsFile()),
              "[AddedDevices]\nAddress1=10.20.0.5\nAddress2=10.20.0.9\n");
    EXPECT_EQ(FileText(config.SettingsFile() + ".bad"), broken);
    EXPECT_EQ(reports.size(), 1u);
}
