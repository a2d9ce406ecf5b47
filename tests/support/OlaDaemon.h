#pragma once
// OLA's daemon (Debian package ola) as a real Art-Net and sACN source in the lab: each
// runs in a peer namespace of its own on its own link, with only its Art-Net and E1.31
// plugins, as the unprivileged user olad (it refuses root). The fixture starts it, and
// ends it by its pid.

#include "support/NetworkNamespace.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class OlaDaemon
{
public:
    // Empty when olad and its clients are there; else what is missing.
    static std::string WhatIsMissing();

    // name: the E1.31 source name and the Art-Net short name; cid as 8-4-4-4-12 hex.
    // The link: our end 10.<net>.0.1/24, the daemon's 10.<net>.0.2/24.
    OlaDaemon(int net, const std::string& name, const std::string& cid);
    ~OlaDaemon();
    OlaDaemon(const OlaDaemon&) = delete;
    OlaDaemon& operator=(const OlaDaemon&) = delete;

    // Empty when it runs with its two plugins and nothing else; else what went wrong.
    const std::string& Problem() const { return m_problem; }
    const std::string& Address() const { return m_address; }
    // Runs one of OLA's clients inside the daemon's namespace; its output.
    std::string Client(const std::string& arguments) const;
    // Shell prefix that runs a command inside the daemon's namespace.
    std::string Exec() const { return m_namespace.Exec(); }
    // The output port of the Art-Net or E1.31 device ("ArtNet", "E1.31") sends OLA's universe.
    bool PatchOutput(const std::string& device, int port, int olaUniverse);

private:
    bool Start();
    bool WriteConfig() const;
    int DeviceNumber(const std::string& device) const;
    std::string UnknownPlugins() const;
    std::string LogTail() const;

    PeerNamespace m_namespace;
    std::string m_address;
    std::string m_name;
    std::string m_cid;
    std::string m_folder;
    int m_pid = -1;
    std::string m_problem;
};

// A client of the daemon streaming levels to one OLA universe 25 times a second while
// the event loop runs, as a console would; Stop or the end closes it, and the daemon
// sends nothing more for that universe.
class OlaStream : public wxEvtHandler
{
public:
    // priority 0: the daemon's default.
    OlaStream(const OlaDaemon& daemon, int olaUniverse, int priority, std::vector<int> levels);
    ~OlaStream() override;

    bool ok() const { return m_pipe != nullptr; }
    void Stop();

private:
    void OnTimer(wxTimerEvent& event);

    FILE* m_pipe = nullptr;
    std::string m_line;
    wxTimer m_timer;
};
