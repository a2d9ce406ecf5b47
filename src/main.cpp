#include "app/PatchDeskApp.h"

#include <iostream>

wxIMPLEMENT_APP_NO_MAIN(PatchDeskApp);

// --help, --version and --report are answered before the toolkit starts: it would
// refuse to start without a display.
int main(int argc, char** argv)
{
    int exitCode = 0;
    if (AnswerCommandLine(argc, argv, std::cout, std::cerr, exitCode))
        return exitCode;
    return wxEntry(argc, argv);
}
