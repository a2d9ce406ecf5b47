// Entry of the GUI suite: a real wxApp under Xvfb, inside a private network namespace.

#include "support/NetworkNamespace.h"
#include "support/ScratchConfig.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// The default handler opens a modal dialog and hangs a headless run.
void FailOnAssert(const wxString& file, int line, const wxString&, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << cond.utf8_str() << " " << msg.utf8_str();
}
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();  // discovery needs neither X nor a namespace
    if (!InPrivateNetworkNamespace())
    {
        std::fprintf(stderr, "refusing to run: these tests open sockets and must run in a "
                             "private network namespace holding only loopback "
                             "(use scripts/test)\n");
        return 3;
    }
    wxApp::SetInstance(new wxApp);
    int one = 1;  // wx must not see gtest's arguments
    if (!wxEntryStart(one, argv))
    {
        // wx keeps its own reason in a log nobody shows yet.
        std::fprintf(stderr, "cannot start the toolkit on display %s\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(none)");
        return 2;
    }
    wxSetAssertHandler(FailOnAssert);
    // Log messages go to stderr: a log dialog would wait for a click that never comes.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxImage::AddHandler(new wxPNGHandler);
    // No test reads or writes the settings of the user who runs the suite.
    const ScratchConfig config;
    const int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
