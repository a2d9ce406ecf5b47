#pragma once
// The built program run as a user runs it from a shell, with no display: DISPLAY and
// WAYLAND_DISPLAY unset, standard input from a file (/dev/null unless named), its own
// configuration folder. What it printed and its exit status come back.

#include "support/ScratchFolder.h"

#include <string>
#include <vector>

struct ProgramRun
{
    int status = -1;
    std::string out, err;
};

ProgramRun RunPatchDesk(const ScratchFolder& folder, const std::vector<std::string>& arguments,
                        const std::string& input = "/dev/null");
