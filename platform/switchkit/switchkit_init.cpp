// The kit's start-up calls.
#include "switchkit_init.h"

#include "switchkit_int.h"
#include "switchkit_log.h"
#include "switchkit_path.h"
#include "switchkit_reg.h"

namespace {

constexpr uint32_t FA_DEVICE_TYPE = 0x000211AB;
constexpr uint32_t REGLIST_SECTIONS = 4;

// Logs a call that only records what it was given and answers 0.
GT_STATUS Recorded(switchKitCallScope &call)
{
    return call.faulted() ? call.faultStatus() : call.answer(GT_OK);
}

// Writes the entries of a register list up to its end marker.
GT_STATUS RegListApply(uint8_t device, const kitRegListEntryT *list, uint32_t count)
{
    if (list == nullptr && count != 0)
        return GT_BAD_PARAM;
    for (uint32_t i = 0; i < count; ++i) {
        const kitRegListEntryT &entry = list[i];
        if (entry.mask == 0) {
            if (entry.address == SWITCHKIT_REGLIST_END)
                return GT_OK;
            if (entry.address >= REGLIST_SECTIONS && entry.address != SWITCHKIT_REGLIST_SECTION_END)
                return GT_BAD_PARAM;
            continue;
        }
        for (uint32_t r = 0; r < entry.repeat; ++r) {
            uint32_t address = entry.address + 4 * r;
            uint32_t value = 0;
            hwPpReadRegister(device, address, &value);
            value = (value & ~entry.mask) | (entry.value & entry.mask);
            hwPpWriteRam(device, address, 1, &value);
        }
    }
    return GT_OK;
}

GT_STATUS RegListWrite(switchKitCallScope &call, uint8_t device, const kitRegListEntryT *list, uint32_t count)
{
    if (call.faulted())
        return call.faultStatus();
    if (kitDevState(device) == nullptr)
        return call.answer(GT_BAD_PARAM);
    return call.answer(RegListApply(device, list, count));
}

std::span<const uint8_t> ListBytes(const kitRegListEntryT *list, uint32_t count)
{
    if (list == nullptr)
        return {};
    return {reinterpret_cast<const uint8_t *>(list), count * sizeof(kitRegListEntryT)};
}

}  // namespace

GT_STATUS coreGeneralInit()
{
    switchKitCallScope call("coreGeneralInit", {});
    return Recorded(call);
}

GT_STATUS coreSysConfigInit()
{
    switchKitCallScope call("coreSysConfigInit", {});
    if (call.faulted())
        return call.faultStatus();
    kitDevModel().reconfiguring.store(true);
    return call.answer(GT_OK);
}

GT_STATUS coreSysConfigDone()
{
    switchKitCallScope call("coreSysConfigDone", {});
    if (call.faulted())
        return call.faultStatus();
    kitDevModel().reconfiguring.store(false);
    return call.answer(GT_OK);
}

bool SwitchKitReconfiguring()
{
    return kitDevModel().reconfiguring.load();
}

GT_STATUS coreCorePhase1Init(const kitCorePhase1ParamsT &params)
{
    switchKitCallScope call("coreCorePhase1Init", {}, SwitchKitRecordBytes(params));
    return Recorded(call);
}

GT_STATUS coreXbarCorePhase1Init(const kitXbarCorePhase1ParamsT &params)
{
    switchKitCallScope call("coreXbarCorePhase1Init", {}, SwitchKitRecordBytes(params));
    return Recorded(call);
}

GT_STATUS corePpPhase1Init(const kitPpPhase1ParamsT &params, uint32_t *deviceType)
{
    switchKitCallScope call("corePpPhase1Init", {params.devNum}, SwitchKitRecordBytes(params));
    if (call.faulted())
        return call.faultStatus();
    if (deviceType == nullptr || params.devNum >= SWITCHKIT_DEVICE_SLOTS)
        return call.answer(GT_BAD_PARAM);
    if (!kitDevRecordMake(params.devNum, params.deviceType))
        return call.answer(GT_FAIL);
    kitDevStateSlot(params.devNum).registerBase = params.registerBase;
    *deviceType = params.deviceType;
    return call.answer(GT_OK);
}

