/*
 * Drives a lab of simulated devices through random steps, as a user and the world would take them,
 * and checks invariants after each one. RandomSteps draws weighted steps from a seed; Run hands
 * them one by one to Execute, which skips a step whose dialog gate does not match, does it through
 * Perform and follows the open dialog to learn what the user chose (m_choices, m_loopChoices).
 * After each step CheckInvariants holds the devices against those choices, the panels' own changes
 * and what the program shows, and stops at the first broken invariant. Its signature leaves out
 * port numbers, so a shorter sequence can be judged the same fault.
 */
#include "support/RandomSession.h"

#include "app/ApplyFollowUp.h"
#include "app/CompareWindow.h"
#include "app/ControlPanel.h"
#include "app/LiveRack.h"
#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackApply.h"
#include "app/RackPanel.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasSwitch.h"
#include "common/Controls/CanvasSwitchAndButton.h"
#include "common/Controls/CanvasTextControl.h"
#include "common/IPv4.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "ports/DMXPort.h"
#include "ports/DMXPortDialog.h"
#include "ports/EthernetPort.h"
#include "ports/EthernetPortDialog.h"
#include "ports/GlobalSettingsDialog.h"
#include "ports/SwitchPort.h"
#include "ports/SwitchPortDialog.h"
#include "support/RackScreen.h"
#include "support/UserActions.h"
#include "Rack.h"

#include <wx/dcmemory.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/modalhook.h>
#include <wx/treelist.h>
#include <wx/graphics.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <typeinfo>

namespace
{
// Whether a kind of step needs a dialog open, or closed, to do anything.
enum class DialogGate
{
    // Any runs with or without a dialog; Open only with one; Closed only without.
    Any,
    Open,
    Closed,
};

struct KindWeight
{
    StepKind kind;
    const char* name;
    // A share of all the weights: with a total of 200, a weight of 25 comes an eighth of the time.
    int weight;
    DialogGate gate;
    bool user;  // the user's own doing, so what it changes in a dialog is theirs
};

// How often each kind comes: mostly work inside dialogs, with replies and time between.
constexpr KindWeight KINDS[] = {
    {StepKind::OpenDmxPort, "open DMX port", 6, DialogGate::Any, true},
    {StepKind::OpenSwitchPort, "open switch port", 6, DialogGate::Any, true},
    {StepKind::OpenNetworkSettings, "open network settings", 3, DialogGate::Any, true},
    {StepKind::OpenNodeSettings, "open node settings", 3, DialogGate::Any, true},
    {StepKind::PressInDialog, "press in dialog", 25, DialogGate::Open, true},
    {StepKind::PressAddressingMode, "press Manual or DHCP", 2, DialogGate::Open, true},
    {StepKind::PressShownet, "press Shownet", 2, DialogGate::Open, true},
    {StepKind::TypeKey, "type key", 14, DialogGate::Any, true},
    {StepKind::PressOk, "press OK", 8, DialogGate::Open, true},
    {StepKind::DeliverReplies, "deliver replies", 10, DialogGate::Closed, false},
    {StepKind::DeliverRepliesUnderDialog, "deliver replies under a dialog", 5, DialogGate::Open, false},
    {StepKind::PassTime, "pass time", 6, DialogGate::Closed, false},
    {StepKind::PassTimeUnderDialog, "pass time under a dialog", 3, DialogGate::Open, false},
    {StepKind::ToggleAutoUpdate, "toggle Auto Update", 3, DialogGate::Any, true},
    {StepKind::PressUpdate, "press Update", 3, DialogGate::Closed, true},
    {StepKind::PressUpdateUnderDialog, "press Update under a dialog", 1, DialogGate::Open, true},
    {StepKind::ReadBackAll, "read back all", 6, DialogGate::Closed, false},
    {StepKind::ReadBackUnderDialog, "read back all under a dialog", 1, DialogGate::Open, false},
    {StepKind::PanelChangesDmxPort, "panel changes a DMX port", 1, DialogGate::Closed, false},
    {StepKind::PanelDisablesDmxPort, "panel disables a DMX port", 1, DialogGate::Closed, false},
    {StepKind::PanelChangesSwitchPort, "panel changes a switch port", 1, DialogGate::Closed, false},
    {StepKind::PanelChangesSpeed, "panel changes a port speed", 1, DialogGate::Closed, false},
    {StepKind::PanelChangesAddressing, "panel changes the addressing", 1, DialogGate::Closed, false},
    {StepKind::PanelChangesSettings, "panel changes lock and display", 1, DialogGate::Closed, false},
    {StepKind::PanelRenamesDevice, "panel renames the device", 1, DialogGate::Closed, false},
    {StepKind::PanelChangesModularSwitch, "panel changes the modular switch", 1, DialogGate::Closed, false},
    {StepKind::DeviceAwayAndBack, "a device goes away and comes back", 1, DialogGate::Closed, false},
    {StepKind::DeviceAwayAndBackUnderDialog, "a device goes away and comes back under a dialog", 1,
     DialogGate::Open, false},
    {StepKind::SaveRack, "save the rack", 1, DialogGate::Closed, false},
    {StepKind::OpenCompare, "compare with the saved rack", 2, DialogGate::Any, true},
    {StepKind::TickCompareRow, "tick or untick a compare row", 3, DialogGate::Any, true},
    {StepKind::AssignByHand, "assign a saved device by hand", 1, DialogGate::Any, true},
    {StepKind::PressApply, "press Apply", 2, DialogGate::Any, true},
    {StepKind::PanelChangesNow, "a panel changes a device at once", 3, DialogGate::Any, false},
    {StepKind::PanelChangesModule, "a module is pulled, put in or swapped", 1, DialogGate::Any, false},
    {StepKind::PanelChangesPortCount, "the modular switch changes its port count", 1, DialogGate::Any, false},
    {StepKind::DeviceOutOfReach, "a device moves out of reach", 1, DialogGate::Any, false},
    {StepKind::DeviceBackInReach, "a device moves back in reach", 2, DialogGate::Any, false},
    {StepKind::ComputerMoves, "the computer's address changes", 1, DialogGate::Any, false},
    {StepKind::DeviceIgnoresSets, "a device starts or stops ignoring Sets", 1, DialogGate::Any, false},
    {StepKind::LookAtScreen, "look at the screen", 2, DialogGate::Any, false},
};

// A linear search; a kind missing from KINDS falls back to the first entry and its name.
const KindWeight& EntryOf(StepKind kind)
{
    for (const KindWeight& entry : KINDS)
        if (entry.kind == kind)
            return entry;
    return KINDS[0];
}

// The protocol segment of the DMX port dialog that has a kind of step of its own.
constexpr uint32_t SHOWNET = DmxPortSettings::PROTOCOL_SHOWNET;

// The keys a user types: digits, hex letters, separators, Tab, Backspace, Return, and two
// that no field takes.
constexpr int KEYS[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D',
                        'E', 'F', '-', '.', '\t', WXK_BACK, WXK_RETURN, 'x', 0xE9};

// Lost after five seconds without a poll reply: a little more.
constexpr int AWAY_TICKS = rkBaseNode::ALIVE_MS / rkRackPanel::HEARTBEAT_MS + 10;
// At most this many heartbeats for a read-back or a return; the loops stop earlier once their
// condition holds.
constexpr int SETTLE_TICKS = 600;
// The display codes a panel may set, chosen by (value >> 4) % 3.
constexpr uint8_t PANEL_DISPLAY_CODES[] = {1, 2, 5};
// The changes one panel step is drawn from, for PanelChangesNow and the modular switch, indexed
// with pick / 7, not with the pick % count that chose the device.
constexpr StepKind PANEL_CHANGES[] = {StepKind::PanelChangesDmxPort, StepKind::PanelDisablesDmxPort,
                                      StepKind::PanelChangesSwitchPort,
                                      StepKind::PanelChangesSpeed, StepKind::PanelChangesAddressing,
                                      StepKind::PanelChangesSettings, StepKind::PanelRenamesDevice,
                                      StepKind::PanelChangesModule, StepKind::PanelChangesPortCount};
// Where a device out of reach answers from: on none of the computer's subnets.
constexpr uint32_t OUT_OF_REACH_NET = 0xC0A84D00;  // 192.168.77.0
// Where the computer moves: within the devices' subnet, or to the next one.
constexpr uint32_t COMPUTER_ELSEWHERE = 0x0A4E0001;  // 10.78.0.1
// The neighbour address is this plus pick % 100.
constexpr uint32_t COMPUTER_NEIGHBOURS = 0x0A4D0064;  // 10.77.0.100 onwards
// Away on the other subnet for 1 to 20 steps.
constexpr uint32_t COMPUTER_AWAY_STEPS = 20;            // at most, on the other subnet
// A look at the screen waits at most this long for the window to catch up: a few ticks,
// so that a later repaint cannot heal a stale one.
constexpr int SCREEN_WAIT_MS = 4 * rkRackPanel::HEARTBEAT_MS;
// The module sizes a slot takes.
constexpr size_t MODULE_PORTS[] = {4, 8};
// The requests a device drops while ToggleIgnoredSets has it ignoring Sets.
const std::set<std::string> SET_REQUESTS = {"SetNodeSettings", "SetDmxPort", "SetSwitchSettings"};

// A wx text as UTF-8 for the step accounts and messages.
std::string Text(const wxString& text)
{
    return text.utf8_string();
}

// The demangled name of the control's dynamic type, or the raw name when demangling fails; the
// unique_ptr frees the buffer the demangler allocated.
std::string ClassName(const rkCanvasControl* control)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*control).name(), nullptr, nullptr, &status), std::free);
    return status == 0 ? name.get() : typeid(*control).name();
}

std::string NodeLabel(const rkBaseNode* node)
{
    return "\"" + node->m_settings.name + "\" (" + Text(FormatIPv4(node->m_net.ip)) + ")";
}

