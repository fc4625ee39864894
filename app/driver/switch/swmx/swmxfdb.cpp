// The forwarding database in hardware: single entries, the port behind an
// address, learning and ageing.
#include <cstring>

#include "ip.h"
#include "stp.h"
#include "swmxmain.h"
#include "swmxshow.h"
#include "switchkit_fdb.h"
#include "switchkit_l2ctrl.h"
#include "switchkit_reg.h"
#include "switrace.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t VID_MASK = 0xFFF;
constexpr uint32_t VID_LAST = 4094;
constexpr uint32_t KIT_NO_ENTRY = 13;
constexpr uint32_t KIT_BUCKET_FULL = 19;
constexpr uint32_t LEARN_ACTION = 1;
constexpr uint32_t LEARN_BIT = 0x2;
constexpr uint32_t CONTROLLED_LEARN_BITS = 0x0180000A;
constexpr uint32_t AGEING_BIT = 24;
constexpr uint32_t AGEING_MIN = 10;
constexpr uint32_t AGEING_MAX = 630;
constexpr utlMsgCodeT NO_FREE_RESOURCE =
    utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWITCH_MODULE_ID, SWITCH_MSG_NO_FREE_RESOURCE);

enum ageingActionT : uint32_t { AGEING_OFF = 0, AGEING_ON = 1, AGEING_ON_TIME = 2, AGEING_TIME = 3 };

uint32_t cpuWord_f(const swmxDynT *dyn)
{
    return swmxPortWord(dyn, SWMX_CPU_PORT);
}

// The destination of a port's entries: its trunk's word when it is in one.
uint32_t portDestination_f(const swmxDynT *dyn, const switchPortT *record)
{
    const auto *trunk = static_cast<const switchTrunkT *>(record->trunk);
    if (record->trunkMember != 0 && trunk != nullptr)
        return SWMX_TRUNK_WORD | trunk->tgid;
    return swmxPortWord(dyn, record->portOnDevice);
}

int32_t ageingCheck_f(uint32_t action, uint32_t seconds)
{
    switch (action) {
    case AGEING_OFF:
    case AGEING_ON:
        return SWITCH_OK;
    case AGEING_ON_TIME:
    case AGEING_TIME:
        return seconds >= AGEING_MIN && seconds <= AGEING_MAX ? SWITCH_OK : SWMX_ERR_INVALID;
    default:
        return SWMX_ERR_INVALID;
    }
}

uint32_t ageingApply_f(uint8_t device, uint32_t action, uint32_t seconds)
{
    uint32_t control = 0;
    uint32_t status = coreL2IngressControlAddrGet(device, &control);
    if (status != GT_OK)
        return status;
    switch (action) {
    case AGEING_OFF:
        status |= gfdbSetDevAgingDisable(device, 1);
        status |= hwPpSetRegField(device, control, AGEING_BIT, 1, 0);
        break;
    case AGEING_ON:
    case AGEING_ON_TIME:
        status |= gfdbSetDevAgingDisable(device, 0);
        status |= hwPpSetRegField(device, control, AGEING_BIT, 1, 1);
        if (action == AGEING_ON_TIME)
            status |= gfdbSetDevAgingTime(device, seconds);
        break;
    case AGEING_TIME:
        status |= gfdbSetDevAgingTime(device, seconds);
        break;
    default:
        break;
    }
    return status;
}

}  // namespace

swmxDynT *swmxDynGet(const switchInstanceT *instance)
{
    if (instance == nullptr || instance->dev == nullptr)
        return nullptr;
    return static_cast<swmxDynT *>(instance->dev->mxDynPt);
}

int32_t swmxMacStaticCpuAdd(const uint8_t *mac, uint32_t vid)
{
    gtMacEntryT entry{};
    std::memcpy(entry.macAddr, mac, sizeof entry.macAddr);
    entry.vid = static_cast<uint16_t>(vid & VID_MASK);
    entry.destination = 0;
    entry.daCommand = GT_MAC_CMD_CPU;
    return gfdbAddMacEntry(&entry, 1) == GT_OK ? SWITCH_OK : SWITCH_ERR_GENERAL;
}

