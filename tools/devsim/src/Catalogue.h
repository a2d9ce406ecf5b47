// The twelve device models: what each one has and which messages it answers; the ports
// are the program's own model table's.
#pragma once

#include <cstdint>
#include <string>

namespace devsim {

enum class ModelKind { Node, EightPortSwitch, ModularSwitch };

struct ModelInfo {
    uint16_t code;
    const char* key;    // name used in rack files
    const char* title;  // product name without the family word
    ModelKind kind;
    int dmxPorts;       // stand-alone nodes; the modular switch's ports live on its modules
    int portBase;       // wire number of the first DMX port
    int switchPorts;    // default; the modular switch comes with 10 or 18
    int firstInputOnlyPort;  // -1 when every port can output
};

// By rack-file key or by code ("0x0103" or decimal); null when unknown.
const ModelInfo* FindModel(const std::string& keyOrCode);
const ModelInfo* FindModel(uint16_t code);

}  // namespace devsim
