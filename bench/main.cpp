// Entry of the benchmarks: a real wxApp under Xvfb, inside a private network namespace
// (the main window opens its sockets), like the GUI tests.

#include "BenchLab.h"

#include "support/NetworkNamespace.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!InPrivateNetworkNamespace())
    {
        std::fprintf(stderr, "refusing to run: the benchmarks open sockets and must run in a "
                             "private network namespace holding only loopback\n");
        return 3;
    }
    wxApp::SetInstance(new wxApp);
    int one = 1;  // wx must not see the benchmark's arguments
    if (!wxEntryStart(one, argv))
        return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DropSharedLabs();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
