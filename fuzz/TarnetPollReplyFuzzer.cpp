// A switch's TarnetPollReply, read as the eight-port switches and the modular one do.

#include "devices/SwitchMessages.h"

#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (size_t minimum : {TarnetPollReplyMsg::EIGHT_PORT_MIN_SIZE,
                           TarnetPollReplyMsg::MODULAR_MIN_SIZE})
    {
        TarnetPollReplyMsg::Fields fields;
        if (!TarnetPollReplyMsg::Read(data, size, minimum, fields))
            continue;
        // 100 x 255 + 10 x 15 + 15 at most, whatever the BCD digits hold.
        if (size < minimum || fields.deviceId < 0 || fields.deviceId > 25665 ||
            (size <= TarnetPollReplyMsg::PORT_COUNT && fields.portCount != 0))
            std::abort();
    }
    return 0;
}