// A control with no node gives its class name. DMX ports are numbered from their index plus the
// node's port base and named after the host when the node sits in a slot; switch ports from 1.
// Whatever is neither a port nor the network settings is named as the node's settings.
std::string ItemLabel(const rkCanvasControl* item)
{
    const rkBaseNode* node = NodeOfItem(item);
    if (!node)
        return ClassName(item);
    if (auto* port = dynamic_cast<const rkDMXPort*>(item))
        return "DMX port " + std::to_string(port->m_portIndex + node->m_portBase) + " of " +
               NodeLabel(node->m_host ? node->m_host : node);
    if (auto* port = dynamic_cast<const rkSwitchPort*>(item))
        return "switch port " + std::to_string(port->m_portIndex + 1) + " of " + NodeLabel(node);
    if (dynamic_cast<const rkEthernetPort*>(item))
        return "network settings of " + NodeLabel(node);
    return "node settings of " + NodeLabel(node);
}

// For a segmented control, segment must be a valid index into its items.
std::string ControlLabel(const rkCanvasControl* control, int segment)
{
    if (auto* segments = dynamic_cast<const rkCanvasSegementedControl*>(control))
        return "segment '" + Text(segments->m_items[segment]) + "'";
    if (auto* field = dynamic_cast<const rkCanvasTextControl*>(control))
        return "the field showing '" + Text(field->m_text) + "'";
    if (!control->m_label.empty())
        return "'" + Text(control->m_label) + "'";
    return ClassName(control);
}

// Tab, Backspace and Return by name; any other key as its character in quotes.
std::string KeyLabel(int key)
{
    switch (key)
    {
    case '\t': return "Tab";
    case WXK_BACK: return "Backspace";
    case WXK_RETURN: return "Return";
    default: return "'" + Text(wxString(wxUniChar(key))) + "'";
    }
}

// Depth first; a hidden control is left out together with everything under it.
void CollectControls(rkCanvasControl* control, std::vector<rkCanvasControl*>& out)
{
    for (rkCanvasControl* child : *control->m_children)
    {
        if (child->m_hidden)
            continue;
        out.push_back(child);
        CollectControls(child, out);
    }
}

// Null for any other kind of dialog, which PressOk reports as no dialog.
rkCanvasControl* OkButtonOf(rkCanvasControl* dialog)
{
    if (auto* d = dynamic_cast<rkDMXPortDialog*>(dialog))
        return d->m_okButton;
    if (auto* d = dynamic_cast<rkSwitchPortDialog*>(dialog))
        return d->m_okButton;
    if (auto* d = dynamic_cast<rkEthernetPortDialog*>(dialog))
        return d->m_okButton;
    if (auto* d = dynamic_cast<rkGlobalSettingsDialog*>(dialog))
        return d->m_okButton;
    return nullptr;
}

// "sw12.role" -> 12 and "role"; false for any other field.
bool SplitSwitchField(const std::string& field, int& number, std::string& what)
{
    if (field.compare(0, 2, "sw") != 0)
        return false;
    const size_t dot = field.find('.');
    if (dot == std::string::npos)
        return false;
    // The digits between "sw" and the dot: "sw0.role" or "swx.role" give 0 and so false.
    number = std::atoi(field.substr(2, dot - 2).c_str());
    what = field.substr(dot + 1);
    return number > 0;
}

// A missing key reads as empty text, so absent and empty compare equal.
std::string Field(const SettingFields& fields, const std::string& key)
{
    const auto found = fields.find(key);
    return found == fields.end() ? "" : found->second;
}

// SwitchField(12, "vlan") is "sw12.vlan".
std::string SwitchField(int number, const char* what)
{
    return "sw" + std::to_string(number) + "." + what;
}

// The partner a port is looped to in the fields, 0 when it is not looped.
int LoopedTo(const SettingFields& fields, int number)
{
    // The role is compared as the decimal text of ROLE_LOOP, as the fields hold it.
    if (Field(fields, SwitchField(number, "role")) != std::to_string(SwitchPortSettings::ROLE_LOOP))
        return 0;
    return std::atoi(Field(fields, SwitchField(number, "partner")).c_str());
}

// The invariant and the field without port numbers: what a shorter sequence must still
// break to count as the same fault.
std::string Signature(const std::string& invariant, const std::string& field)
{
    // Signature("a", "sw12.vlan") is "a:sw.vlan", so the same fault on another port still counts.
    std::string kind;
    for (char c : field)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            kind += c;
    return invariant + ":" + kind;
}

// What a device's own panel changes; false when the device has nothing of the kind.
bool ChangeState(devsim::DeviceState& state, StepKind change, uint32_t value)
{
    // Different bits of value pick different things: the low ones the port or slot, higher ones
    // the new setting, so one value gives one whole change.
    switch (change)
    {
    case StepKind::PanelChangesDmxPort:
    case StepKind::PanelDisablesDmxPort:
    {
        // Ports come from the device itself and from every module, so a modular switch's modules
        // can change too; value % count picks one.
        std::vector<devsim::DmxPortConfig*> ports;
        for (devsim::DmxPortConfig& port : state.dmxPorts)
            ports.push_back(&port);
        for (auto& module : state.modules)
            for (devsim::DmxPortConfig& port : module)
                ports.push_back(&port);
        if (ports.empty())
            return false;
        devsim::DmxPortConfig& port = *ports[value % ports.size()];
        // Bit 9 picks output or input; the code is 0x0200 plus bits 12 up, modulo 256: value
        // 0x3000 gives 0x0203.
        if (change == StepKind::PanelDisablesDmxPort)
            port.direction = devsim::kDisabled;
        else
            port.direction = (value >> 9) % 2 ? devsim::kOutput : devsim::kInput;
        port.universeCode = static_cast<uint16_t>(0x0200 + (value >> 12) % 256);
        return true;
    }
    case StepKind::PanelChangesSwitchPort:
    {
        // Looped ports are left alone: changing one would leave its partner looped to a port that
        // does not loop back.
        std::vector<devsim::SwitchPortConfig*> unlooped;
        for (devsim::SwitchPortConfig& port : state.switchPorts)
            if (port.role != devsim::kRoleLoop)
                unlooped.push_back(&port);
        if (unlooped.empty())
            return false;
        devsim::SwitchPortConfig& port = *unlooped[value % unlooped.size()];
        // One time in four the port is disabled; the VLAN is 1 to 30.
        port.role = (value >> 8) % 4 == 0 ? devsim::kRoleDisabled : devsim::kRoleNormal;
        port.vlan = static_cast<uint16_t>(1 + (value >> 10) % 30);
        return true;
    }
    case StepKind::PanelChangesSpeed:
        if (state.switchPorts.empty())
            return false;
        // A speed code of 0 to 3 on the port value % count picks.
        state.switchPorts[value % state.switchPorts.size()].speed = static_cast<uint8_t>((value >> 8) % 4);
        return true;
    case StepKind::PanelChangesAddressing:
        state.dhcp = !state.dhcp;
        return true;
    case StepKind::PanelRenamesDevice:
        state.name = "Panel " + std::to_string(value % 1000);
        return true;
    case StepKind::PanelChangesModule:
    {
        if (state.model->kind != devsim::ModelKind::ModularSwitch)
            return false;
        // Only a modular switch has slots. A filled slot is pulled when bit 8 is clear; otherwise,
        // and always for an empty slot, a fresh module of 4 or 8 ports goes in with codes from
        // 0x0300.
        const size_t slot = value % state.modules.size();
        const size_t ports = MODULE_PORTS[(value >> 4) % std::size(MODULE_PORTS)];
        // Pulled, or another module put in its place (of the same size or not).
        if (!state.modules[slot].empty() && (value >> 8) % 2 == 0)
            state.modules[slot].clear();
        else
        {
            state.modules[slot] = devsim::DefaultModulePorts(slot, ports);
            for (devsim::DmxPortConfig& port : state.modules[slot])
                port.universeCode = static_cast<uint16_t>(0x0300 + (value >> 12) % 256);
        }
        return true;
    }
    case StepKind::PanelChangesPortCount:
    {
        if (state.model->kind != devsim::ModelKind::ModularSwitch)
            return false;
        const size_t count = state.switchPorts.size() == 10 ? 18 : 10;
        // 10 ports become 18, any other count 10; going from 18 to 10, a port still looped to one
        // of 11 to 18 turns Normal.
        state.switchPorts.resize(count);
        // A loop to a port that is gone is released.
        for (devsim::SwitchPortConfig& port : state.switchPorts)
            if (port.role == devsim::kRoleLoop && port.loopPartner > count)
                port.role = devsim::kRoleNormal;
        return true;
    }
    // What is left, PanelChangesSettings, sets lock 1 or 2 and one of the three display codes.
    default:
        state.lockCode = static_cast<uint8_t>(1 + value % 2);
        state.displayCode = PANEL_DISPLAY_CODES[(value >> 4) % 3];
        return true;
    }
}

// The field belongs to the item whose fields these are: the same port, or the same
// group of settings.
bool SameItem(const std::string& field, const SettingFields& item)
{
    // The group of a key: "dmx3.code" gives "dmx3"; ip, mask and dhcp give "address"; any other
    // plain name gives "settings". The item's group comes from its first field, and an empty item
    // matches nothing.
    const auto group = [](const std::string& key) {
        const size_t dot = key.find('.');
        if (dot != std::string::npos)
            return key.substr(0, dot);
        return std::string(key == "ip" || key == "mask" || key == "dhcp" ? "address" : "settings");
    };
    return !item.empty() && group(field) == group(item.begin()->first);
}
} // namespace

const char* StepKindName(StepKind kind)
{
    return EntryOf(kind).name;
}

// One roll in [0, total) walks the weights: roll 14 passes 6 and 6, leaving 2, and lands on open
// network settings, weight 3. Each step then draws its pick and detail, so the same seed always
// gives the same steps.
std::vector<Step> RandomSteps(uint32_t seed, size_t count)
{
    std::mt19937 random(seed);
    int total = 0;
    for (const KindWeight& entry : KINDS)
        total += entry.weight;
    std::vector<Step> steps;
    while (steps.size() < count && total > 0)
    {
        int roll = static_cast<int>(random() % static_cast<uint32_t>(total));
        for (const KindWeight& entry : KINDS)
        {
            if (roll < entry.weight)
            {
                const uint32_t pick = random();
                steps.push_back({entry.kind, pick, static_cast<uint32_t>(random())});
                break;
            }
            roll -= entry.weight;
        }
    }
    return steps;
}

