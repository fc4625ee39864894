// Phases 1 and 2: the kit's core stages (once per system), then each
// packet processor, fabric adapter and crossbar of the device list that is
// not up already, with the records the board's routines fill in.
#include "pssVekAppInt.h"
#include "pssVekAppIntWa.h"
#include "switchkit_initbuf.h"

namespace {

// The core phase-1 record's word that asks for the kit's buffer hand-back.
constexpr uint32_t CORE_BUFFER_WORD = 4;

uint32_t coreBufferWanted_f = 0;

GT_STATUS corePhase1_f(uint8_t revision, const vekAppBoardFuncsT &funcs, const vekAppDevListT &list)
{
    if (vekAppState_g.sysInitialised == 0) {
        kitCorePhase1ParamsT core{};
        if (funcs.coreParams1Get != nullptr) {
            const GT_STATUS status = funcs.coreParams1Get(revision, &core);
            if (status != GT_OK)
                return status;
        }
        vekAppParamsCore1Apply(&core);
        coreBufferWanted_f = core.words[CORE_BUFFER_WORD];
        const GT_STATUS status = coreCorePhase1Init(core);
        if (status != GT_OK)
            return status;
    }
    if (funcs.xbarCoreParams1Get != nullptr && list.numXbar != 0) {
        kitXbarCorePhase1ParamsT xbarCore{};
        const GT_STATUS status = funcs.xbarCoreParams1Get(revision, &xbarCore);
        if (status != GT_OK)
            return status;
        return coreXbarCorePhase1Init(xbarCore);
    }
    return GT_OK;
}

GT_STATUS ppRegList_f(uint8_t revision, const vekAppBoardFuncsT &funcs, const vekAppDevInfoT &entry)
{
    const kitRegListEntryT *regList = nullptr;
    uint32_t count = 0;
    const GT_STATUS status =
        funcs.ppRegListGet != nullptr
            ? funcs.ppRegListGet(revision, entry.devNum, &regList, &count)
            : vekAppPpRegListDefault(entry.kitDevice.deviceType, vekAppState_g.regListVariant, &regList, &count);
    if (status != GT_OK)
        return status;
    return corePpRegListWrite(entry.devNum, regList, count, vekAppState_g.reloadEeprom);
}

GT_STATUS ppPhase1_f(uint8_t revision, const vekAppBoardFuncsT &funcs, uint8_t device)
{
    vekAppDevInfoT &entry = vekAppDevInfo[device];
    if (vekAppState_g.ppPhase2Done[device] != 0) {
        entry.phase1Seen = 1;
        return GT_OK;
    }
    kitPpPhase1ParamsT params{};
    if (funcs.ppParams1Get != nullptr) {
        const GT_STATUS status = funcs.ppParams1Get(revision, device, &params);
        if (status != GT_OK)
            return status;
    }
    entry.devNum = params.devNum;
    entry.inSystem = 1;
    entry.phase1Seen = 1;
    if (coreBufferWanted_f == 1) {
        std::array<uint8_t, SWITCHKIT_PP_BUFFER_SIZE> buffer{};
        uint32_t length = 0;
        if (corePpBufferGet(buffer.data(), &length) == GT_OK)
            corePpBufferSet(entry.devNum, buffer.data(), length);
    }
    uint32_t deviceType = 0;
    const GT_STATUS status = corePpPhase1Init(params, &deviceType);
    if (status != GT_OK)
        return status;
    entry.ppPhase1Done = 1;
    entry.kitDevice.deviceType = deviceType;
    return ppRegList_f(revision, funcs, entry);
}

GT_STATUS faPhase1_f(uint8_t revision, const vekAppBoardFuncsT &funcs, uint8_t device)
{
    kitFaPhase1ParamsT params{};
    GT_STATUS status = funcs.faParams1Get(revision, device, &params);
    if (status != GT_OK)
        return status;
    uint32_t faType = 0;
    status = coreFaPhase1Init(params, &faType);
    if (status != GT_OK)
        return status;
    const uint8_t devNum = vekAppDevInfo[device].devNum;
    const kitRegListEntryT *regList = nullptr;
    uint32_t count = 0;
    status = funcs.faRegListGet != nullptr
                 ? funcs.faRegListGet(revision, devNum, &regList, &count)
                 : vekAppFaRegListDefault(vekAppDevInfo[device].kitDevice.deviceType, &regList, &count);
    if (status != GT_OK)
        return status;
    return coreFaRegListWrite(devNum, regList, count, 0);
}

}  // namespace

