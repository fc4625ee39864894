// The kit's memory set-up calls: logged, nothing else to do in the model.
#include "switchkit_os.h"

#include "switchkit_log.h"

GT_STATUS coreOsMemPoolInit(uint32_t blocks)
{
    switchKitCallScope call("coreOsMemPoolInit", {blocks});
    return call.faulted() ? call.faultStatus() : call.answer(GT_OK);
}

GT_STATUS coreOsMemInit(uint32_t size, uint32_t reallocAllowed)
{
    switchKitCallScope call("coreOsMemInit", {size, reallocAllowed});
    return call.faulted() ? call.faultStatus() : call.answer(GT_OK);
}
