/*
 * Answers the command line or opens the main window. AnswerCommandLine tries the rack commands
 * first, when any argument is one, then the report options when the first argument is one, then a
 * lone --version or --help. Any other argument is refused, with the help text on the error stream
 * and status 2, so that it never falls through to the window. Only a run with no argument returns
 * false. The build must define PATCHDESK_VERSION, which is used in the window title and in
 * --version.
 */
#include "app/PatchDeskApp.h"

#include "app/CompareCommand.h"
#include "app/MainFrame.h"
#include "universes/SavedRackReport.h"

#include <wx/image.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <unistd.h>

#ifndef PATCHDESK_VERSION
#error "PATCHDESK_VERSION is set by the build from the project version"
#endif

namespace {

// The full help, printed by --help and after every refusal.
const char kHelp[] =
    "Usage: patchdesk [--help | --version]\n"
    "       patchdesk --report RACK --format csv|html [--output FILE]\n"
    "       patchdesk --compare RACK [--wait SECONDS]\n"
    "       patchdesk --apply RACK [--wait SECONDS] [--yes | --dry-run]\n"
    "\n"
    "Finds the LinkRay DMX-over-Ethernet nodes and Brio-NET switches on every IPv4\n"
    "subnet of this computer, draws them in one window and changes their settings\n"
    "when you click on them. Without an option it opens that window. The only file it\n"
    "keeps is the list of addresses added for devices behind a router, in\n"
    "$XDG_CONFIG_HOME/patchdesk/patchdesk.conf (~/.config/... by default).\n"
    "\n"
    "  -h, --help   show this text and exit\n"
    "  --version    show the version and exit\n"
    "  --report RACK --format csv|html [--output FILE]\n"
    "               write the report of the saved rack RACK (one row per port as\n"
    "               CSV, or an HTML page) to standard output or to FILE, and exit;\n"
    "               it needs no display and sends nothing. A rack file it cannot\n"
    "               read ends it with status 1 and the reason on standard error.\n"
    "  --compare RACK [--wait SECONDS]\n"
    "               find the devices as the window does, read them, and print how\n"
    "               they differ from the saved rack RACK, one line per setting under\n"
    "               its device, then the saved devices not found and the devices not\n"
    "               in the file. Discovery ends three seconds after the last new\n"
    "               device once every device is read back, or after SECONDS at most\n"
    "               (60 without --wait). No display is needed.\n"
    "  --apply RACK [--wait SECONDS] [--yes | --dry-run]\n"
    "               the same, then write every difference into the devices as the\n"
    "               compare window's Apply does (address moves included), read them\n"
    "               again and print what each device holds of every setting written.\n"
    "               It asks first at a terminal; elsewhere it needs --yes. --dry-run\n"
    "               prints what it would write and sends no setting.\n"
    "               Exit status of both: 0 no difference (left), 1 differences, or a\n"
    "               setting a device did not take, 2 usage, a rack file it cannot\n"
    "               read, no confirmation, or the ports held by another program.\n"
    "\n"
    "Network: it needs no root. It listens on UDP ports 6517 (Tarnet), 6454 (Art-Net)\n"
    "and 6464 (update protocol, discovery) on every local address, sends to the same\n"
    "ports, and broadcasts a discovery poll once a second on every subnet. A firewall\n"
    "must let UDP to and from these three ports through to the devices' subnets.\n"
    "If another program holds one of them, PatchDesk shows \"Oops!\" and ends.\n"
    "It also listens for DMX, sending none: ArtDmx on 6454, and sACN (E1.31) on UDP\n"
    "5568, joining the multicast group of every sACN universe of the rack, of those\n"
    "added by \"Watch sACN universes\", of those a source announces and of universe\n"
    "discovery (64214) on every interface; ArtPollReply names Art-Net sources.\n"
    "\"Listen for DMX\" in the Rack menu turns that off; the choice and the added\n"
    "universes are kept in the same file.\n"
    "\n"
    "See patchdesk(1); patchdesk-devsim(1) simulates devices for practice.\n";

// format stays empty until a --format value is recognised; output stays empty when no --output is
// given.
struct ReportRequest
{
    std::string rack;
    std::optional<ReportFormat> format;
    std::string output;
};

bool IsReportOption(const std::string& argument)
{
    return argument == "--report" || argument == "--format" || argument == "--output";
}

std::optional<ReportFormat> FormatNamed(const std::string& name)
{
    if (name == "csv")
        return ReportFormat::Csv;
    if (name == "html")
        return ReportFormat::Html;
    return std::nullopt;
}

// Each option once, each with its value; why not otherwise.
std::string ParseReportRequest(int argc, const char* const* argv, ReportRequest& request)
{
    // One flag each for --report, --format and --output, in that order.
    bool seen[3] = {};
    // Options come in pairs with their values: for --report r --format csv, argc is 5, so i takes
    // 1 and then 3, and stops at 5.
    for (int i = 1; i < argc; i += 2)
    {
        const std::string option = argv[i];
        // An unknown option also maps to 2, but the test below rejects it before that flag is
        // read.
        const int which = option == "--report" ? 0 : option == "--format" ? 1 : 2;
        if (!IsReportOption(option) || seen[which])
            return "unexpected argument '" + option + "'";
        // An option given last, with nothing after it, has no value.
        if (i + 1 >= argc)
            return option + " needs a value";
        seen[which] = true;
        const std::string value = argv[i + 1];
        if (which == 0)
            request.rack = value;
        else if (which == 2)
            request.output = value;
        else if (!(request.format = FormatNamed(value)))
            return "unknown report format '" + value + "' (csv or html)";
    }
    // --report is needed first: a line with only --format csv is told what it lacks.
    if (!seen[0])
        return "--format and --output go with --report RACK";
    if (!seen[1])
        return "--report needs --format csv or --format html";
    return "";
}

// Why the arguments make no request, then the help text; the exit status for it.
int Refuse(const std::string& wrong, std::ostream& err)
{
    err << "patchdesk: " << wrong << "\n\n" << kHelp;
    return 2;
}

}  // namespace

