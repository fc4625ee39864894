// PENDING (storm protection records, polling and actions): no record is
// ever made; the storm settings answer "not handled".
#include "swmxqosint.h"
#include "swmxqsp.h"

utlListT swmxQspConfigList_f{};

int32_t swmxQspListCreate()
{
    return 0;
}

uint32_t swmxQspConfigMatch(uintptr_t, uintptr_t)
{
    return 4;
}

swmxQspConfigT *swmxQspConfigFind(uint32_t)
{
    return nullptr;
}

int32_t swmxQspStormProtectionConfigure(swmxDynT *, uint32_t, int32_t, absPortNumT, const int32_t *)
{
    return SWMX_QOS_NOT_HANDLED;
}

void swmxQspStormProtectionPoll(uintptr_t) {}

uint64_t swmxQspAverageGet(const swmxQspConfigT *)
{
    return 0;
}

void swmxQspSamplesClear(swmxQspConfigT *) {}

int32_t swmxQspActionHandler(swmxQspConfigT *)
{
    return SWMX_QOS_CONFLICT;
}

int32_t swmxQspActionSet(swmxQspConfigT *, absPortNumT)
{
    return SWMX_QOS_CONFLICT;
}

int32_t swmxQspActionReset(swmxQspConfigT *, absPortNumT, uint32_t)
{
    return SWMX_QOS_CONFLICT;
}

void swmxQspDisabledPortTimeout(uintptr_t) {}

void swmxQspLogEvent(absPortNumT, uint32_t, uint32_t) {}

int32_t swmxQosStormSet(swmxQosCtxT *)
{
    return SWMX_QOS_NOT_HANDLED;
}
