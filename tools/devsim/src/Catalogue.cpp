/*
 * Builds the model table once from the program's model facts, and looks models up by code or by
 * rack-file key.
 */
#include "Catalogue.h"

#include "settings/ModelFacts.h"

#include <cstdlib>

namespace devsim {

namespace {

// The ports come from the program's own model table, so that the simulator plays exactly
// what PatchDesk draws and reads.
ModelInfo Info(int32_t code, const char* key, const char* title)
{
    // Expects every code listed below to be known to FindModelFacts. A model with a large name
    // counts as the modular switch and starts with the small module port count; for the rest, the
    // switch test decides between eight-port switch and node.
    const ModelFacts& facts = *FindModelFacts(code);
    const ModelKind kind = facts.largeName        ? ModelKind::ModularSwitch
                           : IsSwitchModel(facts) ? ModelKind::EightPortSwitch
                                                  : ModelKind::Node;
    const int switchPorts = facts.largeName ? MODULAR_SMALL_PORT_COUNT : facts.switchPorts;
    return {static_cast<uint16_t>(code), key, title, kind, facts.dmxPorts, facts.firstDmxPort,
            switchPorts, facts.firstInputOnly};
}

const ModelInfo kModels[] = {
    Info(0x0111, "finch", "Finch"),
    Info(0x0103, "robin", "Robin"),
    Info(0x0107, "tern", "Tern"),
    Info(0x0106, "heron", "Heron"),
    Info(0x0108, "lark", "Lark"),
    Info(0x0109, "egret", "Egret"),
    Info(0x010A, "osprey", "Osprey"),
    Info(0x0203, "kite", "Kite"),
    Info(0x0318, "plover", "Plover"),
    Info(0x300E, "petrel", "Petrel"),
    Info(0x0319, "condor", "Condor"),
    Info(0x2024, "condor-2024", "Condor"),
};

}  // namespace

const ModelInfo* FindModel(uint16_t code)
{
    for (const ModelInfo& model : kModels)
        if (model.code == code)
            return &model;
    return nullptr;
}

// Keys are matched before numbers. strtoul with base 0 accepts 0x-prefixed hex, decimal, or octal
// with a leading zero. An empty string, trailing characters or a value over 0xFFFF gives null, and
// a valid code still needs a table entry.
const ModelInfo* FindModel(const std::string& keyOrCode)
{
    for (const ModelInfo& model : kModels)
        if (keyOrCode == model.key)
            return &model;
    char* end = nullptr;
    const unsigned long code = std::strtoul(keyOrCode.c_str(), &end, 0);
    if (keyOrCode.empty() || *end != '\0' || code > 0xFFFF)
        return nullptr;
    return FindModel(static_cast<uint16_t>(code));
}

}  // namespace devsim
