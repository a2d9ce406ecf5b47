#pragma once
// `patchdesk --compare RACK` and `patchdesk --apply RACK`, without a window: the devices
// are found and read back as the window finds them, compared with the saved rack and the
// differences printed in the compare window's words, one per line under their device.
// --apply then writes every difference as the window's Apply writes it (each message
// built over a fresh read of the device), follows each device until it told what it kept,
// and prints what each holds afterwards.

#include <iosfwd>
#include <optional>
#include <string>

struct RackCommand
{
    enum Action
    {
        COMPARE,
        APPLY,
    };
    Action action = COMPARE;
    std::string rack;
    // Discovery ends this long after its start at the latest.
    std::optional<int> waitSeconds;
    bool yes = false;
    bool dryRun = false;
};

// --compare or --apply.
bool IsRackCommand(const std::string& argument);
// The command of the arguments after the program's name; why not, when they make none.
std::string ParseRackCommand(int argc, const char* const* argv, RackCommand& command);

// 0: no difference (for --apply: none left); 1: some, or a setting a device did not take;
// 2: the rack file was refused, --apply was neither confirmed nor given --yes, or the
// program's ports could not be had. The reason for 2 goes to err.
int RunRackCommand(const RackCommand& command, std::ostream& out, std::ostream& err,
                   std::istream& in, bool inIsTerminal);
