// The start-up buffer hand-back: logged; the model keeps nothing of it.
#include "switchkit_initbuf.h"

#include "switchkit_log.h"

GT_STATUS corePpBufferGet(uint8_t *buffer, uint32_t *length)
{
    switchKitCallScope call("corePpBufferGet", {});
    if (call.faulted())
        return call.faultStatus();
    if (buffer == nullptr || length == nullptr)
        return call.answer(GT_BAD_PARAM);
    *length = 0;
    return call.answer(GT_OK);
}

GT_STATUS corePpBufferSet(uint8_t device, const uint8_t *buffer, uint32_t length)
{
    switchKitCallScope call("corePpBufferSet", {device, length}, SwitchKitBytesAt(buffer, length));
    return call.faulted() ? call.faultStatus() : call.answer(GT_OK);
}
