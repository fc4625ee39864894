// The Vornak main boards' routine record and its routines for phase 2, the
// logical initialisation and the library record, and the board settings
// after them: PHY addresses, register settings, the fabric configuration
// and the PHYs' start.
#include <array>
#include <cstring>

#include "pssVekOs.h"
#include "pssVekVornak.h"
#include "pssVekVornakInt.h"
#include "switchkit_phy.h"
#include "switchkit_reg.h"

namespace {

constexpr uint32_t PP_PARAM_KIND = 1;
constexpr uint32_t PP_PARAM_UNIT_BYTE = 5;
constexpr uint8_t VORNAK_PORTS = 12;
constexpr std::array<uint8_t, VORNAK_PORTS> phyAddresses_f = {0x13, 0x12, 0x11, 0x08, 0x09, 0x0A,
                                                              0x0E, 0x0F, 0x10, 0x0D, 0x0C, 0x0B};
constexpr uint8_t MODULE_10G_PHY = 1;
constexpr uint32_t RX_RING_ELEMENTS = 256;
constexpr uint32_t TX_RING_ELEMENTS = 2048;
constexpr uint32_t AU_ELEMENTS = 4096;
constexpr uint32_t RX_BUFFER_SIZE = 0x608;
// Descriptor size kinds of the kit: receive, transmit, address update.
constexpr uint32_t DESC_RX = 0;
constexpr uint32_t DESC_TX = 1;
constexpr uint32_t DESC_AU = 2;

// PHY start on a gigabit port: the vendor register, then clause 22 control
// (reset, auto-negotiation, full duplex, 1000 Mbit/s).
constexpr uint8_t PHY_VENDOR_REGISTER = 20;
constexpr uint16_t PHY_VENDOR_VALUE = 0x0CEA;
constexpr uint8_t PHY_CONTROL_REGISTER = 0;
constexpr uint16_t PHY_CONTROL_START = 0x9140;

struct maskedWriteT {
    uint32_t address, mask, value;
};
constexpr std::array<std::array<uint32_t, 2>, 4> plainWrites_f = {
    {{0x40800050, 0x4000}, {0x40800054, 0x4100}, {0x40800058, 0x4200}, {0x4080005C, 0x4300}}};
constexpr std::array<maskedWriteT, 7> maskedWrites_f = {{
    {0x4208003C, 0x3FF0, 0x1290},
    {0x4208803C, 0x3FF0, 0x1290},
    {0x4209003C, 0x3FF0, 0x1290},
    {0x4218003C, 0x3FF0, 0x1290},
    {0x41000040, 0xF, 0xF},
    {0x40000058, 0x400000, 0},
    {0x02040000, 0x100000, 0x100000},
}};
constexpr maskedWriteT otherBoardsWrite_f{0x4210804C, 0x10, 0};
constexpr maskedWriteT otherBoardsFirstWrite_f{0x0180000C, 0x80, 0};
constexpr maskedWriteT lastWrite_f{0x4000002C, 0xFFFFFFFF, 0x007DFA01};
// The 10-gigabit port configuration of a 10G module's device.
constexpr std::array<uint32_t, 2> xgPortConfig_f = {4, 0xF7};

uint32_t DeviceTypeOf(uint32_t boardIndex)
{
    switch (boardIndex) {
    case PSS_VEK_BOARD_10G:
        return 0x01D111AB;
    case PSS_VEK_BOARD_VORNAK:
    case PSS_VEK_BOARD_12SFP:
    case PSS_VEK_BOARD_12CU:
        return 0x00D111AB;
    case PSS_VEK_BOARD_10G_I:
        return 0x015111AB;
    case PSS_VEK_BOARD_VORNAK_G:
    case PSS_VEK_BOARD_VORNAK_SFP:
    case PSS_VEK_BOARD_12SFP_I:
    case PSS_VEK_BOARD_12CU_I:
        return 0x011111AB;
    default:
        vekAppVornakUnreachable();
    }
}

// One area of `count` descriptors of size kind `kind` from the DMA area.
bool AreaTake(uint32_t kind, uint32_t deviceType, uint32_t count, bool zeroed, void **area, uint32_t *size)
{
    uint32_t element = 0;
    if (coreDescSizeGet(kind, deviceType, &element) != GT_OK)
        return false;
    *size = element * count;
    *area = pssVekOsDmaMalloc(*size);
    if (zeroed)
        std::memset(*area, 0, *size);
    return true;
}

// The packet processor's descriptor areas: 0x1C when a size is not known.
GT_STATUS vekAppPpDescAlloc(kitPpPhase2ParamsT *record)
{
    const uint32_t type = record->deviceType;
    if (!AreaTake(DESC_RX, type, RX_RING_ELEMENTS, false, &record->rxDescArea, &record->rxDescAreaSize) ||
        !AreaTake(DESC_TX, type, TX_RING_ELEMENTS, true, &record->txDescArea, &record->txDescAreaSize) ||
        !AreaTake(DESC_AU, type, AU_ELEMENTS, true, &record->auArea, &record->auAreaSize))
        return GT_OUT_OF_CPU_MEM;
    record->word7 = 0;
    record->rxBufferAlloc = pssVekRxBufferAlloc;
    record->auQueueSize = AU_ELEMENTS;
    return GT_OK;
}

// The devices taking part, in store order.
template <typename F>
void ForEachInSystem(F &&visit)
{
    for (const vekAppDevInfoT &info : vekAppDevInfo)
        if (info.inSystem == 1)
            visit(info);
}

void MaskedWrite(uint8_t device, const maskedWriteT &write)
{
    hwPpWriteRegBitMask(device, write.address, write.mask, write.value);
}

void BoardRegistersSet(uint8_t device)
{
    for (const auto &[address, value] : plainWrites_f)
        hwPpWriteRegister(device, address, value);
    for (const maskedWriteT &write : maskedWrites_f)
        MaskedWrite(device, write);
}

void PhysStart(const vekAppDevInfoT &info)
{
    switch (vekAppVornakBoardIndexOf(info.devNum)) {
    case PSS_VEK_BOARD_10G:
    case PSS_VEK_BOARD_10G_I:
        coreXgPortConfigSet(info.devNum, xgPortConfig_f, 1);
        return;
    case PSS_VEK_BOARD_VORNAK:
    case PSS_VEK_BOARD_12SFP:
    case PSS_VEK_BOARD_12CU:
    case PSS_VEK_BOARD_VORNAK_G:
    case PSS_VEK_BOARD_VORNAK_SFP:
    case PSS_VEK_BOARD_12SFP_I:
    case PSS_VEK_BOARD_12CU_I:
        for (uint8_t port = 0; port < VORNAK_PORTS; ++port) {
            corePhyRegWrite(info.devNum, port, PHY_VENDOR_REGISTER, PHY_VENDOR_VALUE);
            corePhyRegWrite(info.devNum, port, PHY_CONTROL_REGISTER, PHY_CONTROL_START);
        }
        return;
    default:
        vekAppVornakUnreachable();
    }
}

}  // namespace

