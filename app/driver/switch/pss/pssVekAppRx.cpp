// The kit's receive-to-CPU packet callbacks. The chip layer's receive path
// registers them; until it does, there is nothing to register.
#include "pssVekApp.h"

GT_STATUS kitRxCpuPacketHook()
{
    return GT_OK;
}