namespace
{
// How faulty the network is, drawn from the seed: up to one datagram in ten lost or
// doubled, one reply in five held up (by up to five heartbeats) or overtaken.
// PATCHDESK_RANDOM_CALM=1 takes all of them away, to tell the world's part in a failure.
NetworkFaults NetworkOf(uint32_t seed)
{
    // A generator of its own, seeded from the seed mixed with a fixed constant, so its draws are
    // not those of RandomSteps.
    if (std::getenv("PATCHDESK_RANDOM_CALM"))
        return {};
    std::mt19937 random(seed ^ 0x9E3779B9u);
    // upTo(most) gives one of 1001 evenly spaced values from 0 to most: a draw of 500 with most
    // 0.1 gives 0.05.
    const auto upTo = [&random](double most) { return most * static_cast<double>(random() % 1001) / 1000; };
    NetworkFaults faults;
    faults.loss = upTo(0.1);
    faults.duplicate = upTo(0.1);
    faults.delay = upTo(0.2);
    faults.reorder = upTo(0.2);
    // Held-up replies wait 1 to 5 heartbeats at most.
    faults.maxDelayTicks = 1 + static_cast<int>(random() % 5);
    return faults;
}

// The status that tells a field: "node", "switch", "dmx<number>" or "poll".
std::string StatusKindOf(const std::string& field, bool isSwitch)
{
    // "dmx3.code" gives "dmx3". A switch's name comes with its switch status, any other device's
    // name with the poll.
    if (field == "ip" || field == "mask" || field == "dhcp")
        return "poll";
    if (field == "name")
        return isSwitch ? "switch" : "poll";
    if (field.compare(0, 3, "dmx") == 0)
        return field.substr(0, field.find('.'));
    return isSwitch ? "switch" : "node";
}

// The fields a Set of the setting carries, as prefixes or whole names.
bool CarriedBy(const std::string& setting, const std::string& field)
{
    // Any other setting is a port: "dmx3" carries "dmx3.code" and "dmx3.dir" but, because of the
    // dot, not "dmx31.code".
    const bool nodeField = field == "name" || field == "lock" || field == "display";
    if (setting == "node")
        return nodeField;
    if (setting == "switch")
        return nodeField || field.compare(0, 2, "sw") == 0;
    if (setting == "address")
        return field == "ip" || field == "mask" || field == "dhcp";
    return field.compare(0, setting.size() + 1, setting + ".") == 0;
}
}  // namespace

// Each piece of bookkeeping holds one entry per lab device, indexed as m_lab.devices; the network
// faults are set before anything is sent.
RandomSession::RandomSession(const std::vector<std::string>& rackLines, uint32_t seed)
    : m_lab(rackLines)
{
    m_choices.resize(m_lab.devices.size());
    m_loopChoices.resize(m_lab.devices.size());
    m_panelChanged.resize(m_lab.devices.size());
    m_stale.resize(m_lab.devices.size());
    m_mayArrive.resize(m_lab.devices.size());
    m_delivered.resize(m_lab.devices.size());
    m_comparisons.assign(m_lab.devices.size(), 0);
    m_lab.SetNetworkFaults(NetworkOf(seed), seed);
}

RandomSession::~RandomSession() = default;

// Fails when the lab is not ready or not every device is found within SETTLE_TICKS. One paint lays
// the rack out for the clicks to come; the devices' fields become the first baseline, and the
// screen copy starts on the settled rack.
bool RandomSession::Start()
{
    if (!m_lab.ok() || !m_lab.DiscoverAll(SETTLE_TICKS))
        return false;
    PaintRack();
    for (const devsim::Device& device : m_lab.devices)
        m_deviceBefore.push_back(DeviceFields(device.State()));
    m_screen = std::make_unique<RackScreen>(m_lab.rack);
    return true;
}

// NoteDialogBefore comes before each step so its edits can be told from what was already shown.
// The run stops at the first failure, keeping the step's index and account; the comparison counts
// are copied at the end.
SessionOutcome RandomSession::Run(const std::vector<Step>& steps)
{
    SessionOutcome outcome;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        NoteDialogBefore();
        outcome.done.push_back(Execute(steps[i]));
        outcome.idle.push_back(m_idle);
        if (m_trace)
            std::printf("%zu. %s\n", i + 1, outcome.done.back().c_str());
        const std::string failure = CheckInvariants(outcome);
        if (!failure.empty())
        {
            outcome.failed = true;
            outcome.failingStep = i;
            outcome.failure = failure;
            break;
        }
    }
    outcome.comparisons = m_comparisons;
    return outcome;
}

bool RandomSession::DialogOpen() const
{
    return m_lab.rack->m_root->m_dialog != nullptr;
}

// The panel-changed sets only excuse the changes of this one step, so they are cleared first;
// heldBefore is taken before anything happens, so TakeBackHeldAgain sees only fields held anew.
std::string RandomSession::Execute(const Step& step)
{
    m_checkPicture = false;
    for (std::set<std::string>& changed : m_panelChanged)
        changed.clear();
    const KindWeight& entry = EntryOf(step.kind);
    const bool dialog = DialogOpen();
    std::vector<std::set<std::string>> heldBefore;
    for (size_t i = 0; i < m_lab.devices.size(); ++i)
        heldBefore.push_back(HeldAgainCandidates(i));
    std::string done = "(skipped)";
    // The countdown of the computer's time away: when it reaches 0 the computer moves home before
    // the step runs.
    if (m_computerAwaySteps > 0 && --m_computerAwaySteps == 0)
        m_lab.MoveComputer(ModelLab::PROGRAM_ADDRESS);
    // A step whose gate does not match the dialog's state is not done and reads "(skipped)".
    if (entry.gate == DialogGate::Any || dialog == (entry.gate == DialogGate::Open))
        done = Perform(step);
    // Only after steps not of the user's doing does a delivered change held again count as the
    // user's choice once more.
    if (!entry.user)
        TakeBackHeldAgain(heldBefore);
    // Every account of a step that did nothing is in parentheses.
    m_idle = done.front() == '(';
    NoteDialogAfter(entry.user);
    return std::string(entry.name) + ": " + done;
}

// The default takes the remaining panel kinds (DMX port, switch port, speed, addressing, settings,
// name, modular switch), which ChangeFromPanel makes while the device is away.
std::string RandomSession::Perform(const Step& step)
{
    switch (step.kind)
    {
    case StepKind::OpenDmxPort:
    case StepKind::OpenSwitchPort:
    case StepKind::OpenNetworkSettings:
    case StepKind::OpenNodeSettings:
        return OpenItem(Items(step.kind), step.pick);
    case StepKind::PressInDialog:
        return PressInDialog(step);
    case StepKind::PressAddressingMode:
        return PressAddressingMode(step.detail);
    case StepKind::PressShownet:
        return PressShownet();
    case StepKind::TypeKey:
        return TypeKey(step.pick);
    case StepKind::PressOk:
        return PressOk();
    case StepKind::DeliverReplies:
    case StepKind::DeliverRepliesUnderDialog:
        return Deliver(step);
    case StepKind::PassTime:
    case StepKind::PassTimeUnderDialog:
        return PassTime(step.pick);
    case StepKind::ToggleAutoUpdate:
        return PressControlPanel(false);
    case StepKind::PressUpdate:
    case StepKind::PressUpdateUnderDialog:
        return PressControlPanel(true);
    case StepKind::ReadBackAll:
    case StepKind::ReadBackUnderDialog:
        return ReadBackAll();
    case StepKind::DeviceAwayAndBack:
    case StepKind::DeviceAwayAndBackUnderDialog:
        return AwayAndBack(step.pick % m_lab.devices.size(), nullptr);
    case StepKind::SaveRack:
        return SaveRack(step);
    case StepKind::OpenCompare:
        return OpenCompare();
    case StepKind::TickCompareRow:
        return TickCompareRow(step);
    case StepKind::AssignByHand:
        return AssignByHand(step);
    case StepKind::PressApply:
        return PressApply();
    case StepKind::PanelChangesNow:
    case StepKind::PanelChangesModule:
    case StepKind::PanelChangesPortCount:
        return ChangeNow(step);
    case StepKind::DeviceOutOfReach:
        return MoveOutOfReach(step);
    case StepKind::DeviceBackInReach:
        return MoveBackInReach(step);
    case StepKind::ComputerMoves:
        return MoveComputer(step);
    case StepKind::DeviceIgnoresSets:
        return ToggleIgnoredSets(step);
    case StepKind::LookAtScreen:
        return LookAtScreen();
    default:
        return ChangeFromPanel(step);
    }
}

// Hidden nodes and hidden items are left out; node settings are opened through the node's summary
// control.
std::vector<rkCanvasControl*> RandomSession::Items(StepKind kind)
{
    std::vector<rkCanvasControl*> items;
    const auto add = [&items](rkCanvasControl* item) {
        if (item && !item->m_hidden)
            items.push_back(item);
    };
    for (rkBaseNode* node : m_lab.rack->Nodes())
    {
        if (node->m_hidden)
            continue;
        switch (kind)
        {
        case StepKind::OpenDmxPort:
            for (rkDMXPort* port : node->m_dmxPorts)
                add(port);
            break;
        case StepKind::OpenSwitchPort:
            for (rkSwitchPort* port : node->m_switchPorts)
                add(port);
            break;
        case StepKind::OpenNetworkSettings:
            add(node->m_ethernetPort);
            add(node->m_ethernetPort2);
            break;
        default:
            add(node->m_summary);
            break;
        }
    }
    return items;
}

// One 24-bit bitmap is reused and made again only when the panel's size changes; painting lays the
// controls out, so a click afterwards lands where they are drawn.
void RandomSession::Paint(const wxRect& area, rkBaseCanvasPanel* panel)
{
    if (!panel)
        panel = m_lab.rack;
    const wxSize size = panel->GetClientSize();
    if (!m_canvas.IsOk() || m_canvas.GetSize() != size)
        m_canvas = wxBitmap(size.x, size.y, 24);
    wxMemoryDC dc(m_canvas);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    panel->PaintCanvas(gc.get(), area);
}