GT_STATUS vekAppVornakFuncsGet(uint8_t, vekAppBoardFuncsT *funcs)
{
    if (funcs == nullptr)
        return GT_FAIL;
    *funcs = {};
    funcs->deviceCountsGet = vekAppVornakDeviceCountsGet;
    funcs->coreParams1Get = vekAppVornakCoreParams1Get;
    funcs->ppParams1Get = vekAppVornakPpParams1Get;
    funcs->faParams1Get = vekAppVornakFaParams1Get;
    funcs->xbarParams1Get = vekAppVornakXbarParams1Get;
    funcs->afterPhase1 = vekAppVornakAfterPhase1;
    funcs->coreParams2Get = vekAppVornakCoreParams2Get;
    funcs->ppParams2Get = vekAppVornakPpParams2Get;
    funcs->faParams2Get = vekAppVornakFaParams2Get;
    funcs->xbarParams2Get = vekAppVornakXbarParams2Get;
    funcs->afterPhase2 = vekAppVornakAfterPhase2;
    funcs->sysLogicalParamsGet = vekAppVornakSysLogicalParamsGet;
    funcs->ppLogicalParamsGet = vekAppVornakPpLogicalParamsGet;
    funcs->libParamsGet = vekAppVornakLibParamsGet;
    funcs->afterLogicalInit = vekAppVornakAfterLogicalInit;
    funcs->ppRegListGet = vekAppVornakPpRegListGet;
    funcs->faRegListGet = vekAppVornakFaRegListGet;
    return GT_OK;
}