GT_STATUS corePpRegListWrite(uint8_t device, const kitRegListEntryT *list, uint32_t count, uint32_t reloadEeprom)
{
    switchKitCallScope call("corePpRegListWrite", {device, count, reloadEeprom}, ListBytes(list, count));
    return RegListWrite(call, device, list, count);
}

GT_STATUS coreFaPhase1Init(const kitFaPhase1ParamsT &params, uint32_t *faType)
{
    switchKitCallScope call("coreFaPhase1Init", {params.devNum}, SwitchKitRecordBytes(params));
    if (call.faulted())
        return call.faultStatus();
    if (faType == nullptr)
        return call.answer(GT_BAD_PARAM);
    *faType = FA_DEVICE_TYPE;
    return call.answer(GT_OK);
}

GT_STATUS coreFaRegListWrite(uint8_t device, const kitRegListEntryT *list, uint32_t count, uint32_t reloadEeprom)
{
    switchKitCallScope call("coreFaRegListWrite", {device, count, reloadEeprom}, ListBytes(list, count));
    return RegListWrite(call, device, list, count);
}

GT_STATUS coreXbarPhase1Init(const kitXbarPhase1ParamsT &params)
{
    switchKitCallScope call("coreXbarPhase1Init", {params.devNum, params.portCount}, SwitchKitRecordBytes(params));
    return Recorded(call);
}

GT_STATUS coreCorePhase2Init(const kitCorePhase2ParamsT &params)
{
    switchKitCallScope call("coreCorePhase2Init", {}, SwitchKitRecordBytes(params));
    if (call.faulted())
        return call.faultStatus();
    uint32_t size = params.words[0] & SWITCHKIT_RX_BUFFER_SIZE_MASK;
    if (size != 0)
        kitDevModel().rxBufferSize = size;
    return call.answer(GT_OK);
}

GT_STATUS corePpPhase2Init(const kitPpPhase2ParamsT &params)
{
    switchKitCallScope call("corePpPhase2Init", {params.devNum}, SwitchKitRecordBytes(params));
    if (call.faulted())
        return call.faultStatus();
    GT_STATUS status = SwitchKitSdmaBuild(params.devNum, params);
    if (status == GT_OK)
        status = kitDevIntTreeBuild(params.devNum, static_cast<uint16_t>(params.deviceType >> 16));
    return call.answer(status);
}

GT_STATUS coreFaPhase2Init(const kitFaPhase2ParamsT &params)
{
    switchKitCallScope call("coreFaPhase2Init", {params.devNum}, SwitchKitRecordBytes(params));
    return Recorded(call);
}

GT_STATUS coreXbarPhase2Init(const kitXbarPhase2ParamsT &params)
{
    switchKitCallScope call("coreXbarPhase2Init", {params.devNum}, SwitchKitRecordBytes(params));
    return Recorded(call);
}

GT_STATUS coreSysLogicalInit(const kitSysLogicalParamsT &params, uint8_t *buffer, uint32_t size)
{
    switchKitCallScope call("coreSysLogicalInit", {size}, SwitchKitRecordBytes(params));
    if (call.faulted())
        return call.faultStatus();
    kitDevModelT &model = kitDevModel();
    model.sysLogical = params;
    model.workBuffer = buffer;
    model.workBufferSize = size;
    return call.answer(GT_OK);
}

const kitSysLogicalParamsT &SwitchKitSysLogicalGet()
{
    return kitDevModel().sysLogical;
}

GT_STATUS coreDevNumChangeRegister(GT_STATUS (*routine)(uint8_t oldDevice, uint8_t newDevice))
{
    switchKitCallScope call("coreDevNumChangeRegister", {routine != nullptr ? 1u : 0u});
    if (call.faulted())
        return call.faultStatus();
    kitDevModel().devNumChange = routine;
    return call.answer(GT_OK);
}

GT_STATUS corePpLogicalInit(const kitPpLogicalParamsT &params, kitDevRecordT *record)
{
    switchKitCallScope call("corePpLogicalInit", {params.devNum}, SwitchKitRecordBytes(params));
    if (call.faulted())
        return call.faultStatus();
    const kitDevStateT *state = kitDevState(params.devNum);
    if (state == nullptr || record == nullptr)
        return call.answer(GT_BAD_PARAM);
    return call.answer(GT_OK);
}

