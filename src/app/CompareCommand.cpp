/*
 * Runs --compare and --apply from the command line with no display. RunRackCommand reads the rack
 * file, refuses an unconfirmed apply when no terminal is attached and starts a console
 * application. Run then opens a headless rack, waits for discovery, compares and prints the
 * differences. A compare stops there, while an apply goes on to ApplyFound: a dry run, a
 * confirmation, writing and following through ApplyFollowUp on the rack's heartbeat, a fresh
 * compare, then the outcomes and whatever is still different. The exit code is 0 when nothing
 * differs or everything was kept, 1 when differences remain or nothing was written, and 2 when the
 * command could not read its file or start.
 */
#include "app/CompareCommand.h"

#include "app/ApplyFollowUp.h"
#include "app/CompareTexts.h"
#include "app/HeadlessRack.h"
#include "app/LiveRack.h"
#include "devices/BaseNode.h"
#include "settings/RackFile.h"

#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>

namespace
{
// Discovery ends this long after the last new device, once every device is read back.
constexpr int QUIET_MS = 3000;
// Without --wait: a device whose read-back never ends holds the command no longer.
constexpr int LONGEST_WAIT_S = 60;
// Each device is followed through its move, its sends and its read-back.
constexpr int LONGEST_APPLY_MS = 3 * ApplyFollowUp::ANSWER_MS + 5000;

// Covers every refusal except an open dialog.
const char NOT_WRITTEN[] = "not written: lost, out of reach, still being read or not there";
const char WAITS[] = "not written: a dialog is open on it";

// UTF-8 bytes for the standard streams.
std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

// The rack as found, compared with the saved one, with what the window shows of each device.
struct FoundRack
{
    SavedRack live;
    std::vector<DeviceIdentity> ids;
    std::vector<wxString> models;
    std::vector<wxString> states;
    std::vector<bool> lost;
    RackComparison comparison;
};

FoundRack Compare(rkDeviceRack& rack, const SavedRack& saved)
{
    FoundRack found;
    found.live = LiveRack(rack.Nodes());
    // models, states and lost are filled only for nodes without m_host, in node order. They are
    // indexed with the same index as live.devices, the one held in DeviceComparison::live.
    for (const rkBaseNode* node : rack.Nodes())
        if (!node->m_host)
        {
            found.models.push_back(node->m_productName);
            found.states.push_back(LinkStateText(*node));
            found.lost.push_back(node->m_linkState == LINK_LOST);
        }
    for (const SavedDevice& device : found.live.devices)
        found.ids.push_back(IdentityOf(device));
    // In the comparison, live or saved is negative when that side has no device.
    found.comparison = CompareRacks(found.live, saved);
    return found;
}

std::string DescribeLive(const FoundRack& found, int live)
{
    return Utf8(DescribeDevice(found.models[live], found.live.devices[live], found.states[live]));
}

bool Matched(const FoundRack& found, const DeviceComparison& device)
{
    // A lost device is not matched, so it is never written; it is listed as missing instead.
    return device.live >= 0 && device.saved >= 0 && !found.lost[device.live];
}

// The differences by device, then the devices either side lacks; how many lines that made.
size_t PrintDifferences(const FoundRack& found, const SavedRack& saved, std::ostream& out)
{
    size_t count = 0;
    std::vector<std::string> missing;
    std::vector<std::string> extra;
    for (const DeviceComparison& device : found.comparison.devices)
    {
        // A saved device whose match is lost is listed with its device's state; one that was never
        // found gets no state.
        if (device.live < 0 || (device.saved >= 0 && found.lost[device.live]))
            missing.push_back(Utf8(DescribeSavedDevice(saved.devices[device.saved], found.live,
                                                       found.models)) +
                              (device.live < 0 ? "" : ", its device " +
                                                          Utf8(found.states[device.live])));
        else if (device.saved < 0)
            extra.push_back(DescribeLive(found, device.live));
        // A device's differences are printed only when both sides exist.
        if (device.live < 0 || device.saved < 0 || device.differences.empty())
            continue;
        out << DescribeLive(found, device.live) << '\n';
        for (const SettingDifference& difference : device.differences)
            out << "  " << difference.setting << ": " << difference.onDevice << " on the device, "
                << difference.inFile << " in the file\n";
        // The count covers difference lines as well as missing and extra lines: two differences
        // plus one extra device give 3. Zero means nothing was printed.
        count += device.differences.size();
    }
    const std::pair<const char*, std::vector<std::string>*> unmatched[] = {
        {"Saved devices not on the network or lost", &missing},
        {"Devices not in the file", &extra}};
    for (const auto& [heading, lines] : unmatched)
    {
        if (lines->empty())
            continue;
        out << heading << '\n';
        for (const std::string& line : *lines)
            out << "  " << line << '\n';
        count += lines->size();
    }
    return count;
}

// Quiet for a while after the last new device, every device read back; at most bound.
void FindDevices(rkHeadlessRack& rack, int boundMs, std::ostream& err)
{
    using Clock = std::chrono::steady_clock;
    size_t seen = 0;
    Clock::time_point lastNew = Clock::now();
    // Runs after each beat and restarts the quiet clock whenever the device count changes, whether
    // it goes up or down.
    rack.m_afterBeat = [&] {
        if (rack.DeviceCount() != seen)
        {
            seen = rack.DeviceCount();
            lastNew = Clock::now();
        }
    };
    // Lists the non-host nodes that are not lost and are still being read.
    const auto reading = [&rack] {
        std::vector<std::string> names;
        for (const rkBaseNode* node : rack.Nodes())
            if (!node->m_host && node->m_linkState != LINK_LOST && StillBeingRead(*node))
                names.push_back(Utf8(node->NoticeName()));
        return names;
    };
    // Quiet means QUIET_MS since the last change and nothing left being read. Devices appearing at
    // 0.5 s and 1.2 s, both read by 2 s, end the wait near 4.2 s, unless boundMs ends it sooner.
    const auto quiet = [&] {
        return Clock::now() - lastNew >= std::chrono::milliseconds(QUIET_MS) && reading().empty();
    };
    rack.RunUntil(quiet, boundMs);
    // The hook captures this function's locals, so it is cleared before they go out of scope.
    rack.m_afterBeat = nullptr;
    // Devices still being read are only reported; the command goes on with what it found.
    for (const std::string& name : reading())
        err << "patchdesk: still being read when the wait ran out: " << name << '\n';
}

bool Confirmed(const wxString& summary, std::ostream& err, std::istream& in)
{
    err << Utf8(summary) << ".\nWrite them into the devices? [y/N] " << std::flush;
    std::string answer;
    std::getline(in, answer);
    // Only "y", "Y" or "yes" agree; anything else, an empty line or the end of input refuses.
    return answer == "y" || answer == "Y" || answer == "yes";
}

wxString Summary(const FoundRack& found, const SavedRack& saved)
{
    size_t changes = 0, devices = 0, moves = 0;
    for (const DeviceComparison& device : found.comparison.devices)
        if (Matched(found, device) && !device.differences.empty())
        {
            ++devices;
            changes += device.differences.size();
            // moves counts the matched devices whose address changes.
            moves += MovesAddress(found.live.devices[device.live], saved.devices[device.saved]);
        }
    return ChangesSummary(changes, devices, moves);
}

// What the device holds of the item now, and how it came to.
std::string Outcome(const SavedDevice& now, const SavedDevice& saved,
                    const SettingDifference& item, const std::string& result)
{
    // Starts from the file's value, since an item that no longer differs is held as in the file.
    std::string value = item.inFile;
    for (const SettingDifference& left : DeviceDifferences(now, saved))
        if (KeyOf(left) == KeyOf(item))
            value = left.onDevice;
    return "  " + item.setting + ": " + value + " (" + result + ")";
}

// Writes every difference of the matched devices and follows them to their end: the
// result of each item, by device and item.
std::map<RowKey, std::string> WriteAndFollow(rkHeadlessRack& rack, const FoundRack& found,
                                             const SavedRack& saved)
{
    ApplyFollowUp followUp;
    // Refusals are gathered here, since the follow-up records texts only for what it follows.
    std::map<RowKey, std::string> refused;
    for (const DeviceComparison& device : found.comparison.devices)
    {
        if (!Matched(found, device) || device.differences.empty())
            continue;
        const DeviceIdentity& identity = found.ids[device.live];
        const std::vector<ItemApply> outcomes =
            followUp.Apply(FindNode(rack.Nodes(), identity), identity,
                           saved.devices[device.saved], device.differences);
        for (size_t i = 0; i < outcomes.size(); ++i)
            if (outcomes[i] != ItemApply::WRITTEN)
                refused[{identity, KeyOf(device.differences[i])}] =
                    outcomes[i] == ItemApply::WAITS_FOR_DIALOG ? WAITS : NOT_WRITTEN;
    }
    // Each beat is fed to the follow-up as HEARTBEAT_MS elapsed, not as measured time.
    // LONGEST_APPLY_MS (35000) ends the loop even when a device stays HELD.
    rack.m_afterBeat = [&] { followUp.Tick(rack.Nodes(), rkDeviceRack::HEARTBEAT_MS); };
    rack.RunUntil([&] { return !followUp.Following(); }, LONGEST_APPLY_MS);
    rack.m_afterBeat = nullptr;
    std::map<RowKey, std::string> results = followUp.Results();
    // insert keeps a key that is already present, so a follow-up result wins over a refusal for
    // the same row.
    results.insert(refused.begin(), refused.end());
    return results;
}

// Each device written, as it is now, with every item written as it holds it and its
// result; false when one was not acknowledged.
bool PrintOutcomes(const FoundRack& found, const FoundRack& after, const SavedRack& saved,
                   const std::map<RowKey, std::string>& results, std::ostream& out)
{
    bool allKept = true;
    for (const DeviceComparison& device : found.comparison.devices)
    {
        if (!Matched(found, device) || device.differences.empty())
            continue;
        const DeviceIdentity& identity = found.ids[device.live];
        // The device is found again by identity in the fresh compare; if it is gone, it is
        // described with its old values.
        const auto now = std::find(after.ids.begin(), after.ids.end(), identity);
        const bool gone = now == after.ids.end();
        const int index = int(now - after.ids.begin());
        out << (gone ? DescribeLive(found, device.live) + " (gone)" : DescribeLive(after, index))
            << '\n';
        const SavedDevice& held =
            gone ? found.live.devices[device.live] : after.live.devices[index];
        for (const SettingDifference& item : device.differences)
        {
            const auto result = results.find({identity, KeyOf(item)});
            const std::string text = result == results.end() ? "timed out" : result->second;
            // Any text other than "acknowledged" counts as not kept, including the waiting texts
            // left when the bound ran out.
            allKept = allKept && text == "acknowledged";
            out << Outcome(held, saved.devices[device.saved], item, text) << '\n';
        }
    }
    return allKept;
}

int ApplyFound(rkHeadlessRack& rack, const RackCommand& command, const FoundRack& found,
               const SavedRack& saved, std::ostream& out, std::ostream& err, std::istream& in)
{
    const wxString summary = Summary(found, saved);
    if (command.dryRun)
    {
        out << "Would write " << Utf8(summary) << "; nothing was sent.\n";
        // A dry run exits with 1, because the differences remain.
        return 1;
    }
    if (!command.yes && !Confirmed(summary, err, in))
    {
        err << "patchdesk: nothing written\n";
        return 1;
    }
    out << "Applied " << Utf8(summary) << ":\n";
    const std::map<RowKey, std::string> results = WriteAndFollow(rack, found, saved);
    // Compared afresh, so "Still different" shows what remains after writing.
    const FoundRack after = Compare(rack, saved);
    const bool allKept = PrintOutcomes(found, after, saved, results, out);
    std::ostringstream left;
    const size_t differences = PrintDifferences(after, saved, left);
    if (differences > 0)
        out << "Still different:\n" << left.str();
    // Exits with 0 only when every item was acknowledged and no difference is left.
    return allKept && differences == 0 ? 0 : 1;
}

int Run(const RackCommand& command, const SavedRack& saved, std::ostream& out,
        std::ostream& err, std::istream& in)
{
    rkHeadlessRack rack;
    const std::string failure = rack.Open();
    if (!failure.empty())
    {
        err << "patchdesk: " << failure << '\n';
        return 2;
    }
    // Without --wait, discovery is bounded at LONGEST_WAIT_S.
    FindDevices(rack, 1000 * command.waitSeconds.value_or(LONGEST_WAIT_S), err);
    const FoundRack found = Compare(rack, saved);
    const size_t differences = PrintDifferences(found, saved, out);
    if (differences == 0)
    {
        out << "No differences.\n";
        return 0;
    }
    if (command.action == RackCommand::COMPARE)
        return 1;
    return ApplyFound(rack, command, found, saved, out, err, in);
}

bool ParseSeconds(const std::string& text, int& seconds)
{
    // At most five digits keep stoi in range; the largest, 99999, times 1000 is 99999000, which
    // still fits an int. Signs, spaces and 0 are refused.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    seconds = std::stoi(text);
    return seconds > 0;
}
} // namespace

