// patchdesk_soak WORK-DIR DEVICE-COUNT NEW-DEVICE SECONDS: the real main window on the real
// sockets, as the program under scripts/soak's flood, doing what a user would do and
// checking afterwards. Steps, each waiting for the script's file of the same name in
// WORK-DIR, each step's own file written when done:
//   ready     the rack of DEVICE-COUNT devices read back; "Auto Update" switched off and
//             changes made in the dialogs (held, not sent)
//   before    after the script's short warm-up burst ("warm"): memory before the flood
//   measured  after the flood ("flooded"): the event loop's answer, memory after
//   (end)     after the script added a device at NEW-DEVICE ("added"): it is read back,
//             synthetic clicks reach the rack, and every held change is still held
// Prints one PASS/FAIL line per check; exit status 0 when all pass. Gives up on a step
// after SECONDS.

#include "app/ControlPanel.h"
#include "app/Globals.h"
#include "app/MainFrame.h"
#include "app/RackPanel.h"
#include "common/Controls/CanvasButton.h"
#include "common/Controls/CanvasHexKeyboard.h"
#include "common/Controls/CanvasSegementedControl.h"
#include "common/Controls/CanvasSwitch.h"
#include "common/Controls/CanvasSwitchAndButton.h"
#include "common/Controls/CanvasTextControl.h"
#include "devices/BaseNode.h"
#include "devices/CanvasUIControl.h"
#include "ports/DMXPort.h"
#include "ports/DMXPortDialog.h"
#include "ports/GlobalSettingsDialog.h"
#include "support/EventLoop.h"
#include "support/LabRack.h"
#include "support/LabProgram.h"
#include "support/RackNodes.h"
#include "support/UserActions.h"


#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr size_t HELD_NODES = 6;       // devices given held changes
constexpr double MEMORY_LIMIT_MB = 5;  // growth allowed over the flood
constexpr int CLICKS = 20;
constexpr double CLICK_LIMIT_MS = 250;  // the slowest click allowed
// Left of the canvas, where no control is; two of them, so that no two clicks in a row
// make a double click.
const wxPoint EMPTY_SPOTS[] = {{5, 5}, {5, 120}};

double Ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double RssMb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key)
        if (key == "VmRSS:" && status >> kb)
            break;
    return kb / 1024.0;
}

void Report(bool pass, const std::string& what)
{
    std::printf("%s  %s\n", pass ? "PASS" : "FAIL", what.c_str());
    std::fflush(stdout);
}

template <typename... Values>
std::string Format(const char* format, Values... values)
{
    char text[512];
    std::snprintf(text, sizeof(text), format, values...);
    return text;
}

// A change the user made and holds, with what it must still show.
struct HeldPort
{
    rkDMXPort* port;
    int direction;
    int protocol;
    int universe;
};

struct HeldLock
{
    rkBaseNode* node;
    bool locked;
};

class Soak
{
public:
    Soak(std::string work, size_t devices, std::string newDevice, int stepSeconds)
        : m_work(std::move(work)), m_devices(devices), m_newDevice(std::move(newDevice)),
          m_stepMs(stepSeconds * 1000)
    {
        m_frame = new rkMainFrame("soak");
        m_frame->SetClientSize(1000, 900);
        m_frame->Show();
        m_rack = m_frame->GetRackPanel();
        RunLoopUntil([this] { return m_frame->IsShownOnScreen(); }, 5000);
    }

    bool Run()
    {
        bool pass = ReadBackAndHold();
        Signal("ready");
        pass = WaitFor("warm") && pass;
        RunLoopFor(1000);
        const double before = RssMb();
        const size_t devicesBefore = m_rack->Nodes().size();
        Signal("before");
        pass = AnswersAfterFlood() && pass;
        pass = MemoryBounded(before, devicesBefore) && pass;
        Signal("measured");
        pass = WaitFor("added") && NewDeviceReadBack() && pass;
        pass = ClicksAnswered() && pass;
        pass = ChangesStillHeld() && pass;
        m_frame->Close(true);
        RunLoopFor(100);
        return pass;
    }

private:
    bool WaitFor(const std::string& step)
    {
        const std::string path = m_work + "/" + step;
        struct stat unused;
        const bool arrived =
            RunLoopUntil([&] { return stat(path.c_str(), &unused) == 0; }, m_stepMs);
        if (!arrived)
            Report(false, "the soak's step \"" + step + "\" never came");
        return arrived;
    }

