#include "Catalogue.h"

#include <cstdlib>

namespace devsim {

namespace {

const ModelInfo kModels[] = {
    {0x0111, "finch", "Finch", ModelKind::Node, 1, 1, 0, -1},
    {0x0103, "robin", "Robin", ModelKind::Node, 3, 0, 0, -1},
    {0x0107, "tern", "Tern", ModelKind::Node, 2, 0, 0, -1},
    {0x0106, "heron", "Heron", ModelKind::Node, 6, 0, 0, -1},
    {0x0108, "lark", "Lark", ModelKind::Node, 10, 0, 0, 8},
    {0x0109, "egret", "Egret", ModelKind::Node, 8, 0, 0, -1},
    {0x010A, "osprey", "Osprey", ModelKind::Node, 8, 0, 0, -1},
    {0x0203, "kite", "Kite", ModelKind::Node, 4, 0, 0, -1},
    {0x0318, "plover", "Plover", ModelKind::EightPortSwitch, 0, 0, 8, -1},
    {0x300E, "petrel", "Petrel", ModelKind::EightPortSwitch, 0, 0, 8, -1},
    {0x0319, "condor", "Condor", ModelKind::ModularSwitch, 0, 0, 10, -1},
    {0x2024, "condor-2024", "Condor", ModelKind::ModularSwitch, 0, 0, 10, -1},
};

}  // namespace

const ModelInfo* FindModel(uint16_t code)
{
    for (const ModelInfo& model : kModels)
        if (model.code == code)
            return &model;
    return nullptr;
}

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
