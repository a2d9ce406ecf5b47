// One registry handler (FUZZ_HANDLER, set per target) fed datagrams from any sender on a
// rack holding every model; no held change may be lost and nothing may be read past a
// datagram.

#include "devices/DeviceRegistry.h"
#include "support/FuzzRack.h"

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    fuzzrack::Start((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzrack::Feed(data, size, FUZZ_HANDLER);
    return 0;
}
