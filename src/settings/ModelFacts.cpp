/*
 * Holds a fixed table of model facts and answers lookups against it by linear search on the model
 * code. The other functions derive limits from one entry. A model counts as a switch when it has
 * fixed switch ports or a large-count name, and that choice then sets its highest switch port and
 * its largest display code.
 */
#include "settings/ModelFacts.h"

namespace
{
const ModelFacts MODELS[] = {
    {0x0103, ModelName::ROBIN, nullptr, 3, 0, 0, -1},
    {0x0106, ModelName::HERON, nullptr, 6, 0, 0, -1},
    {0x0107, ModelName::TERN, nullptr, 2, 0, 0, -1},
    {0x0108, ModelName::LARK, nullptr, 10, 0, 0, 8},
    {0x0109, ModelName::EGRET, nullptr, 8, 0, 0, -1},
    {MODULE_MODEL, ModelName::OSPREY, nullptr, 8, 0, 0, -1},
    {MODEL_COUNTING_PORTS_FROM_ONE, ModelName::FINCH, nullptr, 1, 1, 0, -1},
    {0x0203, ModelName::KITE, nullptr, 4, 0, 0, -1},
    {0x0318, ModelName::PLOVER, nullptr, 0, 0, 8, -1},
    {0x0319, ModelName::CONDOR_S, ModelName::CONDOR_L, 0, 0, 0, -1},
    {0x2024, ModelName::CONDOR_S, ModelName::CONDOR_L, 0, 0, 0, -1},
    {0x300E, ModelName::PETREL, nullptr, 0, 0, 8, -1},
};
} // namespace

const ModelFacts* FindModelFacts(int32_t model)
{
    for (const ModelFacts& facts : MODELS)
        if (facts.model == model)
            return &facts;
    return nullptr;
}

int32_t FirstDmxPort(int32_t model)
{
    const ModelFacts* facts = FindModelFacts(model);
    // An unknown model falls back to counting ports from 0.
    return facts ? facts->firstDmxPort : 0;
}

bool IsSwitchModel(const ModelFacts& facts)
{
    return facts.switchPorts > 0 || facts.largeName != nullptr;
}

int32_t MaxSwitchPort(const ModelFacts& facts)
{
    return facts.largeName ? MODULAR_LARGE_PORT_COUNT : facts.switchPorts;
}

int32_t MaxDisplayMode(const ModelFacts& facts)
{
    return IsSwitchModel(facts) ? 0xFFFF : 0xFF;
}

bool IsInputOnlyPort(const ModelFacts& facts, int32_t index)
{
    // With firstInputOnly -1 no index is input-only. For the row with 10 ports and firstInputOnly
    // 8, only indexes 8 and 9 are.
    return facts.firstInputOnly >= 0 && index >= facts.firstInputOnly;
}
