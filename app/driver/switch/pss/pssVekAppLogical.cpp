// The logical initialisation: the system record, each device's logical
// record, the library initialisation and the bridge settings after it;
// and the kit's renumbering of a device.
#include <cstring>

#include "pssVekAppInt.h"

namespace {

constexpr uint32_t SYS_GROUP_WORD = 8;
// Device groups by the first device's PCI device id, for word 8.
constexpr std::array<uint16_t, 5> GROUP_A{0x93, 0x95, 0x1A3, 0x1A5, 0x1A7};
constexpr std::array<uint16_t, 6> GROUP_B{0xD00, 0xD01, 0xD02, 0xD04, 0xD05, 0xD06};
constexpr std::array<uint16_t, 6> GROUP_C{0xD10, 0xD11, 0xD12, 0xD14, 0xD15, 0xD16};
constexpr uint32_t PP_WORD10_INDEX = 5;  // word 10 within words 5 to 11
constexpr uint32_t LIB_BRIDGE_WORD = 4;
constexpr uint32_t DEV_WORD_DEVICE_SHIFT = 8;
constexpr uint32_t DEV_WORD_DEVICE_MASK = 0xFF00;

GT_STATUS sysLogical_f(uint8_t revision, const vekAppBoardFuncsT &funcs)
{
    kitSysLogicalParamsT sys{};
    if (funcs.sysLogicalParamsGet != nullptr) {
        const GT_STATUS status = funcs.sysLogicalParamsGet(revision, &sys);
        if (status != GT_OK)
            return status;
    }
    const uint16_t id = vekAppFirstDeviceId();
    uint32_t &groupWord = sys.words7To23[SYS_GROUP_WORD - 7];
    if (vekAppIdInGroup(GROUP_A, id) || vekAppIdInGroup(GROUP_B, id))
        groupWord = 2;
    else if (vekAppIdInGroup(GROUP_C, id))
        groupWord = 0;
    GT_STATUS status = vekAppParamsSysLogicalApply(&sys);
    if (status != GT_OK)
        return status;
    std::array<uint8_t, VEK_APP_WORK_BUFFER_SIZE> &buffer = vekAppState_g.workBuffer;
    return coreSysLogicalInit(sys, buffer.data(), VEK_APP_WORK_BUFFER_SIZE);
}

GT_STATUS ppLogical_f(uint8_t revision, const vekAppBoardFuncsT &funcs, const vekAppDevListT &list,
                      vekAppInitCtlT *ctl)
{
    for (uint32_t k = 0; k < VEK_APP_MAX_DEVICES; ++k) {
        const uint8_t device = vekAppDevMap[k];
        if (!vekAppDevListed(device) || vekAppDevInfo[device].inSystem != 1)
            continue;
        vekAppDevInfoT &entry = vekAppDevInfo[device];
        const vekAppExitsT &exits = vekAppState_g.exits;
        if (exits.exit4 != nullptr) {
            const GT_STATUS result = exits.exit4(ctl, entry.devNum);
            if (ctl->status == VEK_APP_CTL_STOP || result != GT_OK)
                return result;
            if (ctl->status == VEK_APP_CTL_SKIP)
                continue;
        }
        kitPpLogicalParamsT params{};
        if (funcs.ppLogicalParamsGet != nullptr) {
            const GT_STATUS status = funcs.ppLogicalParamsGet(revision, entry.devNum, &params);
            if (status != GT_OK)
                return status;
        }
        entry.logicalByte = params.byte2;
        params.byte1 = entry.localUnitNum;
        params.words5To11[PP_WORD10_INDEX] = list.numFa != 0 ? 1 : 0;
        vekAppParamsPpLogicalApply(&params, entry.devNum);
        const GT_STATUS status = corePpLogicalInit(params, &entry.kitDevice);
        if (status != GT_OK)
            return status;
        entry.logicalDone = 1;
    }
    return GT_OK;
}

GT_STATUS library_f(uint8_t revision, const vekAppBoardFuncsT &funcs)
{
    vekAppLibParamsT lib{};
    if (funcs.libParamsGet != nullptr) {
        const GT_STATUS status = funcs.libParamsGet(revision, &lib);
        if (status != GT_OK)
            return status;
    }
    vekAppParamsLibApply(&lib);
    GT_STATUS status = vekAppLibInit(&lib);
    if (status != GT_OK)
        return status;
    if (vekAppIdInGroup(GROUP_A, vekAppFirstDeviceId()))
        return GT_OK;
    if (lib.words[LIB_BRIDGE_WORD] == 0) {
        status = coreBridgeSettingSet(0, 0);
        if (status == GT_OK)
            status = coreBridgeSettingSet(1, 1);
    } else {
        status = coreBridgeSettingSet(0, 1);
    }
    return status == GT_OK ? GT_OK : GT_FAIL;
}

}  // namespace

GT_STATUS vekAppLogicalInit(uint8_t revision, const vekAppBoardFuncsT &funcs, const vekAppDevListT &list,
                            vekAppInitCtlT *ctl)
{
    GT_STATUS status = sysLogical_f(revision, funcs);
    if (status != GT_OK)
        return status;
    status = coreDevNumChangeRegister(vekAppDevNumChange);
    if (status != GT_OK)
        return status;
    status = ppLogical_f(revision, funcs, list, ctl);
    if (status != GT_OK)
        return status;
    return library_f(revision, funcs);
}

uint16_t vekAppFirstDeviceId()
{
    const uint8_t first = vekAppDevMap[0];
    return vekAppDevListed(first) ? static_cast<uint16_t>(vekAppDevInfo[first].kitDevice.deviceType >> 16) : 0;
}

GT_STATUS vekAppDevNumChange(uint8_t oldDevice, uint8_t newDevice)
{
    if (oldDevice >= VEK_APP_MAX_DEVICES || newDevice >= VEK_APP_MAX_DEVICES)
        return GT_BAD_PARAM;
    if (oldDevice == newDevice)
        return GT_OK;
    vekAppDevInfoT &moved = vekAppDevInfo[newDevice];
    moved = vekAppDevInfo[oldDevice];
    moved.devNum = newDevice;
    moved.prevDevNum = oldDevice;
    vekAppDevInfo[oldDevice] = vekAppDevInfoT{};
    kitDevRecordT &record = moved.kitDevice;
    for (uint32_t i = 0; record.words != nullptr && i < record.wordCount; ++i)
        record.words[i] = (record.words[i] & ~DEV_WORD_DEVICE_MASK) |
                          (static_cast<uint32_t>(newDevice) << DEV_WORD_DEVICE_SHIFT);
    return GT_OK;
}