void RandomSession::PaintRack()
{
    Paint(wxRect(m_lab.rack->GetClientSize()));
}

void RandomSession::PaintDialog()
{
    if (const rkCanvasControl* dialog = m_lab.rack->m_root->m_dialog)
        Paint(wxRect(dialog->m_position, dialog->m_size));
}

// A control at y 900 in a window 600 high, scrolled 0, scrolls to 900 - 300 = 600, which centres
// it; never below 0. The rack is painted again so the controls' positions follow the scroll.
void RandomSession::ScrollIntoView(const rkCanvasControl* control)
{
    rkRackPanel* rack = m_lab.rack;
    const int height = rack->GetClientSize().y;
    const wxPoint at = UserActions::ClientPointOf(rack, control);
    if (at.y >= 0 && at.y < height)
        return;
    const int scrolled = rack->ScrollPixels() + at.y - height / 2;
    rack->Scroll(0, std::max(0, scrolled));
    PaintRack();
}

// Enter, motion, button down and up, as one click at the point; whatever the program queued is
// then sent to the devices.
void RandomSession::PressAt(rkBaseCanvasPanel* panel, wxPoint client)
{
    for (wxEventType type : {wxEVT_ENTER_WINDOW, wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
    {
        wxMouseEvent event(type);
        event.SetPosition(client);
        event.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(event);
    }
    m_lab.SendToDevices();
}

void RandomSession::Press(rkBaseCanvasPanel* panel, const rkCanvasControl* control)
{
    PressAt(panel, UserActions::ClientPointOf(panel, control));
}

// The item is pick % count of the visible items; with a dialog open the click lands in the dialog
// and the label says so.
std::string RandomSession::OpenItem(const std::vector<rkCanvasControl*>& items, uint32_t pick)
{
    if (items.empty())
        return "(nothing to open)";
    rkCanvasControl* item = items[pick % items.size()];
    // An open dialog alone hears the mouse: the click lands in it, wherever it is.
    const std::string label = ItemLabel(item) + (DialogOpen() ? " (in the open dialog)" : "");
    PaintRack();
    ScrollIntoView(item);
    Press(m_lab.rack, item);
    // A click that leaves no dialog open is noted as opening nothing.
    if (!DialogOpen())
        return "click on " + label + " (opens nothing)";
    return "click on " + label;
}

// Manual or DHCP is taken out of the choice, and a roll that lands on Shownet is moved one segment
// on: with 4 protocols and Shownet at 3, detail 7 becomes 8, which PressControl turns into segment
// 0.
std::string RandomSession::PressInDialog(const Step& step)
{
    rkCanvasControl* dialog = m_lab.rack->m_root->m_dialog;
    if (!dialog)
        return "(no dialog)";
    PaintDialog();
    std::vector<rkCanvasControl*> controls;
    CollectControls(dialog, controls);
    // Manual or DHCP is a kind of step of its own.
    if (auto* network = dynamic_cast<rkEthernetPortDialog*>(dialog))
        controls.erase(std::remove(controls.begin(), controls.end(), network->m_dhcpControl), controls.end());
    if (controls.empty())
        return "(nothing in the dialog)";
    rkCanvasControl* control = controls[step.pick % controls.size()];
    uint32_t detail = step.detail;
    // Shownet is a kind of step of its own: another protocol is pressed in its place.
    if (auto* dmx = dynamic_cast<rkDMXPortDialog*>(dialog); dmx && control == dmx->m_protocolControl &&
                                                           detail % dmx->m_protocolControl->m_count == SHOWNET)
        ++detail;
    return PressControl(control, detail);
}

std::string RandomSession::PressShownet()
{
    auto* dialog = dynamic_cast<rkDMXPortDialog*>(m_lab.rack->m_root->m_dialog);
    if (!dialog)
        return "(no DMX port dialog)";
    PaintDialog();
    return PressControl(dialog->m_protocolControl, SHOWNET);
}

std::string RandomSession::PressAddressingMode(uint32_t detail)
{
    auto* dialog = dynamic_cast<rkEthernetPortDialog*>(m_lab.rack->m_root->m_dialog);
    if (!dialog)
        return "(no network settings dialog)";
    PaintDialog();
    return PressControl(dialog->m_dhcpControl, detail);
}

// A control that is not segmented is pressed at its centre. For a segmented one ClientPointOf
// gives the centre, so half the size is taken off for the top-left corner and the chosen segment's
// centre added; 3 segments and detail 7 press segment 1.
std::string RandomSession::PressControl(rkCanvasControl* control, uint32_t detail)
{
    auto* segments = dynamic_cast<rkCanvasSegementedControl*>(control);
    if (!segments || segments->m_count <= 0)
    {
        const std::string what = ControlLabel(control, 0);
        Press(m_lab.rack, control);
        return "press " + what;
    }
    const int index = static_cast<int>(detail % static_cast<uint32_t>(segments->m_count));
    const wxRect segment = segments->SegmentRect(index);
    const wxPoint corner = UserActions::ClientPointOf(m_lab.rack, control) -
                           wxPoint(control->m_size.x / 2, control->m_size.y / 2);
    const std::string label = ControlLabel(control, index);
    PressAt(m_lab.rack, corner + wxPoint(segment.x + segment.width / 2, segment.height / 2));
    return "press " + label;
}

// Backspace and Return carry the control codes 8 and 13 as their character, every other key
// itself; the event goes straight to the rack's OnCharEvent.
std::string RandomSession::TypeKey(uint32_t pick)
{
    const int key = KEYS[pick % (sizeof(KEYS) / sizeof(KEYS[0]))];
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = key;
    event.m_uniChar = key == WXK_BACK ? 8 : key == WXK_RETURN ? 13 : key;
    m_lab.rack->OnCharEvent(event);
    m_lab.SendToDevices();
    return KeyLabel(key);
}

std::string RandomSession::PressOk()
{
    rkCanvasControl* dialog = m_lab.rack->m_root->m_dialog;
    rkCanvasControl* ok = dialog ? OkButtonOf(dialog) : nullptr;
    if (!ok)
        return "(no dialog)";
    PaintDialog();
    Press(m_lab.rack, ok);
    return DialogOpen() ? "OK (the dialog stays)" : "OK";
}

// One time in four every waiting reply is delivered, otherwise 1 to 5, capped by what waits: with
// 3 waiting and detail 6, 2 are delivered.
std::string RandomSession::Deliver(const Step& step)
{
    const size_t waiting = m_lab.RepliesInFlight();
    const size_t count = step.pick % 4 == 0 ? waiting : std::min<size_t>(waiting, 1 + step.detail % 5);
    m_lab.DeliverReplies(count);
    return std::to_string(count) + " of " + std::to_string(waiting);
}

// 1 to 40 heartbeats, reported in milliseconds.
std::string RandomSession::PassTime(uint32_t pick)
{
    const int ticks = 1 + static_cast<int>(pick % 40);
    for (int i = 0; i < ticks; ++i)
        m_lab.Tick();
    return std::to_string(ticks * rkRackPanel::HEARTBEAT_MS) + " ms";
}

// The account gives Auto Update as g_autoSend reads after the press.
std::string RandomSession::PressControlPanel(bool update)
{
    rkControlPanel* panel = m_lab.frame->m_controlPanel;
    // Unpainted, the switch and the Update button both sit at the panel's corner.
    Paint(wxRect(panel->GetClientSize()), panel);
    Press(panel, update ? static_cast<rkCanvasControl*>(panel->m_updateControl->m_button)
                        : static_cast<rkCanvasControl*>(panel->m_updateControl->m_switch));
    if (update)
        return "Update";
    return g_autoSend ? "Auto Update on" : "Auto Update off";
}

// Each tick delivers every waiting reply before it checks, and a last delivery after the loop
// leaves nothing waiting at that moment.
void RandomSession::Settle(int maxTicks)
{
    for (int tick = 0; tick < maxTicks; ++tick)
    {
        m_lab.DeliverReplies(m_lab.RepliesInFlight());
        if (ReadBackDone())
            break;
        m_lab.Tick();
    }
    m_lab.DeliverReplies(m_lab.RepliesInFlight());
}

// A device with no node yet is not done; a present one is done only when the node and every node
// in its slots are idle.
bool RandomSession::ReadBackDone()
{
    for (size_t i = 0; i < m_lab.devices.size(); ++i)
    {
        const rkBaseNode* node = m_lab.NodeOf(i);
        // Out of reach or lost, a device is not read and not compared.
        if (node && (node->m_linkState == LINK_LOST || !node->IsReachable()))
            continue;
        if (!node)
            return false;
        for (const rkBaseNode* part : PartsOf(node))
            if (part->m_queryStep != QUERY_IDLE)
                return false;
    }
    return true;
}

// Only a read-back that finished lets this step compare the program's picture with the devices.
std::string RandomSession::ReadBackAll()
{
    Settle(SETTLE_TICKS);
    m_checkPicture = ReadBackDone();
    return m_checkPicture ? "every device read back" : "the read-back did not finish";
}

// The modular kind picks among modular switches only, the others among the other devices. A device
// holding unsent changes is skipped; otherwise a copy of its state is changed and taken while the
// device is away.
std::string RandomSession::ChangeFromPanel(const Step& step)
{
    const bool modular = step.kind == StepKind::PanelChangesModularSwitch;
    std::vector<size_t> candidates;
    for (size_t i = 0; i < m_lab.devices.size(); ++i)
        if ((m_lab.devices[i].State().model->kind == devsim::ModelKind::ModularSwitch) == modular)
            candidates.push_back(i);
    if (candidates.empty())
        return "(no such device)";
    const size_t device = candidates[step.pick % candidates.size()];
    // What the user holds unsent is theirs to send, whatever the panel did meanwhile.
    if (HoldsChanges(device))
        return "(skipped: " + m_lab.devices[device].Label() + " holds changes)";
    devsim::DeviceState state = m_lab.devices[device].State();
    // The modular switch takes any of the changes the other kinds make.
    const StepKind change = modular ? PANEL_CHANGES[step.pick / 7 % std::size(PANEL_CHANGES)] : step.kind;
    if (!ChangeState(state, change, step.detail))
        return "(nothing of that kind on " + m_lab.devices[device].Label() + ")";
    return AwayAndBack(device, &state);
}

// For AWAY_TICKS the device is silent while time passes and replies are delivered, long enough for
// the program to count it lost; the change, if any, is made during that time.
std::string RandomSession::AwayAndBack(size_t device, const devsim::DeviceState* changed)
{
    // The device goes quiet, turns lost, maybe changes, comes back and is read again.
    m_lab.SetSilent(device, true);
    for (int tick = 0; tick < AWAY_TICKS; ++tick)
    {
        m_lab.Tick();
        m_lab.DeliverReplies(m_lab.RepliesInFlight());
    }
    const SettingFields before = DeviceFields(m_lab.devices[device].State());
    if (changed)
        TakeWorldState(device, *changed);
    m_lab.SetSilent(device, false);
    const SettingFields after = DeviceFields(m_lab.devices[device].State());
    // Back once a poll reply came; what it asks for stays in flight.
    for (int tick = 0; tick < SETTLE_TICKS && !Back(device); ++tick)
    {
        m_lab.Tick();
        m_lab.DeliverReplies(m_lab.RepliesInFlight());
    }
    if (!changed)
        return m_lab.devices[device].Label() + " was away";
    // A changed device is read again before the user goes on.
    for (int tick = 0; tick < SETTLE_TICKS && !BackAndReadAgain(device); ++tick)
    {
        m_lab.Tick();
        m_lab.DeliverReplies(m_lab.RepliesInFlight());
    }
    Settle(SETTLE_TICKS);
    return m_lab.devices[device].Label() + " changed while away:\n" + FieldChanges(before, after);
}

// The keys of before and after are joined, so a field that came or went counts too: a pulled
// module takes its DMX fields away. Each changed field is excused for this step and stale until
// the program reads its status again.
std::string RandomSession::TakeWorldState(size_t device, const devsim::DeviceState& state)
{
    const SettingFields before = DeviceFields(m_lab.devices[device].State());
    m_lab.ReplaceState(device, state);
    const SettingFields after = DeviceFields(m_lab.devices[device].State());
    SettingFields all = before;
    all.insert(after.begin(), after.end());
    for (const auto& entry : all)
        if (Field(before, entry.first) != Field(after, entry.first))
        {
            m_panelChanged[device].insert(entry.first);
            MarkStale(device, entry.first);
        }
    return FieldChanges(before, after);
}

bool RandomSession::IsSwitch(size_t device) const
{
    return !m_lab.devices[device].State().switchPorts.empty();
}

// Records how many statuses of the field's kind have been read so far; Stale stays true until that
// count grows.
void RandomSession::MarkStale(size_t device, const std::string& field)
{
    m_stale[device][field] = m_lab.StatusesRead(device, StatusKindOf(field, IsSwitch(device)));
}

// Once a newer status has been read the entry is dropped, and the field is no longer stale.
bool RandomSession::Stale(size_t device, const std::string& field)
{
    const auto found = m_stale[device].find(field);
    if (found == m_stale[device].end())
        return false;
    if (m_lab.StatusesRead(device, StatusKindOf(field, IsSwitch(device))) > found->second)
    {
        m_stale[device].erase(found);
        return false;
    }
    return true;
}

// For each Set the lab reports as not applied, the choices it carried move from m_choices to
// m_mayArrive, so they may still turn up but are no longer demanded, and the fields it carried
// stay stale.
void RandomSession::NoteUnappliedSets()
{
    for (UnappliedSet lost : m_lab.TakeUnappliedSets())
    {
        // Sent to where a device was before it moved out of reach.
        for (const auto& [device, address] : m_movedFrom)
            if (lost.device == UnappliedSet::NO_DEVICE && address == lost.address)
                lost.device = device;
        if (lost.device == UnappliedSet::NO_DEVICE)
            continue;
        SettingFields& choices = m_choices[lost.device];
        for (auto it = choices.begin(); it != choices.end();)
        {
            if (!CarriedBy(lost.setting, it->first))
            {
                ++it;
                continue;
            }
            m_mayArrive[lost.device][it->first] = it->second;
            it = choices.erase(it);
        }
        // The program shows what it sent until it reads the device again.
        for (const auto& [field, value] : DeviceFields(m_lab.devices[lost.device].State()))
            if (CarriedBy(lost.setting, field))
                MarkStale(lost.device, field);
    }
}

// Unlike ChangeFromPanel the device stays in reach and changes at once. PanelChangesNow takes any
// device; a module or port count change only a modular switch.
std::string RandomSession::ChangeNow(const Step& step)
{
    std::vector<size_t> candidates;
    for (size_t i = 0; i < m_lab.devices.size(); ++i)
        if (step.kind == StepKind::PanelChangesNow ||
            m_lab.devices[i].State().model->kind == devsim::ModelKind::ModularSwitch)
            candidates.push_back(i);
    if (candidates.empty())
        return "(no such device)";
    const size_t device = candidates[step.pick % candidates.size()];
    const std::string label = m_lab.devices[device].Label();
    // A report that left before the change and arrives after it is a race no message
    // can win: the panel waits for the device's replies to be in.
    if (m_lab.OnTheWay(device))
        return "(skipped: a reply of " + label + " is on its way)";
    devsim::DeviceState state = m_lab.devices[device].State();
    const StepKind change = step.kind == StepKind::PanelChangesNow
                                ? PANEL_CHANGES[step.pick / 7 % std::size(PANEL_CHANGES)]
                                : step.kind;
    if (!ChangeState(state, change, step.detail))
        return "(nothing of that kind on " + label + ")";
    return label + " changed at its panel:\n" + TakeWorldState(device, state);
}

std::string RandomSession::MoveOutOfReach(const Step& step)
{
    const size_t device = step.pick % m_lab.devices.size();
    devsim::DeviceState state = m_lab.devices[device].State();
    if (m_movedFrom.count(device) || m_lab.OnTheWay(device))
        return "(skipped: " + m_lab.devices[device].Label() + " is away or answering)";
    m_movedFrom[device] = state.ip;
    state.ip = OUT_OF_REACH_NET | (state.ip & 0xFF);
    state.dhcp = false;
    return m_lab.devices[device].Label() + " moved:\n" + TakeWorldState(device, state);
}

// The entry is chosen by pick among the moved devices, in map order, and removed before any check,
// so a device the user moved meanwhile stays where they put it.
std::string RandomSession::MoveBackInReach(const Step& step)
{
    if (m_movedFrom.empty())
        return "(no device out of reach)";
    auto moved = m_movedFrom.begin();
    std::advance(moved, step.pick % m_movedFrom.size());
    const size_t device = moved->first;
    devsim::DeviceState state = m_lab.devices[device].State();
    const uint32_t address = moved->second;
    m_movedFrom.erase(moved);
    // Moved meanwhile by the user: it is where they put it.
    if ((state.ip & 0xFFFFFF00) != OUT_OF_REACH_NET)
        return "(" + m_lab.devices[device].Label() + " was moved by the user)";
    if (m_lab.OnTheWay(device))
        return "(skipped: a reply of " + m_lab.devices[device].Label() + " is on its way)";
    state.ip = address;
    return m_lab.devices[device].Label() + " moved back:\n" + TakeWorldState(device, state);
}

// From its home subnet the computer goes elsewhere one time in three, otherwise to a neighbour
// address; from anywhere else it goes home.
std::string RandomSession::MoveComputer(const Step& step)
{
    const uint32_t now = m_lab.ComputerAddress();
    uint32_t address = ModelLab::PROGRAM_ADDRESS;
    if ((now & ModelLab::PROGRAM_MASK) == (ModelLab::PROGRAM_ADDRESS & ModelLab::PROGRAM_MASK))
        address = step.detail % 3 == 0 ? COMPUTER_ELSEWHERE : COMPUTER_NEIGHBOURS + step.pick % 100;
    // On another subnet for a few steps only, or every device would stay out of reach.
    m_computerAwaySteps = address == COMPUTER_ELSEWHERE ? 1 + static_cast<int>(step.pick % COMPUTER_AWAY_STEPS) : 0;
    m_lab.MoveComputer(address);
    return "the computer is at " + Text(FormatIPv4(address));
}

// Ignoring any request counts as ignoring, and each toggle replaces the whole set.
std::string RandomSession::ToggleIgnoredSets(const Step& step)
{
    const size_t device = step.pick % m_lab.devices.size();
    devsim::DeviceState state = m_lab.devices[device].State();
    const bool ignoring = !state.faults.ignore.empty();
    if (ignoring)
        state.faults.ignore.clear();
    else
        state.faults.ignore = SET_REQUESTS;
    m_lab.ReplaceState(device, state);
    return m_lab.devices[device].Label() + (ignoring ? " applies Sets again" : " ignores every Set");
}

// A stale window is kept in m_screenProblem, which CheckInvariants reports as (j); a later good
// look clears it.
std::string RandomSession::LookAtScreen()
{
    const testing::AssertionResult shows = m_screen->ShowsWholePaint("random", SCREEN_WAIT_MS);
    m_screenProblem = shows ? "" : std::string("(j) ") + shows.message();
    return shows ? "the window shows what a whole repaint draws" : "the window is stale";
}

// The node and every node hosted in its slots, in rack order.
std::vector<rkBaseNode*> RandomSession::PartsOf(const rkBaseNode* node)
{
    std::vector<rkBaseNode*> parts;
    for (rkBaseNode* candidate : m_lab.rack->Nodes())
        if (candidate == node || candidate->m_host == node)
            parts.push_back(candidate);
    return parts;
}

// True when the node or any hosted node holds an unsent change of network, settings or any port.
bool RandomSession::HoldsChanges(size_t device)
{
    const rkBaseNode* node = m_lab.NodeOf(device);
    if (!node)
        return false;
    for (const rkBaseNode* part : PartsOf(node))
        if (part->m_net.netChanged || part->m_summary->m_changed ||
            std::any_of(part->m_dmxPorts.begin(), part->m_dmxPorts.end(),
                        [](const rkDMXPort* port) { return port->m_changed; }) ||
            std::any_of(part->m_switchPorts.begin(), part->m_switchPorts.end(),
                        [](const rkSwitchPort* port) { return port->m_changed; }))
            return true;
    return false;
}

bool RandomSession::Back(size_t device)
{
    const rkBaseNode* node = m_lab.NodeOf(device);
    return node && node->m_linkState == LINK_ALIVE;
}

bool RandomSession::BackAndReadAgain(size_t device)
{
    const rkBaseNode* node = m_lab.NodeOf(device);
    return node && node->m_linkState == LINK_ALIVE && node->m_queryStep == QUERY_IDLE &&
           m_lab.RepliesInFlight() == 0;
}

// Ports and nodes can vanish when a module is pulled or the port count shrinks, so an item pointer
// is looked up among the current nodes before it is read.
bool RandomSession::ItemExists(const rkCanvasControl* item)
{
    for (rkBaseNode* node : m_lab.rack->Nodes())
    {
        if (item == node || item == node->m_ethernetPort || item == node->m_ethernetPort2)
            return true;
        if (std::find(node->m_dmxPorts.begin(), node->m_dmxPorts.end(), item) != node->m_dmxPorts.end() ||
            std::find(node->m_switchPorts.begin(), node->m_switchPorts.end(), item) != node->m_switchPorts.end())
            return true;
    }
    return false;
}

// With nothing noted, every field the dialog shows after the step counts as changed by it.
void RandomSession::NoteDialogBefore()
{
    if (m_dialog && m_lab.rack->m_root->m_dialog == m_dialog && ItemExists(m_item))
    {
        m_itemBefore = EditedItemFields(m_item);
        if (auto* network = dynamic_cast<const rkEthernetPortDialog*>(m_dialog))
            m_networkTouched = network->m_touched;
    }
    else
        m_itemBefore.clear();
}

// Under a user step each field that changed since NoteDialogBefore becomes an edit of this dialog.
// When the dialog closes, the edits OK sent become choices and the tracking ends; then a newly
// opened dialog is followed.
void RandomSession::NoteDialogAfter(bool userStep)
{
    const rkCanvasControl* now = m_lab.rack->m_root->m_dialog;
    if (m_dialog)
    {
        const bool itemThere = ItemExists(m_item);
        if (userStep && itemThere)
        {
            const SettingFields after = EditedItemFields(m_item);
            for (const auto& [field, value] : after)
                if (Field(m_itemBefore, field) != value)
                    m_dialogEdits[field] = value;
        }
        if (now != m_dialog)
        {
            // Only OK closes a dialog at the user's hand; any other close drops the edits.
            if (userStep && itemThere && m_itemDevice >= 0)
            {
                // Only what the OK sends: with DHCP chosen, a typed address is not.
                const SettingFields sent = EditedItemFields(m_item);
                SettingFields& choices = m_choices[m_itemDevice];
                // An earlier choice of the item that this OK does not send is given up
                // (a typed address once DHCP is chosen, a VLAN once the port is looped).
                for (auto it = choices.begin(); it != choices.end();)
                    it = SameItem(it->first, sent) && !sent.count(it->first) ? choices.erase(it)
                                                                            : std::next(it);
                for (const auto& [field, value] : m_dialogEdits)
                    if (sent.count(field))
                        choices[field] = value;
                // A used network dialog sends its item whole, as it shows it: a mode or
                // address shown since the opening as the program knew the device is the
                // user's too, though a report held up in the hold after a send moved the
                // device since (an open dialog holds its item).
                if (m_networkTouched)
                    for (const auto& [field, value] : m_networkShownAsKnown)
                        if (Field(sent, field) == value && !m_dialogEdits.count(field))
                            choices[field] = value;
                if (auto* port = dynamic_cast<const rkSwitchPort*>(m_item))
                    NoteLoopChoice(*port);
            }
            m_dialog = nullptr;
        }
    }
    // A new dialog starts with no edits and notes its item, that item's device and, for network
    // settings, what it shows as known.
    if (now && now != m_dialog)
    {
        m_dialog = now;
        m_item = now->EditedControl();
        m_itemDevice = m_lab.DeviceOf(NodeOfItem(m_item));
        m_dialogEdits.clear();
        NoteNetworkShownAsKnown();
    }
}

// Only network items; a field counts as known when the dialog shows the same value the program
// holds for the node.
void RandomSession::NoteNetworkShownAsKnown()
{
    m_networkShownAsKnown.clear();
    m_networkTouched = false;
    if (!dynamic_cast<const rkEthernetPort*>(m_item))
        return;
    // A choice shown that the program did not know of the device (a stale one) stays out.
    const SettingFields known = ProgramFields(*NodeOfItem(m_item));
    for (const auto& [field, value] : EditedItemFields(m_item))
        if (Field(known, field) == value)
            m_networkShownAsKnown[field] = value;
}

// Looping port 3 to 5 removes earlier choices of port 3 or 5 and any earlier loop whose partner
// was 3 or 5; then the choice itself is kept, with partner 0 when the port is not looped. The
// partner's role, partner and VLAN choices go.
void RandomSession::NoteLoopChoice(const rkSwitchPort& port)
{
    const int partner =
        port.m_settings.role == SwitchPortSettings::ROLE_LOOP ? port.m_settings.loopPartner : 0;
    // A choice this one overrules (of either port) releases nothing any more.
    const int number = port.m_portIndex + 1;
    std::vector<LoopChoice>& loops = m_loopChoices[m_itemDevice];
    loops.erase(std::remove_if(loops.begin(), loops.end(),
                               [&](const LoopChoice& earlier) {
                                   return earlier.port == number || earlier.port == partner ||
                                          (earlier.partner != 0 &&
                                           (earlier.partner == number || earlier.partner == partner));
                               }),
                loops.end());
    loops.push_back({number, port.m_settings.role, partner});
    // The new partner is looped whatever the user chose for it before; a VLAN chosen for
    // it cannot go out while it is looped.
    if (partner <= 0)
        return;
    // Its speed is its own still.
    SettingFields& choices = m_choices[m_itemDevice];
    for (const char* what : {"role", "partner", "vlan"})
        choices.erase(SwitchField(partner, what));
}

// Unapplied Sets are noted first so the checks that follow see them. The checks run in order and
// the first failure ends the list; the baseline of device fields is taken again whatever the
// result, so the next step is judged against now.
std::string RandomSession::CheckInvariants(SessionOutcome& outcome)
{
    NoteUnappliedSets();
    std::string failure = CheckOpenItemUntouched(outcome);
    if (failure.empty())
        failure = CheckChosenOnly(outcome);
    if (failure.empty())
        failure = CheckChoicesArrived(outcome);
    if (failure.empty())
        failure = CheckLoopPairs(outcome);
    if (failure.empty())
        failure = CheckProgramLoopPairs(outcome);
    if (failure.empty())
        failure = CheckApplied(outcome);
    if (failure.empty() && !m_lab.UnreadSends().empty())
    {
        // (c) is a send to a device the program had not read.
        outcome.invariant = "c:";
        failure = "(c) " + m_lab.UnreadSends().front();
    }
    if (failure.empty() && !m_lab.SendsOutOfReach().empty())
    {
        // (g) is a send to a device out of reach.
        outcome.invariant = "g:";
        failure = "(g) " + m_lab.SendsOutOfReach().front();
    }
    if (failure.empty() && !m_screenProblem.empty())
    {
        outcome.invariant = "j:";
        failure = m_screenProblem;
    }
    if (failure.empty() && m_checkPicture)
        failure = CheckPictureEqualsDevices(outcome);
    for (size_t i = 0; i < m_lab.devices.size(); ++i)
        m_deviceBefore[i] = DeviceFields(m_lab.devices[i].State());
    return failure;
}

// Excuses switch fields a loop choice brings with it: the new partner turning Loop or pointing
// back, and a port looped before to either port turning Normal. If the user loops 3 to 5 while 7
// was looped to 5, sw5.role Loop, sw5.partner 3 and sw7.role Normal are all excused.
bool RandomSession::ReleasedByChoice(size_t device, const std::string& field,
                                     const SettingFields& before, const SettingFields& after) const
{
    int number = 0;
    std::string what;
    if (!SplitSwitchField(field, number, what))
        return false;
    const std::string value = Field(after, field);
    for (const LoopChoice& choice : m_loopChoices[device])
    {
        const int partner = choice.role == SwitchPortSettings::ROLE_LOOP ? choice.partner : 0;
        // The new partner loops back.
        if (partner > 0 && number == partner &&
            ((what == "role" && value == std::to_string(SwitchPortSettings::ROLE_LOOP)) ||
             (what == "partner" && value == std::to_string(choice.port))))
            return true;
        // A port looped to either of the two before is released to Normal.
        const bool wasLooped = LoopedTo(before, number) != 0 &&
                               (LoopedTo(before, number) == choice.port ||
                                (partner > 0 && LoopedTo(before, number) == partner));
        if (number != choice.port && number != partner && wasLooped && what == "role" &&
            value == std::to_string(SwitchPortSettings::ROLE_NORMAL))
            return true;
    }
    return false;
}

void RandomSession::ForgetDeliveredChoices(size_t device, const SettingFields& after)
{
    // A choice the device now holds, and the program holds unsent nowhere, moves to m_delivered;
    // late arrivals are dropped once they arrive, and loop choices once the device shows the role
    // and, for a loop, the partner.
    SettingFields& choices = m_choices[device];
    const rkBaseNode* node = m_lab.NodeOf(device);
    for (auto it = choices.begin(); it != choices.end();)
    {
        // A choice the device already held is still the user's while the program holds it
        // (red): "Update" sends it, over whatever the panel set meanwhile.
        if (Field(after, it->first) != it->second || (node && ItemHeld(node, it->first, false)))
        {
            ++it;
            continue;
        }
        m_delivered[device][it->first] = it->second;
        it = choices.erase(it);
    }
    SettingFields& late = m_mayArrive[device];
    for (auto it = late.begin(); it != late.end();)
        it = Field(after, it->first) == it->second ? late.erase(it) : std::next(it);
    std::vector<LoopChoice>& loops = m_loopChoices[device];
    loops.erase(std::remove_if(loops.begin(), loops.end(),
                               [&after](const LoopChoice& choice) {
                                   return Field(after, SwitchField(choice.port, "role")) ==
                                              std::to_string(choice.role) &&
                                          (choice.role != SwitchPortSettings::ROLE_LOOP ||
                                           LoopedTo(after, choice.port) == choice.partner);
                               }),
                loops.end());
}

// Invariant (a): a field that changed since the last step must have been changed by a panel,
// chosen by the user, be a late arrival or follow from a loop choice. A field a loop choice
// released also ends any earlier choice of it. Every unexcused field is listed; the signature
// comes from the first.
std::string RandomSession::CheckChosenOnly(SessionOutcome& outcome)
{
    std::string failure;
    for (size_t i = 0; i < m_lab.devices.size(); ++i)
    {
        const SettingFields& before = m_deviceBefore[i];
        const SettingFields after = DeviceFields(m_lab.devices[i].State());
        for (const auto& [field, value] : after)
        {
            if (Field(before, field) == value || m_panelChanged[i].count(field) ||
                Field(m_choices[i], field) == value || Field(m_mayArrive[i], field) == value)
                continue;
            // A pairing the user chose overrules an earlier choice of the ports it touches.
            if (ReleasedByChoice(i, field, before, after))
            {
                m_choices[i].erase(field);
                continue;
            }
            if (failure.empty())
                outcome.invariant = Signature("a", field);
            failure += "(a) " + m_lab.devices[i].Label() + " " + field + ": " + Field(before, field) +
                       " -> " + value + ", which the user did not choose\n";
        }
        ForgetDeliveredChoices(i, after);
    }
    return failure;
}

// A field is held when the program holds it unsent, or, with openCounts, when its item is open in
// the dialog. A switch port beyond the program's ports is not held; a DMX field matches by its
// prefix up to the dot against every part's ports, numbered from the port base.
bool RandomSession::ItemHeld(const rkBaseNode* node, const std::string& field, bool openCounts)
{
    const auto open = [&](const rkCanvasControl* item) { return openCounts && m_dialog && m_item == item; };
    if (field == "name" || field == "lock" || field == "display")
        return node->m_summary->m_changed || open(node);
    if (field == "ip" || field == "mask" || field == "dhcp")
        return node->m_net.netChanged || open(node->m_ethernetPort) || open(node->m_ethernetPort2);
    int number = 0;
    std::string what;
    if (SplitSwitchField(field, number, what))
    {
        if (number > static_cast<int>(node->m_switchPorts.size()))
            return false;
        const rkSwitchPort* port = node->m_switchPorts[number - 1];
        return port->m_changed || open(port);
    }
    for (const rkBaseNode* part : PartsOf(node))
        for (const rkDMXPort* port : part->m_dmxPorts)
            if (field.compare(0, field.find('.') + 1,
                              "dmx" + std::to_string(port->m_portIndex + part->m_portBase) + ".") == 0)
                return port->m_changed || open(port);
    return false;
}

// Delivered fields the program holds unsent again.
std::set<std::string> RandomSession::HeldAgainCandidates(size_t device)
{
    std::set<std::string> held;
    const rkBaseNode* node = m_lab.NodeOf(device);
    for (const auto& entry : m_delivered[device])
        if (node && ItemHeld(node, entry.first, false))
            held.insert(entry.first);
    return held;
}

// Only fields held anew since the step began, and not already chosen, become choices again, with
// their delivered values.
void RandomSession::TakeBackHeldAgain(const std::vector<std::set<std::string>>& before)
{
    // The program held a delivered change again by itself (lost before it was confirmed):
    // drawn red, it is the user's choice again.
    for (size_t i = 0; i < m_lab.devices.size(); ++i)
        for (const std::string& field : HeldAgainCandidates(i))
            if (!before[i].count(field) && !m_choices[i].count(field))
                m_choices[i][field] = m_delivered[i][field];
}

// Invariant (e): on each reachable device every choice still undelivered must be held by the
// program or open in the dialog; the first one that is neither is reported.
std::string RandomSession::CheckChoicesArrived(SessionOutcome& outcome)
{
    for (size_t i = 0; i < m_lab.devices.size(); ++i)
    {
        const rkBaseNode* node = m_lab.NodeOf(i);
        if (!node || !node->IsReachable())
            continue;
        const SettingFields held = DeviceFields(m_lab.devices[i].State());
        for (const auto& [field, value] : m_choices[i])
        {
            if (ItemHeld(node, field, true))
                continue;
            outcome.invariant = Signature("e", field);
            return "(e) " + m_lab.devices[i].Label() + " " + field + ": the user chose " + value +
                   ", the program holds nothing unsent, the device holds " + Field(held, field);
        }
    }
    return "";
}

// Invariant (h): while the same dialog stays open, the fields of its item must not change on the
// device, unless a panel changed them in this step.
std::string RandomSession::CheckOpenItemUntouched(SessionOutcome& outcome)
{
    if (!m_dialog || m_lab.rack->m_root->m_dialog != m_dialog || m_itemDevice < 0 || !ItemExists(m_item))
        return "";
    const size_t device = static_cast<size_t>(m_itemDevice);
    const SettingFields after = DeviceFields(m_lab.devices[device].State());
    for (const auto& entry : EditedItemFields(m_item))
    {
        const std::string& field = entry.first;
        if (Field(m_deviceBefore[device], field) == Field(after, field) || m_panelChanged[device].count(field))
            continue;
        outcome.invariant = Signature("h", field);
        return "(h) " + m_lab.devices[device].Label() + " " + field + ": " +
               Field(m_deviceBefore[device], field) + " -> " + Field(after, field) + " while " +
               ItemLabel(m_item) + " was open in its dialog\n";
    }
    return "";
}

// Invariant (i), checked only with no dialog open, over the program's ports up to its switch port
// count; a partner outside that range counts as not looped back.
std::string RandomSession::CheckProgramLoopPairs(SessionOutcome& outcome)
{
    if (DialogOpen())
        return "";
    for (const rkBaseNode* node : m_lab.rack->Nodes())
    {
        const std::vector<rkSwitchPort*>& ports = node->m_switchPorts;
        const int count = std::min<int>(node->m_switchPortCount, static_cast<int>(ports.size()));
        for (int i = 0; i < count; ++i)
        {
            const SwitchPortSettings& port = ports[i]->m_settings;
            if (port.role != SwitchPortSettings::ROLE_LOOP || port.loopPartner == 0)
                continue;
            const int partner = port.loopPartner;
            const bool pairedBack = partner >= 1 && partner <= count &&
                                    ports[partner - 1]->m_settings.role == SwitchPortSettings::ROLE_LOOP &&
                                    ports[partner - 1]->m_settings.loopPartner == i + 1;
            if (pairedBack)
                continue;
            outcome.invariant = "i:";
            return "(i) the program shows port " + std::to_string(i + 1) + " of " + NodeLabel(node) +
                   " looped to " + std::to_string(partner) + ", which it does not show looped back\n";
        }
    }
    return "";
}

// Invariant (b) on the devices: a partner outside the port range counts as not looped back.
std::string RandomSession::CheckLoopPairs(SessionOutcome& outcome)
{
    for (const devsim::Device& device : m_lab.devices)
    {
        const std::vector<devsim::SwitchPortConfig>& ports = device.State().switchPorts;
        for (size_t i = 0; i < ports.size(); ++i)
        {
            const int partner = ports[i].loopPartner;
            if (ports[i].role != devsim::kRoleLoop || partner == 0)
                continue;
            const bool pairedBack = partner >= 1 && partner <= static_cast<int>(ports.size()) &&
                                    ports[partner - 1].role == devsim::kRoleLoop &&
                                    ports[partner - 1].loopPartner == i + 1;
            if (!pairedBack)
            {
                outcome.invariant = "b:";
                return "(b) " + device.Label() + " port " + std::to_string(i + 1) + " is looped to " +
                       std::to_string(partner) + ", which is not looped back to it";
            }
        }
    }
    return "";
}

// Only read ports whose code the device holds and that are not stale are checked; a probe port set
// from the code gives the text the program should draw. first marks whether an earlier failure
// already set the invariant.
std::string RandomSession::DrawnUniverseProblems(rkBaseNode& part, size_t device,
                                                 SessionOutcome& outcome, bool first)
{
    std::string problems;
    const SettingFields held = DeviceFields(m_lab.devices[device].State());
    for (const rkDMXPort* port : part.m_dmxPorts)
    {
        const std::string key = "dmx" + std::to_string(port->m_portIndex + part.m_portBase);
        const std::string code = Field(held, key + ".code");
        if (!port->m_read || code.empty() || Stale(device, key + ".code"))
            continue;
        // What a port drawn from the device's code shows.
        rkDMXPort probe(&part, port->m_portIndex);
        probe.SetFromUniverseCode(static_cast<uint16_t>(std::atoi(code.c_str())));
        if (probe.GetUniverseText() == port->GetUniverseText())
            continue;
        if (first && problems.empty())
            outcome.invariant = "d:text";
        problems += "(d) " + m_lab.devices[device].Label() + " " + key + " holds code " + code +
                    ", drawn as '" + Text(probe.GetUniverseText()) + "', but the program draws '" +
                    Text(port->GetUniverseText()) + "'\n";
    }
    return problems;
}

// Invariant (d): lost, unreachable and changes-holding devices and the open dialog's device are
// skipped, the rest counted. Each field the device holds must be shown with its value unless
// stale; a missing field fails only for name, lock, display, ip, dhcp and the ports' role and
// direction.
std::string RandomSession::CheckPictureEqualsDevices(SessionOutcome& outcome)
{
    std::string failure;
    for (size_t i = 0; i < m_lab.devices.size(); ++i)
    {
        rkBaseNode* node = m_lab.NodeOf(i);
        if (!node || node->m_linkState == LINK_LOST || !node->IsReachable() ||
            static_cast<int>(i) == (m_dialog ? m_itemDevice : -1))
            continue;
        if (HoldsChanges(i))
            continue;
        ++m_comparisons[i];
        SettingFields shown;
        for (rkBaseNode* part : PartsOf(node))
        {
            const SettingFields fields = ProgramFields(*part);
            shown.insert(fields.begin(), fields.end());
            failure += DrawnUniverseProblems(*part, i, outcome, failure.empty());
        }
        const SettingFields held_by_device = DeviceFields(m_lab.devices[i].State());
        for (const auto& [field, value] : held_by_device)
        {
            const bool portField = field.compare(0, 2, "sw") == 0 || field.compare(0, 3, "dmx") == 0;
            const bool mustShow = field == "name" || field == "lock" || field == "display" ||
                                  field == "ip" || field == "dhcp" ||
                                  (portField && (field.find(".role") != std::string::npos ||
                                                 field.find(".dir") != std::string::npos));
            if (Stale(i, field))
                continue;
            const auto shownValue = shown.find(field);
            std::string problem;
            if (shownValue == shown.end())
                problem = mustShow ? "not read" : "";
            else if (shownValue->second != value)
                problem = "shows " + shownValue->second;
            if (problem.empty())
                continue;
            if (failure.empty())
                outcome.invariant = Signature("d", field);
            failure += "(d) " + m_lab.devices[i].Label() + " " + field + " holds " + value +
                       " but the program " + problem + "\n";
        }
    }
    return failure;
}

namespace
{
// The rows of the compare list that stand for a difference each.
std::vector<wxTreeListItem> CompareRows(wxTreeListCtrl* list)
{
    // Groups under the root, then the rows under each group, in list order.
    std::vector<wxTreeListItem> rows;
    for (wxTreeListItem group = list->GetFirstChild(list->GetRootItem()); group.IsOk();
         group = list->GetNextSibling(group))
        for (wxTreeListItem row = list->GetFirstChild(group); row.IsOk();
             row = list->GetNextSibling(row))
            rows.push_back(row);
    return rows;
}

// The two results that mean the item was written in the program.
bool WrittenNow(const std::string& result)
{
    return result == "sent, waiting for the device" || result == "held until Update";
}

// The fields of the program's node an applied item wrote.
SettingFields AppliedFields(rkBaseNode& node, const ItemKey& key)
{
    // Each of name, lock and display is one field of the node settings; any other item gives all
    // the fields of its network settings or port.
    const auto [item, slot, number] = key;
    (void)slot;
    switch (item)
    {
    case SettingDifference::NAME:
        return {{"name", EditedItemFields(&node).at("name")}};
    case SettingDifference::LOCK:
        return {{"lock", EditedItemFields(&node).at("lock")}};
    case SettingDifference::DISPLAY:
        return {{"display", EditedItemFields(&node).at("display")}};
    case SettingDifference::NETWORK:
        return EditedItemFields(node.m_ethernetPort);
    case SettingDifference::SWITCH_PORT:
        return EditedItemFields(node.m_switchPorts[number - 1]);
    default:
        return EditedItemFields(PresentDmxPort(node, number));
    }
}

// While it lives, answers every modal dialog with Yes: the summary before Apply, which
// does not come when a row changed under the list.
class ConfirmApply : public wxModalDialogHook
{
public:
    // Registered only while it lives, so it answers just the dialogs of the ApplyTicked call it
    // scopes.
    ConfirmApply() { Register(); }
    ~ConfirmApply() override { Unregister(); }

protected:
    int Enter(wxDialog*) override { return wxID_YES; }
    void Exit(wxDialog*) override {}
};
}  // namespace

// A snapshot of the live rack. With odd detail, bits of one entry's MAC and device id are flipped
// so it matches no device by itself.
std::string RandomSession::SaveRack(const Step& step)
{
    m_savedRack = LiveRack(m_lab.rack->Nodes());
    if (step.detail % 2 == 0 || m_savedRack->devices.empty())
        return "saved " + std::to_string(m_savedRack->devices.size()) + " devices";
    // Saved from a unit since replaced: the file's entry matches no device by itself.
    SavedDevice& replaced = m_savedRack->devices[step.pick % m_savedRack->devices.size()];
    replaced.mac[5] ^= 0x5A;
    replaced.deviceId ^= 0x5A;
    return "saved " + std::to_string(m_savedRack->devices.size()) +
           " devices, one as a unit since replaced";
}

// Each row reads as its group name up to the first comma, the setting, the old value and the new
// one.
std::string RandomSession::OpenCompare()
{
    if (!m_savedRack)
        return "(nothing saved yet)";
    m_lab.frame->ShowComparison(*m_savedRack, "random.json");
    wxTreeListCtrl* list = m_lab.frame->m_compareWindow->m_differences;
    std::string rows;
    for (const wxTreeListItem& row : CompareRows(list))
        rows += "; " + Text(list->GetItemText(list->GetItemParent(row)).BeforeFirst(',')) + " " +
                Text(list->GetItemText(row)) + " " + Text(list->GetItemText(row, 1)) + " -> " +
                Text(list->GetItemText(row, 2));
    return std::to_string(CompareRows(list).size()) + " rows" + rows;
}

// Even detail ticks the row, odd unticks it.
std::string RandomSession::TickCompareRow(const Step& step)
{
    rkCompareWindow* window = m_lab.frame->m_compareWindow;
    if (!window || !window->IsShown())
        return "(no compare window)";
    const std::vector<wxTreeListItem> rows = CompareRows(window->m_differences);
    if (rows.empty())
        return "(no rows)";
    const wxTreeListItem row = rows[step.pick % rows.size()];
    const bool tick = step.detail % 2 == 0;
    window->SetTicked(row, tick);
    return std::string(tick ? "ticked " : "unticked ") +
           Text(window->m_differences->GetItemText(window->m_differences->GetItemParent(row))) +
           " " + Text(window->m_differences->GetItemText(row));
}

// One entry of each list is selected by pick and by detail; the account says whether AssignChosen
// took the pair.
std::string RandomSession::AssignByHand(const Step& step)
{
    rkCompareWindow* window = m_lab.frame->m_compareWindow;
    if (!window || !window->IsShown() || window->m_notOnNetwork->IsEmpty() ||
        window->m_notInFile->IsEmpty())
        return "(nothing to assign)";
    window->m_notOnNetwork->SetSelection(step.pick % window->m_notOnNetwork->GetCount());
    window->m_notInFile->SetSelection(step.detail % window->m_notInFile->GetCount());
    const std::string pair = Text(window->m_notOnNetwork->GetStringSelection()) + " to " +
                             Text(window->m_notInFile->GetStringSelection());
    return (window->AssignChosen() ? "assigned " : "refused ") + pair;
}

// With nothing ticked, ApplyTicked is still called and nothing is checked. Otherwise, unless the
// message begins with "Nothing written", the rows written must be at least the ticked rows it does
// not name as left alone and at most all ticked rows: 3 ticked, 1 named gives 2 or 3.
std::string RandomSession::PressApply()
{
    rkCompareWindow* window = m_lab.frame->m_compareWindow;
    if (!window || !window->IsShown())
        return "(no compare window)";
    wxTreeListCtrl* list = window->m_differences;
    std::vector<std::string> ticked;
    for (const wxTreeListItem& row : CompareRows(list))
        if (list->GetCheckedState(row) == wxCHK_CHECKED)
            ticked.push_back(Text(list->GetItemText(row)));
    if (ticked.empty())
    {
        window->ApplyTicked();
        return "(nothing ticked)";
    }
    {
        ConfirmApply yes;
        window->ApplyTicked();
    }
    NoteAppliedChoices();
    m_lab.SendToDevices();
    wxString message = window->m_message->GetLabel();
    message.Replace("\n", " ");
    size_t written = 0;
    for (const auto& entry : window->FollowUp().Results())
        written += WrittenNow(entry.second);
    size_t unnamed = 0;
    for (const std::string& setting : ticked)
        unnamed += !message.Contains(wxString::FromUTF8(setting));
    m_applyProblem.clear();
    if (!message.StartsWith("Nothing written") && (written < unnamed || written > ticked.size()))
        m_applyProblem = "(f) " + std::to_string(ticked.size()) + " rows ticked, " +
                         std::to_string(written) + " written, " + std::to_string(unnamed) +
                         " not named as left alone: " + Text(message);
    return std::to_string(ticked.size()) + " ticked, " + std::to_string(written) + " written: " +
           Text(message);
}

// Each written item becomes the user's choice. A port or address written whole first drops earlier
// choices of the same item, while name, lock and display keep the others; a written switch port
// also adds a loop choice.
void RandomSession::NoteAppliedChoices()
{
    for (const auto& [key, result] : m_lab.frame->m_compareWindow->FollowUp().Results())
    {
        rkBaseNode* node = FindNode(m_lab.rack->Nodes(), key.first);
        const int device = m_lab.DeviceOf(node);
        if (!WrittenNow(result) || device < 0)
            continue;
        const SettingFields applied = AppliedFields(*node, key.second);
        SettingFields& choices = m_choices[device];
        // A port or an address written whole overrules what the user held for it; the
        // node's settings go together, so a held lock goes with an applied name.
        const int item = std::get<0>(key.second);
        const bool whole = item != SettingDifference::NAME && item != SettingDifference::LOCK &&
                           item != SettingDifference::DISPLAY;
        for (auto it = choices.begin(); whole && it != choices.end();)
            it = SameItem(it->first, applied) ? choices.erase(it) : std::next(it);
        for (const auto& [field, value] : applied)
            choices[field] = value;
        if (std::get<0>(key.second) == SettingDifference::SWITCH_PORT)
        {
            const rkSwitchPort& port = *node->m_switchPorts[std::get<2>(key.second) - 1];
            m_loopChoices[device].push_back(
                {port.m_portIndex + 1, port.m_settings.role,
                 port.m_settings.role == SwitchPortSettings::ROLE_LOOP ? port.m_settings.loopPartner
                                                                       : 0});
        }
    }
}

// Invariant (f) reports what the last PressApply with ticked rows found.
std::string RandomSession::CheckApplied(SessionOutcome& outcome)
{
    if (m_applyProblem.empty())
        return "";
    outcome.invariant = "f:";
    return m_applyProblem;
}
