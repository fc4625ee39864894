// The chip QoS fields of a device record at the device's start-up.
#include "swmxqosdev.h"

#include <cstdlib>

#include "swmxint.h"
#include "swmxqos.h"
#include "switchkit_tables.h"

int32_t swmxQosDeviceInitialise(swmxDynT *mxDynPt)
{
    kitTablesInfoT info{};
    if (coreTablesInfoGet(static_cast<uint8_t>(mxDynPt->devNum), &info) != GT_OK)
        return SWMX_QOS_CONFLICT;
    mxDynPt->tcDevNum = mxDynPt->devNum;
    mxDynPt->tcCountingMode = info.tcCountingMode;
    mxDynPt->tcEntries = info.tcEntries;
    mxDynPt->tcMeteringCounter = nullptr;
    if (info.tcCountingMode != 1 || info.tcEntries == 0)
        return SWMX_QOS_DONE;
    mxDynPt->tcMeteringCounter =
        static_cast<swmxTcMeteringCounterT **>(std::calloc(info.tcEntries + 1, sizeof(swmxTcMeteringCounterT *)));
    return mxDynPt->tcMeteringCounter != nullptr ? SWMX_QOS_DONE : SWMX_QOS_NO_MEMORY;
}

void swmxQosDeviceRelease(swmxDynT *mxDynPt)
{
    std::free(mxDynPt->tcMeteringCounter);
    mxDynPt->tcMeteringCounter = nullptr;
}