wxString MainWindowTitle()
{
    return wxString("Brio-NET PatchDesk ") + PATCHDESK_VERSION;
}

bool AnswerCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                       int& exitCode)
{
    if (argc <= 1)
        return false;
    // A rack command anywhere wins: --wait 5 --compare r goes to the rack command even though its
    // first argument is not a command.
    if (std::any_of(argv + 1, argv + argc, [](const char* a) { return IsRackCommand(a); }))
    {
        RackCommand command;
        const std::string wrong = ParseRackCommand(argc, argv, command);
        exitCode = wrong.empty()
                       ? RunRackCommand(command, out, err, std::cin, isatty(STDIN_FILENO) == 1)
                       : Refuse(wrong, err);
        return true;
    }
    // Only the first argument is tested here, but its pair may come in any order: --format csv
    // --report r is also a report.
    if (IsReportOption(argv[1]))
    {
        ReportRequest request;
        const std::string wrong = ParseReportRequest(argc, argv, request);
        exitCode = wrong.empty()
                       ? ReportSavedRack(request.rack, *request.format, request.output, out, err)
                       : Refuse(wrong, err);
        return true;
    }
    const bool version = std::strcmp(argv[1], "--version") == 0;
    const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    exitCode = 0;
    if (argc == 2 && version) {
        out << MainWindowTitle().utf8_string() << '\n';
    } else if (argc == 2 && help) {
        out << kHelp;
    } else {
        // The program takes nothing else; a mistyped option must not open the window.
        const char* unexpected = version || help ? argv[2] : argv[1];
        exitCode = Refuse("unexpected argument '" + std::string(unexpected) + "'", err);
    }
    return true;
}

bool PatchDeskApp::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    // The PNG handler is registered before the frame that loads the icon is made.
    wxImage::AddHandler(new wxPNGHandler);
    auto* frame = new rkMainFrame(MainWindowTitle());
    frame->Show(true);
    // True even when the frame closed itself in its constructor; closing it ends the program.
    return true;
}