bool IsRackCommand(const std::string& argument)
{
    return argument == "--compare" || argument == "--apply";
}

std::string ParseRackCommand(int argc, const char* const* argv, RackCommand& command)
{
    bool seenRack = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        const bool takesValue = IsRackCommand(option) || option == "--wait";
        // --compare, --apply and --wait take the next argument as their value, even one that
        // starts with "--".
        if (takesValue && i + 1 >= argc)
            return option + " needs a value";
        // Each option is taken once; a repeat falls through to "unexpected argument", and so does
        // a second --compare or --apply.
        if (IsRackCommand(option) && !seenRack)
        {
            seenRack = true;
            command.action = option == "--apply" ? RackCommand::APPLY : RackCommand::COMPARE;
            command.rack = argv[++i];
        }
        else if (option == "--wait" && !command.waitSeconds)
        {
            int seconds = 0;
            if (!ParseSeconds(argv[++i], seconds))
                return "--wait needs a whole number of seconds, from 1";
            command.waitSeconds = seconds;
        }
        else if ((option == "--yes" && !command.yes) || (option == "--dry-run" && !command.dryRun))
            (option == "--yes" ? command.yes : command.dryRun) = true;
        else
            return "unexpected argument '" + option + "'";
    }
    // --yes and --dry-run are accepted only with --apply.
    if (command.action == RackCommand::COMPARE && (command.yes || command.dryRun))
        return "--yes and --dry-run go with --apply";
    return "";
}

int RunRackCommand(const RackCommand& command, std::ostream& out, std::ostream& err,
                   std::istream& in, bool inIsTerminal)
{
    RackFileResult read = ReadRackFile(command.rack);
    if (!read.rack)
    {
        err << "patchdesk: " << read.error << '\n';
        return 2;
    }
    // Writing without --yes needs an answer typed at a terminal; a dry run writes nothing, so it
    // needs none.
    if (command.action == RackCommand::APPLY && !command.yes && !command.dryRun && !inIsTerminal)
    {
        err << "patchdesk: --apply writes into the devices: give --yes, or run it at a "
               "terminal to confirm\n";
        return 2;
    }
    // The base library's event loop, timers and sockets: no toolkit, so no display.
    wxApp::SetInstance(new wxAppConsole);
    wxInitializer initializer;
    // A failed start exits with 2, like the other start failures.
    if (!initializer.IsOk())
    {
        err << "patchdesk: could not start\n";
        return 2;
    }
    return Run(command, *read.rack, out, err, in);
}
