#pragma once
// What the rack shows of each model without asking the device: the name on its picture and
// how many DMX and switch ports it draws, numbered how. The node classes take their names
// from here, and a saved rack is turned into the rack's facts with the same table.

#include <cstdint>

namespace ModelName
{
constexpr char ROBIN[] = "LinkRay Robin";
constexpr char HERON[] = "LinkRay Heron";
constexpr char TERN[] = "Tern";
constexpr char LARK[] = "LinkRay Lark";
constexpr char EGRET[] = "LinkRay Egret";
constexpr char OSPREY[] = "LinkRay Osprey";
constexpr char FINCH[] = "Finch";
constexpr char KITE[] = "LinkRay Kite";
constexpr char PLOVER[] = "LinkRay Plover";
constexpr char PETREL[] = "LinkRay Petrel";
constexpr char CONDOR_S[] = "LinkRay Condor S";
constexpr char CONDOR_L[] = "LinkRay Condor L";
constexpr char BRIONET_CONDOR_S[] = "BrioNET Condor S";
constexpr char BRIONET_CONDOR_L[] = "BrioNET Condor L";
} // namespace ModelName

// The one model whose DMX ports count from 1 on the wire; the others count from 0.
constexpr int32_t MODEL_COUNTING_PORTS_FROM_ONE = 0x0111;
// Port j of a modular switch's module slot i is port number 16 x (i + 1) + j on the wire.
constexpr int32_t DMX_PORTS_PER_SLOT = 16;
// The modular switch's DMX modules are drawn as this model, whatever their own code.
constexpr int32_t MODULE_MODEL = 0x010A;
// The modular switch reports one of two port counts; its last two ports are SFP cages.
constexpr int32_t MODULAR_SMALL_PORT_COUNT = 10;
constexpr int32_t MODULAR_LARGE_PORT_COUNT = 18;
constexpr int32_t MODULAR_SFP_CAGES = 2;

struct ModelFacts
{
    int32_t model;         // model code, as the update protocol reports it
    const char* name;      // the modular switch's small one; see largeName
    const char* largeName; // the modular switch with the large port count, else null
    int32_t dmxPorts;      // the node's own DMX ports
    int32_t firstDmxPort;  // the wire number of the first of them
    int32_t switchPorts;   // fixed; the modular switch has as many as it reports
    int32_t firstInputOnly; // index of the first port that only takes DMX in; -1 none
};

// The most a device keeps of its name, in bytes of UTF-8.
constexpr int32_t MAX_NAME_BYTES = 17;


// Null for a model the rack does not show.
const ModelFacts* FindModelFacts(int32_t model);
// The first wire number of the model's own DMX ports; 0 for a model not in the table.
int32_t FirstDmxPort(int32_t model);
// A switch (fixed or modular) rather than a DMX node.
bool IsSwitchModel(const ModelFacts& facts);
// The highest switch port number the model can have: the modular switch's large count.
int32_t MaxSwitchPort(const ModelFacts& facts);
// The largest display code the model takes: a node's is a byte, a switch's 16 bits.
int32_t MaxDisplayMode(const ModelFacts& facts);
// Whether the model's DMX port of the index (from 0) only takes DMX in.
bool IsInputOnlyPort(const ModelFacts& facts, int32_t index);
