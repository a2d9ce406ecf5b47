/*
 * Checks the network before touching the toolkit, then runs work in a started wx app and tears the
 * app down whatever work returns.
 */
#include "support/LabProgram.h"

#include "support/NetworkNamespace.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

int RunInOwnLab(char** argv, const std::function<bool(const std::string&)>& isOwnLink,
                const std::function<int()>& work)
{
    if (!HoldsOnlyLoopbackAnd(isOwnLink))
    {
        std::fprintf(stderr, "refusing to run outside the lab's private network namespace\n");
        return 3;
    }
    wxApp::SetInstance(new wxApp);
    // Only the program name is passed, so wx parses none of the caller's arguments.
    int one = 1;
    if (!wxEntryStart(one, argv))
        return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const int rc = work();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