    void Signal(const std::string& step) { std::ofstream(m_work + "/" + step) << "\n"; }

    bool ReadBackAndHold()
    {
        const Clock::time_point start = Clock::now();
        const bool readBack = RunLoopUntil([this] { return LabAllReadBack(m_rack, m_devices); }, m_stepMs);
        Report(readBack, Format("read back: %zu devices in %.1f s before the flood", m_devices,
                                Ms(Clock::now() - start) / 1000));
        if (!readBack)
            return false;
        m_user.Click(m_frame->m_controlPanel, m_frame->m_controlPanel->m_updateControl->m_switch);
        for (rkBaseNode* node : NodesWithDmxPorts())
            HoldChangesOn(node);
        const bool held = !g_autoSend && m_ports.size() == HELD_NODES && !m_locks.empty();
        Report(held, Format("held before the flood: %zu DMX ports and %zu node settings changed "
                            "with \"Auto Update\" off",
                            m_ports.size(), m_locks.size()));
        return held;
    }

    std::vector<rkBaseNode*> NodesWithDmxPorts()
    {
        std::vector<rkBaseNode*> nodes;
        for (rkBaseNode* node : RackNodes(m_rack))
            if (!node->m_host && !node->m_dmxPorts.empty() && nodes.size() < HELD_NODES)
                nodes.push_back(node);
        return nodes;
    }

    // Port 1 to output on sACN universe 11, 12, ...; the front-panel lock turned over
    // where the model has one.
    void HoldChangesOn(rkBaseNode* node)
    {
        rkDMXPort* port = node->m_dmxPorts[0];
        const std::string universe = std::to_string(11 + m_ports.size());
        ScrollIntoView(m_rack, port);
        RunLoopFor(50);
        m_user.Click(m_rack, port);
        if (auto* dialog = dynamic_cast<rkDMXPortDialog*>(m_rack->m_root->m_dialog))
        {
            ClickSegment(dialog->m_directionControl, DmxPortSettings::DIRECTION_OUTPUT);
            ClickSegment(dialog->m_protocolControl, DmxPortSettings::PROTOCOL_SACN);
            for (char key : universe)
                m_user.Click(m_rack, dialog->m_keypad->m_keys[key - '0']);
            m_user.Click(m_rack, dialog->m_okButton);
        }
        if (port->m_changed && port->m_settings.universe == std::stoi(universe))
            m_ports.push_back({port, port->m_settings.direction, port->m_settings.protocol,
                               port->m_settings.universe});

        ScrollIntoView(m_rack, node->m_summary);
        RunLoopFor(50);
        m_user.Click(m_rack, node->m_summary);
        auto* settings = dynamic_cast<rkGlobalSettingsDialog*>(m_rack->m_root->m_dialog);
        if (!settings)
            return;
        const bool wasLocked = node->m_settings.locked;
        if (settings->m_lockSwitch)
            m_user.Click(m_rack, settings->m_lockSwitch);
        m_user.Click(m_rack, settings->m_okButton);
        if (node->m_summary->m_changed && node->m_settings.locked != wasLocked)
            m_locks.push_back({node, node->m_settings.locked});
    }

    void ClickSegment(rkCanvasSegementedControl* control, int index)
    {
        const wxPoint centre = UserActions::ClientPointOf(m_rack, control);
        const wxPoint corner = centre - wxPoint(control->m_size.x / 2, control->m_size.y / 2);
        const wxRect segment = control->SegmentRect(index);
        m_user.ClickAt(m_rack, corner + segment.GetPosition() +
                                   wxPoint(segment.width / 2, segment.height / 2));
    }

    bool AnswersAfterFlood()
    {
        if (!WaitFor("flooded"))
            return false;
        const std::string path = m_work + "/flooded";
        struct stat written;
        stat(path.c_str(), &written);
        const double late = Ms(std::chrono::system_clock::now().time_since_epoch()) -
                            (written.st_mtim.tv_sec * 1e3 + written.st_mtim.tv_nsec / 1e6);
        Report(true, Format("answers: the event loop saw the flood's end %.0f ms after it", late));
        return true;
    }