GT_STATUS coreLibraryInit(kitLibraryT library, std::span<const uint32_t> args)
{
    switchKitCallScope call("coreLibraryInit", {static_cast<uint32_t>(library)},
                            {reinterpret_cast<const uint8_t *>(args.data()), args.size_bytes()});
    if (call.faulted())
        return call.faultStatus();
    if (library >= kitLibraryT::Count)
        return call.answer(GT_BAD_PARAM);
    kitDevModel().libraries.set(static_cast<size_t>(library));
    // The data path's forwarding-database calls answer "not initialised"
    // until the bridge library is.
    if (library == kitLibraryT::Bridge)
        SwitchKitPathKitInitialisedSet(true);
    return call.answer(GT_OK);
}

bool SwitchKitLibraryIsInitialised(kitLibraryT library)
{
    return library < kitLibraryT::Count && kitDevModel().libraries.test(static_cast<size_t>(library));
}

GT_STATUS coreBridgeSettingSet(uint32_t setting, uint32_t value)
{
    switchKitCallScope call("coreBridgeSettingSet", {setting, value});
    if (call.faulted())
        return call.faultStatus();
    kitDevModel().bridgeSettings[setting] = value;
    return call.answer(GT_OK);
}

GT_STATUS coreDescSizeGet(uint32_t kind, uint32_t deviceType, uint32_t *size)
{
    switchKitCallScope call("coreDescSizeGet", {kind, deviceType});
    if (call.faulted())
        return call.faultStatus();
    if (size == nullptr || kind > 2 || SwitchKitFamilyFind(deviceType >> 16) == nullptr)
        return call.answer(GT_BAD_PARAM);
    *size = SWITCHKIT_DESC_SIZE;
    return call.answer(GT_OK);
}

GT_STATUS corePhyAddrSet(uint8_t device, uint8_t port, uint8_t address)
{
    switchKitCallScope call("corePhyAddrSet", {device, port, address});
    if (call.faulted())
        return call.faultStatus();
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr || port >= state->record.portCount)
        return call.answer(GT_BAD_PARAM);
    state->phyAddr[port] = address;
    return call.answer(GT_OK);
}

uint8_t SwitchKitPhyAddrGet(uint8_t device, uint8_t port)
{
    const kitDevStateT *state = kitDevState(device);
    return state != nullptr && port < SWITCHKIT_DEVICE_PORT_SLOTS ? state->phyAddr[port] : 0;
}

GT_STATUS coreXgPortConfigSet(uint8_t device, const std::array<uint32_t, 2> &record, uint32_t enable)
{
    switchKitCallScope call("coreXgPortConfigSet", {device, record[0], record[1], enable});
    if (call.faulted())
        return call.faultStatus();
    return call.answer(kitDevState(device) != nullptr ? GT_OK : GT_BAD_PARAM);
}

GT_STATUS corePpControlSet(uint8_t device, uint32_t value)
{
    switchKitCallScope call("corePpControlSet", {device, value});
    if (call.faulted())
        return call.faultStatus();
    return call.answer(kitDevState(device) != nullptr ? GT_OK : GT_BAD_PARAM);
}

GT_STATUS coreBoardInsert(uint32_t boardIndex, uint32_t revision, uint32_t localUnit, uint32_t reloadEeprom,
                          uint32_t deviceSelect)
{
    switchKitCallScope call("coreBoardInsert", {boardIndex, revision, localUnit, reloadEeprom, deviceSelect});
    return call.faulted() ? call.faultStatus() : call.answer(GT_NOT_SUPPORTED);
}

GT_STATUS coreDeviceRemove(uint8_t device)
{
    switchKitCallScope call("coreDeviceRemove", {device});
    return call.faulted() ? call.faultStatus() : call.answer(GT_NOT_SUPPORTED);
}

GT_STATUS coreSysControl(uint32_t control, uint8_t first, uint8_t second)
{
    switchKitCallScope call("coreSysControl", {control, first, second});
    return call.faulted() ? call.faultStatus() : call.answer(GT_NOT_SUPPORTED);
}

GT_STATUS coreDefaultInit(const std::array<uint32_t, 45> &libParams)
{
    switchKitCallScope call("coreDefaultInit", {}, SwitchKitRecordBytes(libParams));
    return call.faulted() ? call.faultStatus() : call.answer(GT_NOT_SUPPORTED);
}
