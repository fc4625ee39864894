// Device health: the hash mode of the packet processors, the two silicon
// checks and the lockup poll of devices whose silicon can lock up.
#include "log.h"
#include "swmxmain.h"
#include "switchkit_device.h"
#include "switchkit_qos.h"
#include "switchkit_reg.h"
#include "switrace.h"

namespace {

constexpr uint32_t D2_REGISTER = 0x01900000;
constexpr uint32_t D2_ENABLE_BIT = 0x02000000;  // bit 25
constexpr uint32_t D2_READ_BIT = 26;
constexpr uint32_t LOCKUP_PROBE_ADDRESS = 0x20000000;
constexpr uint8_t REVISION_D2_CANDIDATE = 1;
constexpr uint8_t REVISION_BUG_LAST = 1;
constexpr uint32_t LOCKUP_TICK_QUEUE = 0;
constexpr uint32_t LOG_TYPE_SWITCH = 66;
constexpr uint32_t LOG_SUBTYPE_LOCKUP = 3;
constexpr uint32_t LOG_SEVERITY_LOCKUP = 4;

// Family 1 with one of the device ids whose silicon the checks concern.
bool checkedSilicon_f(const switchKitDeviceT *device)
{
    if (device == nullptr || device->family != SWITCHKIT_FAMILY_GIGABIT || device->vendorId != SWITCHKIT_VENDOR_ID)
        return false;
    return device->deviceId == 0x00E1 || device->deviceId == 0x00F1 || device->deviceId == 0x00D1;
}

const switchKitDeviceT *kitDevice_f(const swmxDynT *dyn)
{
    return SwitchKitDeviceGet(static_cast<uint8_t>(dyn->devNum));
}

}  // namespace

utlTimerT swmxPpLockupTimer_f{};

int32_t swmxDeviceSetHashMode(switchInstanceT *instance, uint32_t operation, uint32_t mode)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxDeviceSetHashMode, operation[%s], mode[%u]\r\n",
                    operation == SWMX_HASH_ENABLE ? "ENABLE" : "DISABLE", mode);
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    const uint32_t disable = operation != SWMX_HASH_ENABLE ? 1 : 0;
    uint32_t *flag = nullptr;
    GT_STATUS (*kitEnable)(uint32_t) = nullptr;
    switch (mode) {
    case SWMX_HASH_L2:
        if (disable == 0)
            return SWITCH_OK;
        switchTraceError("(%u) swmxDeviceSetHashMode - L2 Hashing cannot be disabled (%u)", 1, __LINE__);
        return SWMX_ERR_INVALID;
    case SWMX_HASH_L3:
        flag = &instance->hashL3Disabled;
        kitEnable = coreL3HashEnable;
        break;
    case SWMX_HASH_L4:
        flag = &instance->hashL4Disabled;
        kitEnable = coreL4HashEnable;
        break;
    default:
        switchTraceError("(%u) swmxDeviceSetHashMode - Hash mode invalid (%u)", 1, __LINE__);
        return SWMX_ERR_INVALID;
    }
    // The flag says what the hardware does: it changes only when the kit did.
    if (kitEnable(disable == 0 ? 1 : 0) != GT_OK)
        return SWITCH_ERR_GENERAL;
    *flag = disable;
    return SWITCH_OK;
}

uint32_t swmxPpHasD2Silicon(swmxDynT *dyn, uint32_t *hasD2)
{
    const uint8_t device = static_cast<uint8_t>(dyn->devNum);
    const switchKitDeviceT *record = kitDevice_f(dyn);
    if (!checkedSilicon_f(record) || record->revision != REVISION_D2_CANDIDATE) {
        *hasD2 = 0;
        return 0;
    }
    GT_STATUS status = hwPpWriteRegBitMask(device, D2_REGISTER, D2_ENABLE_BIT, D2_ENABLE_BIT);
    if (status != GT_OK) {
        switchTraceError("(%u) swmxPpHasD2Silicon(): [%u]\r\n    hwPpWriteRegBitMask() returned %x\r\n", 1,
                         device, status, 2);
        return 1;
    }
    uint32_t bit = 0;
    status = hwPpGetRegField(device, D2_REGISTER, D2_READ_BIT, 1, &bit);
    if (status != GT_OK) {
        switchTraceError("(%u) swmxPpHasD2Silicon(): [%u]\r\n    hwPpGetRegField() returned %x\r\n", 1, device,
                         status, 2);
        return 1;
    }
    *hasD2 = bit == 1 ? 1 : 0;
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxPpHasD2Silicon(): [%u]\r\n    ppHasD2Silicon = %s\r\n", device,
                    *hasD2 != 0 ? "TRUE" : "FALSE");
    return 0;
}

uint32_t swmxPpHasSiliconBug(const swmxDynT *dyn)
{
    const switchKitDeviceT *record = kitDevice_f(dyn);
    return checkedSilicon_f(record) && record->revision <= REVISION_BUG_LAST && dyn->ppHasD2Silicon == 0 ? 1 : 0;
}

void swmxPpLockupTimerInit()
{
    utlTimerInit(&swmxPpLockupTimer_f, LOCKUP_TICK_QUEUE, swmxDetectPpLockup, 0);
    utlTimerTimeoutSet(&swmxPpLockupTimer_f, SWMX_LOCKUP_POLL_TICKS);
}

void swmxDetectPpLockup(uintptr_t)
{
    uint8_t device = 0;
    for (GT_STATUS walk = coreDeviceFirstGet(&device); walk == GT_OK; walk = coreDeviceNextGet(device, &device)) {
        const swmxDynT *dyn = swmxDevTable[device];
        if (dyn == nullptr || swmxPpHasSiliconBug(dyn) == 0)
            continue;
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxDetectPpLockup():\r\nPolling PP %u\r\n", device);
        uint32_t word = 0;
        if (hwPpReadRam(device, LOCKUP_PROBE_ADDRESS, 1, &word) != GT_OK) {
            switchTraceLine(SWMX_MAIN_SOURCE, "swmxDetectPpLockup():\r\nLockup detected in PP %u\r\n", device);
            logMessageGenerate(SWMX_MAIN_SOURCE, __LINE__, SWITCH_MODULE_ID, LOG_TYPE_SWITCH, LOG_SUBTYPE_LOCKUP,
                               LOG_SEVERITY_LOCKUP, nullptr, 0, 0, "PP memory check");
            return;
        }
    }
    utlTimerStart(&swmxPpLockupTimer_f);
}
