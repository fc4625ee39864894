// The Vornak main boards' part of the kit adaptation: the board routines
// of the routine record (device counts, the phase records, the hooks after
// each phase, the register lists), the fabric adapters' register images,
// the receive-buffer routine and the fabric configurations.
#pragma once

#include <array>
#include <cstdint>

#include "pssVekApp.h"
#include "switchkit_status.h"

// Board indexes of the board table: the main boards and the modules.
inline constexpr uint32_t PSS_VEK_BOARD_VORNAK = 3;
inline constexpr uint32_t PSS_VEK_BOARD_10G = 6;
inline constexpr uint32_t PSS_VEK_BOARD_12SFP = 7;
inline constexpr uint32_t PSS_VEK_BOARD_12CU = 8;
inline constexpr uint32_t PSS_VEK_BOARD_VORNAK_G = 9;
inline constexpr uint32_t PSS_VEK_BOARD_VORNAK_SFP = 10;
inline constexpr uint32_t PSS_VEK_BOARD_10G_I = 11;
inline constexpr uint32_t PSS_VEK_BOARD_12SFP_I = 12;
inline constexpr uint32_t PSS_VEK_BOARD_12CU_I = 13;

// Bay presence: TRUE words, written by the device-count routine.
extern std::array<uint32_t, 2> vekAppVornakBayPresent;

// Slot routines of the routine record.
GT_STATUS vekAppVornakDeviceCountsGet(uint8_t revision, uint8_t *numPp, uint8_t *numFa, uint8_t *numXbar,
                                      uint32_t *regListVariant);
GT_STATUS vekAppVornakCoreParams1Get(uint8_t revision, kitCorePhase1ParamsT *params);
GT_STATUS vekAppVornakPpParams1Get(uint8_t revision, uint8_t device, kitPpPhase1ParamsT *params);
GT_STATUS vekAppVornakFaParams1Get(uint8_t revision, uint8_t device, kitFaPhase1ParamsT *params);
GT_STATUS vekAppVornakXbarParams1Get(uint8_t revision, uint8_t device, kitXbarPhase1ParamsT *params);
GT_STATUS vekAppVornakAfterPhase1(uint8_t revision);
GT_STATUS vekAppVornakCoreParams2Get(uint8_t revision, kitCorePhase2ParamsT *params);
GT_STATUS vekAppVornakPpParams2Get(uint8_t revision, uint8_t device, kitPpPhase2ParamsT *params);
GT_STATUS vekAppVornakFaParams2Get(uint8_t revision, uint8_t device, kitFaPhase2ParamsT *params);
GT_STATUS vekAppVornakXbarParams2Get(uint8_t revision, uint8_t device, kitXbarPhase2ParamsT *params);
GT_STATUS vekAppVornakAfterPhase2(uint8_t revision);
GT_STATUS vekAppVornakSysLogicalParamsGet(uint8_t revision, kitSysLogicalParamsT *params);
GT_STATUS vekAppVornakPpLogicalParamsGet(uint8_t revision, uint8_t device, kitPpLogicalParamsT *params);
GT_STATUS vekAppVornakLibParamsGet(uint8_t revision, vekAppLibParamsT *params);
GT_STATUS vekAppVornakAfterLogicalInit(uint8_t revision);
GT_STATUS vekAppVornakPpRegListGet(uint8_t revision, uint8_t device, const kitRegListEntryT **list,
                                   uint32_t *count);
GT_STATUS vekAppVornakFaRegListGet(uint8_t revision, uint8_t device, const kitRegListEntryT **list,
                                   uint32_t *count);

// The unit-information look-ups and the I2C transfer the fabric adapters'
// images go through, in one table so that the writes can be watched.
struct pssVekVornakI2cOpsT {
    uint32_t (*indexByName)(uint32_t componentClass, const char *name, uint32_t *index);
    uint32_t (*indexByIndexedName)(uint32_t componentClass, const char *baseName, uint32_t n, uint32_t *index);
    uint32_t (*transfer)(uint32_t index, const uint8_t *data, uint32_t length);
};
extern pssVekVornakI2cOpsT pssVekVornakI2cOps_g;
// The image's size: 42 big-endian (register, value) pairs.
inline constexpr uint32_t PSS_VEK_FA_IMAGE_SIZE = 336;

// Writes the register image of the device's fabric adapter over I2C: 0
// loaded or nothing to load (board indexes 9 to 13), 1 the write failed.
GT_STATUS vekAppVornakFaI2cLoad(uint8_t device);
// A pool buffer for a receive descriptor, 300 bytes in (the packet record
// of the receive path goes ahead of it).
uintptr_t pssVekRxBufferAlloc();

// The fabric configuration for a main board and its fitted bays; false for
// a board index that is not a main board.
bool vekAppVornakFabricConfigChoose(uint32_t boardIndex, bool bay0, bool bay1, uint32_t *configuration);

// Programs fabric configuration 0 to 15 into the devices: 0, or 1 at the
// first failing kit call or for a configuration outside the table.
inline constexpr uint32_t PSS_VEK_FABRIC_CONFIGS = 16;
GT_STATUS vekAppFabricConfigApply(uint32_t configuration);
