// The driver-table slots of device health, the forwarding database, storm
// limits and the trunk master.
#include "swmxdevcmd.h"
#include "swmxmain.h"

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
}