    bool MemoryBounded(double before, size_t devicesBefore)
    {
        RunLoopFor(2000);  // the last datagrams of the flood are handled
        const double after = RssMb();
        const bool pass = after - before < MEMORY_LIMIT_MB;
        // The flood's poll replies announce devices too, some with identities its flips
        // made up: the rack's growth is told beside the memory's.
        Report(pass, Format("memory: VmRSS %.1f MB before the flood, %.1f MB after (%+.2f MB; limit "
                            "+%.0f MB); the rack held %zu devices before, %zu after",
                            before, after, after - before, MEMORY_LIMIT_MB, devicesBefore,
                            m_rack->Nodes().size()));
        return pass;
    }

    bool NewDeviceReadBack()
    {
        const Clock::time_point start = Clock::now();
        const bool readBack = RunLoopUntil(
            [this] {
                rkBaseNode* node = LabNodeAt(m_rack, m_newDevice.c_str());
                return node && node->m_queryStep == QUERY_IDLE && node->m_linkState == LINK_ALIVE;
            },
            m_stepMs);
        Report(readBack, "new device: " + m_newDevice + " added after the flood " +
                             (readBack ? Format("read back in %.1f s", Ms(Clock::now() - start) / 1000)
                                       : std::string("never read back")));
        return readBack;
    }

    bool ClicksAnswered()
    {
        std::vector<double> delays;
        Clock::time_point pressed{};
        bool waiting = false;
        const auto arrived = [&](wxMouseEvent& event) {
            if (waiting)
                delays.push_back(Ms(Clock::now() - pressed));
            waiting = false;
            event.Skip();
        };
        m_rack->Bind(wxEVT_LEFT_DOWN, arrived);
        m_rack->Bind(wxEVT_LEFT_DCLICK, arrived);
        wxUIActionSimulator input;
        for (int i = 0; i < CLICKS; ++i)
        {
            input.MouseMove(m_rack->ClientToScreen(EMPTY_SPOTS[i % 2]));
            RunLoopFor(50);
            pressed = Clock::now();
            waiting = true;
            input.MouseClick();
            RunLoopUntil([&] { return !waiting; }, 2000);
            waiting = false;
        }
        m_rack->Unbind(wxEVT_LEFT_DOWN, arrived);
        m_rack->Unbind(wxEVT_LEFT_DCLICK, arrived);
        std::sort(delays.begin(), delays.end());
        const double slowest = delays.empty() ? 0 : delays.back();
        const bool pass = delays.size() == size_t(CLICKS) && slowest < CLICK_LIMIT_MS;
        Report(pass, Format("clicks: %zu of %d reached the rack, delay median %.1f ms, max %.1f ms "
                            "(limit %.0f ms)",
                            delays.size(), CLICKS, delays.empty() ? 0 : delays[delays.size() / 2],
                            slowest, CLICK_LIMIT_MS));
        return pass;
    }

    bool ChangesStillHeld()
    {
        size_t held = 0;
        for (const HeldPort& h : m_ports)
            held += h.port->m_changed && h.port->m_settings.direction == h.direction &&
                    h.port->m_settings.protocol == h.protocol &&
                    h.port->m_settings.universe == h.universe;
        for (const HeldLock& h : m_locks)
            held += h.node->m_summary->m_changed && h.node->m_settings.locked == h.locked;
        const size_t total = m_ports.size() + m_locks.size();
        const bool pass = held == total && total > 0 && !g_autoSend;
        Report(pass, Format("held changes: %zu of %zu still held in the program, \"Auto Update\" %s",
                            held, total, g_autoSend ? "on" : "still off"));
        return pass;
    }

    std::string m_work;
    size_t m_devices;
    std::string m_newDevice;
    int m_stepMs;
    rkMainFrame* m_frame = nullptr;
    rkRackPanel* m_rack = nullptr;
    UserActions m_user;
    std::vector<HeldPort> m_ports;
    std::vector<HeldLock> m_locks;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: patchdesk_soak WORK-DIR DEVICE-COUNT NEW-DEVICE SECONDS "
                             "(run by scripts/soak)\n");
        return 2;
    }
    return RunInOwnLab(argv, [](const std::string& link) { return link.rfind("pdsoak", 0) == 0; }, [&] {
        Soak soak(argv[1], static_cast<size_t>(std::atoi(argv[2])), argv[3], std::atoi(argv[4]));
        return soak.Run() ? 0 : 1;
    });
}
