// One simulated device: its settings, and how it answers each request.
// Pure state and bytes; the socket loop decides where replies go.
#pragma once

#include "Catalogue.h"
#include "Messages.h"

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace devsim {

// Scriptable misbehaviour for tests.
struct Faults {
    bool silent = false;             // neither answers nor applies anything
    std::set<std::string> ignore;    // request names never answered or applied
    int delayMs = 0;                 // every reply leaves this late
};

struct DeviceState {
    const ModelInfo* model = nullptr;
    uint16_t modelCode = 0;
    uint16_t deviceId = 0;
    int idNumber = 0;  // the "ID: n" number, told by Art-Net or the switch poll reply
    std::string name;
    std::array<uint8_t, 6> mac{};
    uint32_t ip = 0;
    uint32_t mask = 0;
    bool dhcp = false;
    uint8_t lockCode = 1;  // 1 unlocked, 2 locked
    uint8_t displayCode = 1;
    uint8_t extra1 = 0;  // kept and echoed for the program
    uint8_t extra2 = 0;
    std::string statusText = "OK";
    std::string artLongName;  // empty: "LinkRay <model> ID: <n>"
    std::vector<DmxPortConfig> dmxPorts;
    std::vector<SwitchPortConfig> switchPorts;
    uint16_t switchMode = 1;
    uint8_t optionA = 0;
    uint8_t optionB = 0;
    std::array<std::vector<DmxPortConfig>, kModuleSlots> modules;  // modular switch: ports per slot
    Faults faults;
};

struct Reply {
    std::string name;
    Bytes bytes;
};

struct Response {
    std::string request;  // empty: not a request this device takes
    bool ignored = false; // a scripted fault swallowed it
    bool moved = false;   // the device's address changed
    std::vector<Reply> replies;
};

// Fills in what a rack line left out: default name, ports and identity.
DeviceState MakeDefaultState(const ModelInfo& model, uint32_t ip);

class Device {
public:
    explicit Device(DeviceState state) : m_state(std::move(state)) {}

    Response Handle(Protocol protocol, const ByteReader& in);

    const DeviceState& State() const { return m_state; }
    std::string Label() const;

private:
    struct Handler;
    static const Handler* FindHandler(Protocol protocol, uint16_t code, ModelKind kind);

    void OnUpdatePoll(const ByteReader& in, Response& out);
    void OnSetIpConfig(const ByteReader& in, Response& out);
    void OnArtPoll(const ByteReader& in, Response& out);
    void OnGetNodeStatus(const ByteReader& in, Response& out);
    void OnSetNodeSettings(const ByteReader& in, Response& out);
    void OnGetDmxPortStatus(const ByteReader& in, Response& out);
    void OnSetDmxPort(const ByteReader& in, Response& out);
    void OnTarnetPoll(const ByteReader& in, Response& out);
    void OnGetSwitchStatus(const ByteReader& in, Response& out);
    void OnSetSwitchSettings(const ByteReader& in, Response& out);

    DmxPortConfig* FindDmxPort(uint8_t number);
    SwitchLayout Layout() const;
    NodeSettings CurrentNodeSettings() const;
    SwitchSettings CurrentSwitchSettings() const;

    DeviceState m_state;
};

}  // namespace devsim
