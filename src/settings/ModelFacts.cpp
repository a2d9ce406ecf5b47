#include "settings/ModelFacts.h"

namespace
{
const ModelFacts MODELS[] = {
    {0x0103, ModelName::ROBIN, nullptr, 3, 0, 0},
    {0x0106, ModelName::HERON, nullptr, 6, 0, 0},
    {0x0107, ModelName::TERN, nullptr, 2, 0, 0},
    {0x0108, ModelName::LARK, nullptr, 10, 0, 0},
    {0x0109, ModelName::EGRET, nullptr, 8, 0, 0},
    {MODULE_MODEL, ModelName::OSPREY, nullptr, 8, 0, 0},
    {MODEL_COUNTING_PORTS_FROM_ONE, ModelName::FINCH, nullptr, 1, 1, 0},
    {0x0203, ModelName::KITE, nullptr, 4, 0, 0},
    {0x0318, ModelName::PLOVER, nullptr, 0, 0, 8},
    {0x0319, ModelName::CONDOR_S, ModelName::CONDOR_L, 0, 0, 0},
    {0x2024, ModelName::CONDOR_S, ModelName::CONDOR_L, 0, 0, 0},
    {0x300E, ModelName::PETREL, nullptr, 0, 0, 8},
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
    return facts ? facts->firstDmxPort : 0;
}
