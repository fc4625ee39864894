// Slot 0, the device initialisation: the per-device record of each packet
// processor, the per-module device initialisers, and on the first device
// the kit's initialisation of the whole system.
#include "pssVekApp.h"
#include "swmxhwf.h"
#include "swmxl2mc.h"
#include "swmxqos.h"
#include "swmxqosdev.h"
#include "swmxip4hw.h"
#include "swmxvlan.h"

namespace {

// The kit's system initialisation runs for local unit 0 without reloading
// the EEPROM.
constexpr uint32_t LOCAL_UNIT = 0;
constexpr uint32_t RELOAD_EEPROM = 0;

swmxDynT dynRecords_f[SWITCH_INST_MAX]{};

using deviceInitialiserT = int32_t (*)(swmxDynT *dyn);
constexpr deviceInitialiserT DEVICE_INITIALISERS[] = {swmxVlanDeviceInitialise, swmxL2MCDeviceInitialise,
                                                      swmxIpv4DeviceInitialise, swmxHwFilterDeviceInitialise};

// The kit brings the whole system up at the first device; later devices
// find it up.
int32_t systemInitialise_f(const switchDevConfigT &config)
{
    uint32_t boardIndex = 0;
    uint32_t revision = 0;
    if (swmxCfgBoardClassGet(&boardIndex, &revision, config.chip[SWMX_CFG_BOARD_TYPE],
                             config.chip[SWMX_CFG_HW_VERSION]) != SWITCH_OK)
        return SWITCH_ERR_GENERAL;
    if (vekAppSysInitOnce(boardIndex, revision, LOCAL_UNIT, RELOAD_EEPROM) != GT_OK)
        return SWITCH_ERR_GENERAL;
    swmxGlobals_g.hwInitialised = 1;
    return SWITCH_OK;
}

// Every packet processor here has policy rules: each device takes the next
// policy-rule management instance (0 to 3) at its first initialisation and
// keeps it when it is initialised again; a fifth has none.
uint32_t pclMgmtInstTake_f(const swmxDynT &previous, uint32_t devNum)
{
    if (swmxDevTable[devNum] == &previous && previous.devNum == devNum &&
        previous.pclMgmtInst < swmxGlobals_g.pclMgmtInstCount)
        return previous.pclMgmtInst;
    if (swmxGlobals_g.pclMgmtInstCount >= SWMX_PCL_NO_MGMT_INST)
        return SWMX_PCL_NO_MGMT_INST;
    return swmxGlobals_g.pclMgmtInstCount++;
}

// The switch-wide QoS tables are written through one device: the one whose
// start-up did the kit's system-wide set-up, the first after the driver's
// global initialisation. A device started again keeps what it was; a new
// owner takes the part from every other record.
uint32_t globalConfigOwnerTake_f(uint32_t wasOwner, bool systemWideHere)
{
    if (!systemWideHere)
        return wasOwner;
    for (swmxDynT &other : dynRecords_f)
        other.globalConfigOwner = 0;
    return 1;
}

}  // namespace

std::array<swmxDynT *, SWMX_MAX_DEVICES> swmxDevTable{};

int32_t swmxDeviceInitialise(switchInstanceT *instance)
{
    if (instance == nullptr || instance->index >= SWITCH_INST_MAX)
        return SWITCH_ERR_NO_PORT;
    switchDevConfigT *config = instance->dev;
    if (config == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    const uint32_t devNum = config->chip[SWMX_CFG_DEVICE_NUMBER] & 0xFF;
    if (devNum >= SWMX_MAX_DEVICES)
        return SWITCH_ERR_BAD_CONFIG;
    swmxDynT &dyn = dynRecords_f[instance->index];
    const uint32_t pclMgmtInst = pclMgmtInstTake_f(dyn, devNum);
    const uint32_t wasOwner = swmxDevTable[devNum] == &dyn && dyn.devNum == devNum ? dyn.globalConfigOwner : 0;
    swmxQosDeviceRelease(&dyn);
    dyn = swmxDynT{};
    dyn.switchInstPt = instance;
    dyn.cfgPt = config;
    dyn.unitNum = config->unitNumber;
    dyn.devNum = devNum;
    dyn.boardType = instance->boardType;
    dyn.maxVid = SWMX_VID_RANGE;
    dyn.xgPort = SWMX_NO_XG_PORT;
    dyn.pclMgmtInst = pclMgmtInst;
    config->mxDynPt = &dyn;
    swmxDevTable[devNum] = &dyn;
    for (deviceInitialiserT initialiser : DEVICE_INITIALISERS) {
        if (initialiser(&dyn) != SWITCH_OK)
            return SWITCH_ERR_GENERAL;
    }
    const bool systemWideHere = swmxGlobals_g.hwInitialised == 0;
    if (systemInitialise_f(*config) != SWITCH_OK)
        return SWITCH_ERR_GENERAL;
    dyn.globalConfigOwner = globalConfigOwnerTake_f(wasOwner, systemWideHere);
    if (swmxQosDeviceInitialise(&dyn) != SWMX_QOS_DONE)
        return SWITCH_ERR_GENERAL;
    vekAppPostInitMark();
    dyn.devInitialised = 1;
    instance->deviceReady = 1;
    return SWITCH_OK;
}