int32_t swmxMacStaticCpuDelete(const uint8_t *mac, uint32_t vid)
{
    uint32_t wasStatic = 0;
    return gtFdbDelMacEntry(static_cast<uint16_t>(vid & VID_MASK), mac, &wasStatic, 1) == GT_OK ? SWITCH_OK
                                                                                                  : SWITCH_ERR_GENERAL;
}

int32_t swmxMacAdd(switchInstanceT *instance, const uint8_t *mac, uint32_t vid, absPortNumT port, uint32_t isStatic,
                   uint32_t discard, uint32_t sourceCommand)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxMacAdd [%u]", instance != nullptr ? instance->index : 0);
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    gtMacEntryT entry{};
    std::memcpy(entry.macAddr, mac, sizeof entry.macAddr);
    entry.vid = static_cast<uint16_t>(vid);
    entry.srcTc = switchSettings_g.priorityQueue[0];
    entry.dstTc = entry.srcTc;
    if (port == SWMX_PORT_CPU) {
        if (dyn->devInitialised == 0)
            return SWMX_NOT_INITIALISED;
        if (std::memcmp(mac, switchGetMacAddress(), sizeof entry.macAddr) == 0 || vrrpMacIsVirtual(mac) != 0)
            entry.daRoute = 1;
        entry.destination = cpuWord_f(dyn);
    } else {
        const switchPortT *record = switchPortGet(port);
        if (record == nullptr)
            return SWITCH_ERR_NO_PORT;
        if (record->switchInstPt != instance)
            return SWMX_NOT_INITIALISED;
        entry.destination = portDestination_f(dyn, record);
    }
    entry.saCommand = sourceCommand != 0 ? 1 : 0;
    entry.daCommand = discard != 0 ? GT_MAC_CMD_DISCARD : GT_MAC_CMD_FORWARD;
    const GT_STATUS status = gfdbAddMacEntry(&entry, isStatic);
    if (status == KIT_BUCKET_FULL)
        utlMsgPrint(instance->debugHandle, NO_FREE_RESOURCE, "MAC hash chain");
    else if (status != GT_OK)
        switchTraceError("(%u) swmxMacAdd [%u] - MacAddr:%H", status, instance->index, mac, 6);
    if (status != GT_OK)
        switchTraceInfo(SWMX_MAIN_SOURCE, "swmxMacAdd [%u] - MacAddr:%H", instance->index, mac, 6);
    return status == GT_OK ? SWITCH_OK : SWITCH_ERR_GENERAL;
}

int32_t swmxMacDelete(switchInstanceT *instance, const uint8_t *mac, uint32_t vid)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxMacDelete [%u] vlan=%u", instance != nullptr ? instance->index : 0, vid);
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    const swmxDynT *dyn = swmxDynGet(instance);
    if (vid == 0 || dyn == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    if (dyn->devInitialised == 0)
        return SWMX_NOT_INITIALISED;
    uint32_t wasStatic = 0;
    const GT_STATUS status = gtFdbDelMacEntry(static_cast<uint16_t>(vid), mac, &wasStatic, 1);
    if (status == GT_OK || status == KIT_NO_ENTRY)
        return SWITCH_OK;
    switchTraceError("(%u) swmxMacDelete [%u] - macAddr:%H", status, instance->index, mac, 6);
    switchTraceInfo(SWMX_MAIN_SOURCE, "swmxMacDelete [%u] - macAddr:%H", instance->index, mac, 6);
    return SWITCH_ERR_GENERAL;
}