GT_STATUS vekAppPhase1(uint8_t revision, const vekAppBoardFuncsT &funcs, const vekAppDevListT &list)
{
    GT_STATUS status = corePhase1_f(revision, funcs, list);
    if (status != GT_OK)
        return status;
    for (uint32_t i = 0; i < list.numPp; ++i) {
        if (!vekAppDevListed(list.devices[i]))
            continue;
        status = ppPhase1_f(revision, funcs, list.devices[i]);
        if (status != GT_OK)
            return status;
    }
    for (uint32_t i = 0; funcs.faParams1Get != nullptr && i < list.numFa; ++i) {
        const uint8_t device = list.devices[i];
        if (!vekAppDevListed(device) || vekAppState_g.faPhase2Done[device] != 0)
            continue;
        status = faPhase1_f(revision, funcs, device);
        if (status != GT_OK)
            return status;
    }
    for (uint32_t i = 0; funcs.xbarParams1Get != nullptr && i < list.numXbar; ++i) {
        const uint8_t device = list.devices[i];
        if (!vekAppDevListed(device) || vekAppState_g.xbarPhase2Done[device] != 0)
            continue;
        kitXbarPhase1ParamsT params{};
        status = funcs.xbarParams1Get(revision, device, &params);
        if (status == GT_OK)
            status = coreXbarPhase1Init(params);
        if (status != GT_OK)
            return status;
    }
    return GT_OK;
}

GT_STATUS vekAppPhase2(uint8_t revision, const vekAppBoardFuncsT &funcs, const vekAppDevListT &list)
{
    vekAppStateT &state = vekAppState_g;
    GT_STATUS status = GT_OK;
    if (state.sysInitialised == 0) {
        kitCorePhase2ParamsT core{};
        if (funcs.coreParams2Get != nullptr)
            status = funcs.coreParams2Get(revision, &core);
        if (status == GT_OK)
            status = coreCorePhase2Init(core);
        if (status != GT_OK)
            return status;
    }
    for (uint32_t i = 0; i < list.numPp; ++i) {
        const uint8_t device = list.devices[i];
        if (!vekAppDevListed(device))
            continue;
        vekAppDevInfoT &entry = vekAppDevInfo[device];
        if (state.ppPhase2Done[device] != 0) {
            entry.ppPhase2Done = 1;
            continue;
        }
        if (entry.inSystem != 1)
            continue;
        kitPpPhase2ParamsT params{};
        if (funcs.ppParams2Get != nullptr)
            status = funcs.ppParams2Get(revision, entry.devNum, &params);
        entry.prevDevNum = entry.devNum;
        if (status == GT_OK)
            status = corePpPhase2Init(params);
        // With its rings built the device's interrupts can be taken.
        if (status == GT_OK)
            status = pssVekAppIntTreeInstall(entry.devNum);
        if (status != GT_OK)
            return status;
        state.ppPhase2Done[device] = 1;
        entry.ppPhase2Done = 1;
    }
    for (uint32_t i = 0; funcs.faParams2Get != nullptr && i < list.numFa; ++i) {
        const uint8_t device = list.devices[i];
        if (!vekAppDevListed(device) || state.faPhase2Done[device] != 0)
            continue;
        kitFaPhase2ParamsT params{};
        const uint8_t devNum = vekAppDevInfo[device].devNum;
        status = funcs.faParams2Get(revision, devNum, &params);
        params.devNum = devNum;
        if (status == GT_OK)
            status = coreFaPhase2Init(params);
        if (status != GT_OK)
            return status;
        state.faPhase2Done[device] = 1;
    }
    for (uint32_t i = 0; funcs.xbarParams2Get != nullptr && i < list.numXbar; ++i) {
        const uint8_t device = list.devices[i];
        if (!vekAppDevListed(device) || state.xbarPhase2Done[device] != 0)
            continue;
        kitXbarPhase2ParamsT params{};
        const uint8_t devNum = vekAppDevInfo[device].devNum;
        status = funcs.xbarParams2Get(revision, devNum, &params);
        params.devNum = devNum;
        if (status == GT_OK)
            status = coreXbarPhase2Init(params);
        if (status != GT_OK)
            return status;
        state.xbarPhase2Done[device] = 1;
    }
    return GT_OK;
}
