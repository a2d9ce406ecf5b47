/*
 * Starts OLA's daemon as a real Art-Net and E1.31 source inside a network namespace of its own,
 * runs OLA's command-line clients there, and streams levels into it. The constructor makes the
 * namespace and adds its multicast route, then Start writes the plugin settings into a fresh
 * folder under /tmp, forks the daemon as the user olad and polls ola_dev_info until both devices
 * are listed. Every failure is kept as text in m_problem. The destructor ends the process by its
 * pid and removes the folder. OlaStream writes one fixed line of levels into ola_streaming_client
 * on a 40 ms wxTimer, so it only sends while the event loop runs.
 */
#include "support/OlaDaemon.h"

#include "support/EventLoop.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace
{
// Every plugin of the packaged daemon but the two the lab uses: each would send on the
// link (ShowNet, ESP Net, Pathport, SandNet, KiNET) or look for hardware.
const char* const OTHER_PLUGINS[] = {"dummy",   "espnet",   "ftdidmx", "gpio",  "karate",
                                     "kinet",   "milinst",  "opendmx", "openpixelcontrol",
                                     "osc",     "pathport", "renard",  "sandnet", "shownet",
                                     "spi",     "stageprofi", "uartdmx", "usbdmx", "usbserial"};
// Files the daemon writes that belong to no plugin.
const char* const OWN_FILES[] = {"ola-server.conf", "ola-port.conf", "ola-universe.conf"};
// How long the destructor lets the daemon end after SIGTERM before it sends SIGKILL.
constexpr int STOP_WAIT_MS = 5000;

// Runs the command with its error output joined to its standard output and returns all it printed,
// or an empty text when popen fails. fgets reads in 512-byte pieces, and long lines are joined
// back unchanged.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r"))
    {
        char buffer[512];
        while (fgets(buffer, sizeof(buffer), pipe))
            text += buffer;
        pclose(pipe);
    }
    return text;
}

// Creates or truncates the file; true only when both the opening and the write left the stream
// good.
bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    return bool(file);
}

// A non-blocking wait: while the child runs waitpid gives 0, so this is true only on the call that
// collects the ended child.
bool Reaped(int pid)
{
    return waitpid(pid, nullptr, WNOHANG) == pid;
}
} // namespace

// Checks the four tools in order with the shell's command -v and reports the first one missing,
// then the account olad that Start switches to. Empty only when all of them are there.
std::string OlaDaemon::WhatIsMissing()
{
    for (const char* tool : {"olad", "ola_dev_info", "ola_patch", "ola_streaming_client"})
        if (std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) != 0)
            return std::string(tool) + " is not installed (Debian package ola, see scripts/setup)";
    if (!getpwnam("olad"))
        return "the user olad of the Debian package ola is missing";
    return std::string();
}

OlaDaemon::OlaDaemon(int net, const std::string& name, const std::string& cid)
    : m_namespace("10." + std::to_string(net) + ".0.1/24", "10." + std::to_string(net) + ".0.2/24"),
      m_address("10." + std::to_string(net) + ".0.2"), m_name(name), m_cid(cid)
{
    if (!m_namespace.ok())
        m_problem = "its namespace could not be made";
    else if (!RunCommand(m_namespace.Exec() + "ip route add 224.0.0.0/4 dev " + m_namespace.peerInterface()))
        m_problem = "its multicast route could not be added";
    else
        Start();
}

