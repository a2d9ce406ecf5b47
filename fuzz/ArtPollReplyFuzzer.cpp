// An ArtPollReply's header check and the ID number its long name carries.

#include "devices/DeviceMessages.h"
#include "devices/DeviceRegistry.h"
#include "net/ArtNetSocket.h"
#include "net/WireText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ArtPollReplyMsg;
    if (ntArtNetSocket::CheckHeader(data, static_cast<int>(size)) != ArtNet::OP_POLL_REPLY)
        return 0;
    DeviceIdFromLongName(ReadWireText(data, size, LONG_NAME, LONG_NAME_SIZE));
    return 0;
}