GT_STATUS vekAppVornakCoreParams2Get(uint8_t, kitCorePhase2ParamsT *params)
{
    params->words = {RX_BUFFER_SIZE, 0, 0, 0, 0};
    return GT_OK;
}

GT_STATUS vekAppVornakPpParams2Get(uint8_t, uint8_t device, kitPpPhase2ParamsT *params)
{
    kitPpPhase2ParamsT record{};
    record.devNum = device;
    record.registerBase = vekAppDevInfo[device].pciInfo.registerBase;
    record.deviceType = DeviceTypeOf(vekAppVornakBoardIndexOf(device));
    record.words8To11 = {13, 13, 13, 13};
    record.words12To15 = {12, 12, 12, 12};
    record.word20 = 0;
    const GT_STATUS status = vekAppPpDescAlloc(&record);
    *params = record;
    return status;
}

GT_STATUS vekAppVornakFaParams2Get(uint8_t, uint8_t device, kitFaPhase2ParamsT *params)
{
    params->devNum = device;
    params->byte1 = device;
    return GT_OK;
}

GT_STATUS vekAppVornakXbarParams2Get(uint8_t, uint8_t device, kitXbarPhase2ParamsT *params)
{
    params->devNum = device;
    params->byte1 = device;
    params->word1 = 1;
    return GT_OK;
}

GT_STATUS vekAppVornakAfterPhase2(uint8_t)
{
    GT_STATUS status = GT_OK;
    ForEachInSystem([&status](const vekAppDevInfoT &info) {
        switch (vekAppVornakBoardIndexOf(info.devNum)) {
        case PSS_VEK_BOARD_10G:
        case PSS_VEK_BOARD_10G_I:
            status = corePhyAddrSet(info.devNum, 0, MODULE_10G_PHY);
            return;
        case PSS_VEK_BOARD_VORNAK:
        case PSS_VEK_BOARD_VORNAK_G:
        case PSS_VEK_BOARD_VORNAK_SFP:
            for (uint8_t port = 0; port < VORNAK_PORTS; ++port)
                status = corePhyAddrSet(info.devNum, port, phyAddresses_f[port]);
            return;
        case PSS_VEK_BOARD_12SFP:
        case PSS_VEK_BOARD_12CU:
        case PSS_VEK_BOARD_12SFP_I:
        case PSS_VEK_BOARD_12CU_I:
            return;
        default:
            vekAppVornakUnreachable();
        }
    });
    return status;
}

GT_STATUS vekAppVornakSysLogicalParamsGet(uint8_t, kitSysLogicalParamsT *params)
{
    kitSysLogicalParamsT record{};
    record.maxVid = 4095;
    record.vidxCount = 8191;
    record.word2 = 1;
    record.nextHops = 2500;
    record.prefixes = 15000;
    record.mcRoutes = 1024;
    record.mcOutLifIds = 2040;
    // Words 7 to 23.
    record.words7To23 = {0, 1, 20, 32768, 100, 50, 500, 8, 0, 0, 0, 0, 500, 0, 0, 0, 0};
    *params = record;
    return GT_OK;
}

