// The driver-table slots of device health, the forwarding database, storm
// limits, the trunk master, the QoS update and the test mode.
#include <cstring>

#include "swiprim.h"
#include "swmxdevcmd.h"
#include "swmxmain.h"
#include "swmxqos.h"
#include "swmxtestmode.h"

void swmxMainSlotsFill(switchDriverFuncsT *funcs)
{
    funcs->deviceSetHashMode = swmxDeviceSetHashMode;
    funcs->trunkGetMasterPort = swmxTrunkGetMasterPort;
    funcs->macStaticCpuAdd = swmxMacStaticCpuAdd;
    funcs->macStaticCpuDelete = swmxMacStaticCpuDelete;
    funcs->macAdd = swmxMacAdd;
    funcs->macDelete = swmxMacDelete;
    funcs->macDeleteAll = swmxMacDeleteAll;
    funcs->macDeleteAllByPort = swmxMacDeleteAllByPort;
    funcs->macDeleteAllByPortMapSwitch = swmxMacDeleteAllByPortMapSwitch;
    funcs->macDeleteAllByVlan = swmxMacDeleteAllByVlan;
    funcs->macDeleteAllByVlanAndPort = swmxMacDeleteAllByVlanAndPort;
    funcs->macDeleteAllByTrunk = swmxMacDeleteAllByTrunk;
    funcs->macGetPortNum = swmxMacGetPortNum;
    funcs->macLearningSet = swmxMacLearningSet;
    funcs->macAgeingTimerSet = swmxMacAgeingTimerSet;
    funcs->bcscRateLimitsSetAll = swmxBcscRateLimitsSetAll;
    swmxDevCmdSlotsFill(funcs);
    swmxCableSlotsFill(funcs);
    void *slots[SWITCH_DRIVER_SLOTS];
    static_assert(sizeof slots == sizeof *funcs);
    std::memcpy(slots, funcs, sizeof slots);
    slots[SWITCH_SLOT_QOS_UPDATE] = reinterpret_cast<void *>(static_cast<switchQosUpdateFnT>(swmxQosUpdate));
    slots[SWITCH_SLOT_TEST_START] = reinterpret_cast<void *>(static_cast<switchInstFnT>(swmxTestModeStart));
    slots[SWITCH_SLOT_TEST_STOP] = reinterpret_cast<void *>(static_cast<switchInstFnT>(swmxTestModeStop));
    std::memcpy(funcs, slots, sizeof slots);
}
