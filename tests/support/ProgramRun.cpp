/*
 * Builds one shell command that runs the program with DISPLAY and WAYLAND_DISPLAY unset,
 * XDG_CONFIG_HOME inside the scratch folder and each argument in single quotes, its input, output
 * and errors redirected to files; the two output files are read back and removed.
 */
#include "support/ProgramRun.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

ProgramRun RunPatchDesk(const ScratchFolder& folder, const std::vector<std::string>& arguments,
                        const std::string& input)
{
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" + folder.path +
                          "/config' '" PATCHDESK_PROGRAM "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    const std::string out = folder.path + "/stdout", err = folder.path + "/stderr";
    command += " <'" + input + "' >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    ProgramRun run;
    // -1 when the program did not exit by itself, as when a signal ended it.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}