int32_t swmxMacGetPortNum(switchInstanceT *instance, const uint8_t *mac, uint32_t vid, absPortNumT *port)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxMacGetPortNum [%u]", instance != nullptr ? instance->index : 0);
    if (vid == 0 || vid > VID_LAST)
        return SWITCH_ERR_BAD_CONFIG;
    gfdbMacDbRecordT record{};
    if (gfdbMacDbLookup(static_cast<uint16_t>(vid), mac, &record) != GT_OK)
        return 1;
    if ((record.destination & SWMX_TRUNK_WORD) != 0) {
        const uint16_t tgid = static_cast<uint16_t>(record.destination);
        for (switchTrunkT *trunk = swmxTrunkFirst(); trunk != nullptr; trunk = swmxTrunkNext()) {
            if (trunk->tgid16 == tgid && swmxTrunkGetMasterPort(instance, trunk, port) == SWITCH_OK)
                return SWITCH_OK;
        }
        return 1;
    }
    // The destination names a device and its port on device: the device's
    // own instance and port table give the absolute port.
    const swmxDynT *dyn = swmxDevTable[(record.destination >> 8) & 0x7F];
    if (dyn == nullptr || dyn->switchInstPt == nullptr)
        return SWITCH_ERR_NO_PORT;
    *port = swmxDevicePortAbs(dyn, record.destination & 0xFF);
    return SWITCH_OK;
}

int32_t swmxMacLearningSet(switchInstanceT *instance, uint32_t enable)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxMacLearningSet [%u] - %s learning", instance != nullptr ? instance->index : 0,
                    enable != 0 ? "Enable" : "Disable");
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    uint32_t combined = 0;
    absPortNumT port = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&instance->portMap, &port) == 0) {
        switchPortT *record = switchPortGet(port);
        if (record == nullptr)
            continue;
        absPortNumT stpPort = port;
        auto *trunk = static_cast<switchTrunkT *>(record->trunk);
        absPortNumT master = SWITCH_PORT_NONE;
        if (record->trunkMember != 0 && trunk != nullptr && swmxTrunkGetMasterPort(instance, trunk, &master) == SWITCH_OK)
            stpPort = master;
        uint32_t learn = enable != 0 ? 1 : 0;
        if (learn != 0 && (record->capability & SWITCH_KIND_20000) == 0)
            learn = stpPortActiveGet(stpPort);
        combined |= static_cast<uint32_t>(swmxPortLearnEnableSet(instance, record, learn, LEARN_ACTION));
    }
    const uint8_t device = static_cast<uint8_t>(dyn->devNum);
    uint32_t control = 0;
    if (coreL2IngressControlAddrGet(device, &control) == GT_OK) {
        const uint32_t mask = gfdbGetControlledLearning() != 0 ? CONTROLLED_LEARN_BITS : LEARN_BIT;
        hwPpWriteRegBitMask(device, control, mask, enable != 0 ? mask : 0);
    }
    if (combined != 0) {
        switchTraceError("(%u) swmxMacLearningSet [%u] - Unable to set learning", combined, instance->index);
        return SWITCH_ERR_GENERAL;
    }
    switchTraceInfo(SWMX_MAIN_SOURCE, "swmxMacLearningSet [%u] - %s learning", instance->index,
                    enable != 0 ? "Enable" : "Disable");
    return SWITCH_OK;
}

int32_t swmxMacAgeingTimerSet(switchInstanceT *instance, uint32_t action, uint32_t seconds, uint32_t checkOnly)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxMacAgeingTimerSet [%u] Action:%u Time:%u",
                    instance != nullptr ? instance->index : 0, action, seconds);
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    if (checkOnly != 0)
        return ageingCheck_f(action, seconds);
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    const uint32_t status = ageingApply_f(static_cast<uint8_t>(dyn->devNum), action, seconds);
    if (status != 0) {
        switchTraceError("(%u) swmxMacAgeingTimerSet [%u] - Unable to set ageing", status, instance->index);
        return SWITCH_ERR_GENERAL;
    }
    return SWITCH_OK;
}
