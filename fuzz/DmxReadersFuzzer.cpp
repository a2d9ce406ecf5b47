// The readers of received DMX: sACN data and discovery packets and ArtDmx. The first
// byte picks the reader, so each seed stays on its own path.

#include "signal/ArtDmxReader.h"
#include "signal/SacnReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    DmxFrame frame;
    SacnDiscoveryPage page;
    switch (data[0] % 3)
    {
    case 0:
        ReadSacnData(data + 1, size - 1, frame);
        break;
    case 1:
        ReadSacnDiscovery(data + 1, size - 1, page);
        break;
    default:
        ReadArtDmx(data + 1, size - 1, frame);
        break;
    }
    return 0;
}
