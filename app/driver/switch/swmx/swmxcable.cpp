// The chip slots of the cable diagnostic: the kit's diagnostic of the
// port's PHY started, and its pairs' answers read into the caller's records.
#include <cstring>

#include "swicable.h"
#include "swiprim.h"
#include "swmxmain.h"
#include "switchkit_cable.h"

namespace {

int32_t swmxCableTestStart_f(switchInstanceT *instance, switchPortT *port)
{
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || port == nullptr)
        return SWITCH_ERR_GENERAL;
    return coreCableDiagStart(static_cast<uint8_t>(dyn->devNum), static_cast<uint8_t>(port->portOnDevice)) == GT_OK
               ? SWITCH_OK
               : SWITCH_ERR_GENERAL;
}

int32_t swmxCableTestPoll_f(switchInstanceT *instance, switchPortT *port, switchCablePairT *pairs, uint32_t *done)
{
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || port == nullptr || pairs == nullptr || done == nullptr)
        return SWITCH_ERR_GENERAL;
    switchKitCablePairsT answers {};
    bool finished = false;
    if (coreCableDiagResultGet(static_cast<uint8_t>(dyn->devNum), static_cast<uint8_t>(port->portOnDevice),
                               &answers, &finished) != GT_OK)
        return SWITCH_ERR_GENERAL;
    *done = finished ? 1 : 0;
    if (finished)
        for (uint32_t pair = 0; pair < SWITCH_CABLE_PAIRS; pair++)
            pairs[pair] = {answers[pair].status, answers[pair].distance};
    return SWITCH_OK;
}

}  // namespace

void swmxCableSlotsFill(switchDriverFuncsT *funcs)
{
    void *slots[SWITCH_DRIVER_SLOTS];
    static_assert(sizeof slots == sizeof *funcs);
    std::memcpy(slots, funcs, sizeof slots);
    slots[SWITCH_SLOT_CABLE_TEST_START] =
        reinterpret_cast<void *>(static_cast<switchCableStartFnT>(swmxCableTestStart_f));
    slots[SWITCH_SLOT_CABLE_TEST_POLL] =
        reinterpret_cast<void *>(static_cast<switchCablePollFnT>(swmxCableTestPoll_f));
    std::memcpy(funcs, slots, sizeof slots);
}
