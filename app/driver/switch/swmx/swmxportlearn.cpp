// Learning on one port of a packet processor.
#include "swmxmain.h"
#include "switchkit_fdb.h"

int32_t swmxPortLearnEnableSet(switchInstanceT *instance, switchPortT *port, uint32_t learn, uint32_t action)
{
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || port == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    // Under controlled learning the CPU writes every entry: the chips never learn.
    const uint32_t wanted = gfdbGetControlledLearning() != 0 ? 0 : learn;
    const GT_STATUS status = gfdbPortLearnEnable(swmxPortWord(dyn, port->portOnDevice), wanted, action);
    if (status == GT_OK)
        port->learnState = static_cast<uint8_t>(wanted != 0 ? 1 : 0);
    return static_cast<int32_t>(status);
}
