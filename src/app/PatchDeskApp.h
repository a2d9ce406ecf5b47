#pragma once

#include <wx/app.h>

#include <iosfwd>

class PatchDeskApp : public wxApp
{
public:
    bool OnInit() override;
};

// "Brio-NET PatchDesk 1.16"
wxString MainWindowTitle();

// The program's only options, answered before the toolkit starts so that they need
// no display. Returns false when there is nothing to answer (no arguments): the
// program then opens its window. Otherwise it has written to out or err, and the
// program ends with exitCode: 0 for --help, -h, --version and a report written, 1 for
// a report of a rack file that was refused or could not be written, 2 for anything
// else, which gets the help text on err. --compare and --apply end as RunRackCommand
// says (CompareCommand.h).
bool AnswerCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                       int& exitCode);