bool OlaDaemon::Start()
{
    // mkdtemp replaces the X's in place, so folder holds the real path afterwards.
    char folder[] = "/tmp/patchdesk-olad-XXXXXX";
    const passwd* user = getpwnam("olad");
    // Either failure leaves m_folder empty, so the destructor then removes nothing.
    if (!user || !mkdtemp(folder))
    {
        m_problem = "no user olad, or no folder for its settings";
        return false;
    }
    m_folder = folder;
    // The folder is handed to olad by uid and gid, and its files by chown -R, so the daemon
    // running as olad can read and rewrite them.
    if (!WriteConfig() || chown(folder, user->pw_uid, user->pw_gid) != 0 ||
        !RunCommand("chown -R olad " + m_folder))
    {
        m_problem = "its settings could not be written";
        return false;
    }
    // Both descriptors are opened before fork so the child inherits them; the parent closes its
    // copies right after forking.
    const int log = open((m_folder + "/olad.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The namespace is entered through its file under /run/netns, named after the PeerNamespace.
    const int peer = open(("/run/netns/" + m_namespace.name()).c_str(), O_RDONLY);
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    m_pid = fork();
    // The order matters: setns needs root, so it comes before giving it up, and setgroups and
    // setgid must come before setuid, after which the process can no longer change its groups.
    // _exit 126 marks a failed switch, 127 a failed exec.
    if (m_pid == 0)
    {
        // Into the daemon's namespace, then down to its own user: it refuses root.
        if (setns(peer, CLONE_NEWNET) != 0 || setgroups(0, nullptr) != 0 || setgid(gid) != 0 ||
            setuid(uid) != 0)
            _exit(126);
        // The daemon's output goes to olad.log, which LogTail reads when it does not come up.
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        // -c points olad at m_folder for its settings; no HTTP server and no DNS-SD registration;
        // -l 3 sets its log level.
        execlp("olad", "olad", "-c", m_folder.c_str(), "--no-http", "--no-register-with-dns-sd",
               "-l", "3", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(log);
    close(peer);
    // Up when its two devices answer a client.
    const bool up = RunLoopUntil([&] { return DeviceNumber("E1.31") > 0 && DeviceNumber("ArtNet") > 0; },
                                 15000);
    // The wait polls ola_dev_info with the event loop running for up to 15000 ms. A daemon that
    // did come up still counts as failed when a plugin outside the known list wrote a settings
    // file.
    if (!up)
        m_problem = "it did not come up with its Art-Net and E1.31 devices:\n" + LogTail();
    else if (const std::string unknown = UnknownPlugins(); !unknown.empty())
        m_problem = "plugins the lab did not turn off wrote settings: " + unknown;
    return m_problem.empty();
}

// Every other plugin gets enabled = false; && stops at the first failed write and returns false.
bool OlaDaemon::WriteConfig() const
{
    // Art-Net and E1.31 bind to the daemon's address on the link; E1.31 takes m_cid as its
    // component identifier, has five output ports and no input port, and drops preview data;
    // ola-server.conf sets the instance name.
    bool ok = true;
    for (const char* plugin : OTHER_PLUGINS)
        ok = ok && WriteFile(m_folder + "/ola-" + plugin + ".conf", "enabled = false\n");
    // Art-Net broadcast on the link, as a console with no node answering for the universe.
    return ok &&
           WriteFile(m_folder + "/ola-artnet.conf",
                     "enabled = true\nip = " + m_address + "\nalways_broadcast = true\n" +
                         "use_limited_broadcast = false\nshort_name = " + m_name +
                         "\nlong_name = " + m_name + " (lab)\nnet = 0\nsubnet = 0\noutput_ports = 4\n") &&
           WriteFile(m_folder + "/ola-e131.conf",
                     "enabled = true\nip = " + m_address + "\ncid = " + m_cid +
                         "\nprepend_hostname = false\nignore_preview = true\n"
                         "input_ports = 0\noutput_ports = 5\n") &&
           WriteFile(m_folder + "/ola-server.conf", "instance-name = " + m_name + "\n");
}

// The known names are the daemon's own files, the file of each disabled plugin and those of the
// two enabled ones. Each other file starting with "ola-" is listed, followed by a space, so the
// result is empty when nothing unexpected was written; a folder that cannot be opened also gives
// empty.
std::string OlaDaemon::UnknownPlugins() const
{
    std::set<std::string> known(std::begin(OWN_FILES), std::end(OWN_FILES));
    for (const char* plugin : OTHER_PLUGINS)
        known.insert("ola-" + std::string(plugin) + ".conf");
    known.insert({"ola-artnet.conf", "ola-e131.conf"});
    std::string unknown;
    if (DIR* folder = opendir(m_folder.c_str()))
    {
        while (const dirent* entry = readdir(folder))
        {
            const std::string file = entry->d_name;
            if (file.rfind("ola-", 0) == 0 && !known.count(file))
                unknown += file + " ";
        }
        closedir(folder);
    }
    return unknown;
}

// Reads the whole log and keeps its last 2000 characters: a log of 2500 characters gives
// characters 500 onwards.
std::string OlaDaemon::LogTail() const
{
    std::ifstream log(m_folder + "/olad.log");
    std::stringstream text;
    text << log.rdbuf();
    const std::string all = text.str();
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

// SIGTERM first, then up to STOP_WAIT_MS of the event loop for the daemon to end; only then
// SIGKILL and a blocking waitpid, so the child is collected either way. m_pid stays -1 when no
// fork ran, and both are skipped.
OlaDaemon::~OlaDaemon()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGTERM);
        if (!RunLoopUntil([&] { return Reaped(m_pid); }, STOP_WAIT_MS))
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // The settings folder, with the log in it, goes with the daemon.
    if (!m_folder.empty())
        RunCommand("rm -rf " + m_folder);
}

std::string OlaDaemon::Client(const std::string& arguments) const
{
    return Output(Exec() + arguments);
}

// Dots in the device name are escaped so "E1.31" matches literally, and the name must be followed
// by a space or '[', so "ArtNet" does not match a longer name. With the line shown it returns 2; 0
// when no line matches, which callers take as absent.
int OlaDaemon::DeviceNumber(const std::string& device) const
{
    // "Device 2: E1.31 (DMX over ACN) [10.78.0.2]"
    const std::string listing = Client("ola_dev_info");
    const std::regex line("Device ([0-9]+): " + std::regex_replace(device, std::regex("\\."), "\\.") + "[ \\[]");
    std::smatch match;
    return std::regex_search(listing, match, line) ? std::stoi(match[1]) : 0;
}

// False without running ola_patch when the device is not listed. Device 2, port 0, universe 5 runs
// ola_patch -d 2 -p 0 -u 5.
bool OlaDaemon::PatchOutput(const std::string& device, int port, int olaUniverse)
{
    const int number = DeviceNumber(device);
    return number > 0 && RunCommand(Exec() + "ola_patch -d " + std::to_string(number) + " -p " +
                                    std::to_string(port) + " -u " + std::to_string(olaUniverse));
}

// Levels {0, 255, 128} become the line "0,255,128\n", which the streaming client reads as one
// frame each time it is written.
OlaStream::OlaStream(const OlaDaemon& daemon, int olaUniverse, int priority, std::vector<int> levels)
    : m_timer(this)
{
    for (size_t i = 0; i < levels.size(); ++i)
        m_line += (i ? "," : "") + std::to_string(levels[i]);
    m_line += "\n";
    // A client that died must not end the test run with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    // The client reads our writes as its standard input; priority 0 leaves --priority out, and its
    // output is thrown away. SIGPIPE is ignored for the whole process before this, so a write to a
    // client that died fails instead of ending the run.
    m_pipe = popen((daemon.Exec() + "ola_streaming_client -u " + std::to_string(olaUniverse) +
                    (priority ? " --priority " + std::to_string(priority) : std::string()) + " >/dev/null 2>&1")
                       .c_str(),
                   "w");
    Bind(wxEVT_TIMER, &OlaStream::OnTimer, this);
    // The timer only starts when popen worked; 40 ms gives the 25 lines a second.
    if (m_pipe)
        m_timer.Start(40);
}

OlaStream::~OlaStream()
{
    Stop();
}

// The timer is stopped first so OnTimer cannot write into a closed pipe; pclose waits for the
// client to end. A null m_pipe makes a second Stop, or the destructor after Stop, do nothing more.
void OlaStream::Stop()
{
    m_timer.Stop();
    if (m_pipe)
        pclose(m_pipe);
    m_pipe = nullptr;
}

// fflush pushes each line out at once, so the client gets a frame every tick instead of when the
// buffer fills.
void OlaStream::OnTimer(wxTimerEvent&)
{
    if (m_pipe)
    {
        fputs(m_line.c_str(), m_pipe);
        fflush(m_pipe);
    }
}
