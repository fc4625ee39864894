// A traffic conditioner's counter record: made zeroed with its conditioner
// on a device in counting mode, freed with it.
#include <cstdlib>

#include "swmxtrfcint.h"

int32_t swmxTrfCondCounterCreate(swmxDynT *mxDynPt, uint32_t trafficCondId)
{
    if (mxDynPt == nullptr || mxDynPt->tcMeteringCounter == nullptr)
        return SWMX_TRFC_OK;
    if (!swmxTrfcIdValid(mxDynPt, trafficCondId))
        return SWMX_TRFC_BAD_ARGUMENT;
    swmxTcMeteringCounterT *&slot = mxDynPt->tcMeteringCounter[trafficCondId];
    if (slot != nullptr) {
        *slot = swmxTcMeteringCounterT{};
        return SWMX_TRFC_OK;
    }
    slot = static_cast<swmxTcMeteringCounterT *>(std::calloc(1, sizeof(swmxTcMeteringCounterT)));
    return slot != nullptr ? SWMX_TRFC_OK : SWMX_TRFC_NO_MEMORY;
}

void swmxTrfCondCounterFree(swmxDynT *mxDynPt, uint32_t trafficCondId)
{
    if (swmxTrfcRecord(mxDynPt, trafficCondId) == nullptr)
        return;
    std::free(mxDynPt->tcMeteringCounter[trafficCondId]);
    mxDynPt->tcMeteringCounter[trafficCondId] = nullptr;
}