GT_STATUS vekAppVornakPpLogicalParamsGet(uint8_t, uint8_t device, kitPpLogicalParamsT *params)
{
    uint32_t unitByte = 0;
    if (vekAppParamGet(PP_PARAM_KIND, PP_PARAM_UNIT_BYTE, device, &unitByte) != GT_OK &&
        vekAppParamGet(PP_PARAM_KIND, PP_PARAM_UNIT_BYTE, VEK_APP_ALL_DEVICES, &unitByte) != GT_OK)
        unitByte = 0;
    kitPpLogicalParamsT record{};
    record.devNum = device;
    record.byte1 = static_cast<uint8_t>(unitByte);
    record.words1To3 = {500, 1000, 20};
    record.bytes16To19 = {1, 1, 0, 0};
    record.words5To11 = {50, 1, 1000, 0, 1024, 1, 0};
    *params = record;
    return GT_OK;
}

GT_STATUS vekAppVornakLibParamsGet(uint8_t, vekAppLibParamsT *params)
{
    uint32_t n = 0;
    ForEachInSystem([&n](const vekAppDevInfoT &) { ++n; });
    constexpr uint32_t policyActionsPerDevice = 1026;
    constexpr uint32_t policyActionsLeast = 1024;
    const uint32_t policyActions = policyActionsPerDevice * n > policyActionsLeast ? policyActionsPerDevice * n
                                                                                    : policyActionsLeast;
    params->words = {
        1, 0, 1, 1, 1, 0, 1, 1, 1, 0,                          // 0 to 9
        1, 0, 0, 0, 1, 0, 0, 6000, 1, 0,                       // 10 to 19
        0, 0, 1, 100, 200, 1, 1, 1, 1, 0,                      // 20 to 29
        0, 18, 1024, 128 * n, 1024 * n, 2 * n, 32, 32, 1024, 2,  // 30 to 39
        0, 0, 1, policyActions, 0,                             // 40 to 44
    };
    return GT_OK;
}

GT_STATUS vekAppVornakAfterLogicalInit(uint8_t)
{
    ForEachInSystem([](const vekAppDevInfoT &info) { BoardRegistersSet(info.devNum); });
    const uint32_t mainIndex = vekAppVornakBoardIndexOf(0);
    uint32_t configuration = 0;
    if (!vekAppVornakFabricConfigChoose(mainIndex, vekAppVornakBayPresent[0] != 0, vekAppVornakBayPresent[1] != 0,
                                        &configuration))
        vekAppVornakUnreachable();
    if (vekAppFabricConfigApply(configuration) != GT_OK)
        return GT_FAIL;
    ForEachInSystem(PhysStart);
    if (mainIndex != PSS_VEK_BOARD_VORNAK) {
        ForEachInSystem([](const vekAppDevInfoT &info) { MaskedWrite(info.devNum, otherBoardsWrite_f); });
        MaskedWrite(vekAppDevInfo[0].devNum, otherBoardsFirstWrite_f);
    }
    ForEachInSystem([](const vekAppDevInfoT &info) { MaskedWrite(info.devNum, lastWrite_f); });
    return GT_OK;
}

bool vekAppVornakFabricConfigChoose(uint32_t boardIndex, bool bay0, bool bay1, uint32_t *configuration)
{
    // Columns: both bays, bay 0 only, bay 1 only, no bay.
    constexpr std::array<uint32_t, 4> first = {9, 7, 8, 6};
    constexpr std::array<uint32_t, 4> others = {14, 12, 13, 11};
    const size_t column = bay0 && bay1 ? 0 : bay0 ? 1 : bay1 ? 2 : 3;
    if (boardIndex == PSS_VEK_BOARD_VORNAK)
        *configuration = first[column];
    else if (boardIndex == PSS_VEK_BOARD_VORNAK_G || boardIndex == PSS_VEK_BOARD_VORNAK_SFP)
        *configuration = others[column];
    else
        return false;
    return true;
}
