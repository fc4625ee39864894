// The register components of the expansion-module bays, written field by
// field at their offsets, big-endian. The bays' lines are bits of three
// kinds of board-logic byte registers (status, control, one identity
// register per bay), whose addresses and bits the board model fixes.
//
// Physical register record (164 bytes): 0 length, 4 kind (1: board logic),
// 8 instance, 12 class (16), 28 name; 148 address, 152 access width (8),
// 160 initial value (0: the control byte after a reset of the board).
// Logical register record (168 bytes): 0 length, 8 instance (the logical
// index), 12 class (15), 28 name; 80 access (0 read-only, 2 read and write),
// 92 physical index, 152 hold time (0), 156 width, 160 shift, 164 invert.
#include <algorithm>
#include <bit>
#include <string>

#include "board_model_module.h"
#include "uds_server_int.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t nameEnd_f = 80;

constexpr uint32_t physicalKind_f = 4;
constexpr uint32_t physicalAddress_f = 148;
constexpr uint32_t physicalAccessWidth_f = 152;
constexpr uint32_t kindBoardLogic_f = 1;
constexpr uint32_t accessWidthByte_f = 8;

constexpr uint32_t logicalAccess_f = 80;
constexpr uint32_t logicalPhysical_f = 92;
constexpr uint32_t logicalHoldTime_f = 152;
constexpr uint32_t logicalWidth_f = 156;
constexpr uint32_t logicalShift_f = 160;
constexpr uint32_t logicalInvert_f = 164;
constexpr uint32_t accessReadOnly_f = 0;
constexpr uint32_t accessReadWrite_f = 2;

// Physical instances: status, control, then the identity registers.
constexpr uint32_t physicalStatus_f = 0;
constexpr uint32_t physicalControl_f = 1;
constexpr uint32_t physicalIdFirst_f = 2;

static_assert(UDS_MODULE_BAYS_MAX == BOARD_MODULE_BAYS);

// A bay's logical registers in bay-record order, for bay (0 left, 1 right).
struct logicalTemplateT {
    const char *name;  // after "REG_LOG_LIDX_" and the side's "L_" or "R_"
    uint32_t access;
    uint32_t physical;  // physicalIdFirst_f stands for the bay's own
    uint32_t width;
    uint32_t (*shiftOf)(uint32_t bay);
    uint32_t invert;
};

uint32_t bitOf(uint32_t mask) { return static_cast<uint32_t>(std::countr_zero(mask)); }
uint32_t inShift(uint32_t bay) { return bitOf(BoardModuleStatusAbsentBit(bay)); }
uint32_t readyShift(uint32_t bay) { return bitOf(BoardModuleStatusReadyBit(bay)); }
uint32_t powerShift(uint32_t bay)
{
    return BoardModuleControlShift(bay) + bitOf(BOARD_MODULE_CONTROL_POWER);
}
uint32_t bufferShift(uint32_t bay)
{
    return BoardModuleControlShift(bay) + bitOf(BOARD_MODULE_CONTROL_BUFFER_ENABLE);
}
uint32_t resetShift(uint32_t bay)
{
    return BoardModuleControlShift(bay) + bitOf(BOARD_MODULE_CONTROL_RESET_RELEASE);
}
uint32_t idEnableShift(uint32_t bay)
{
    return BoardModuleControlShift(bay) + bitOf(BOARD_MODULE_CONTROL_ID_ENABLE);
}
uint32_t noShift(uint32_t) { return 0; }

// Present is active low in the logic: inverted, 1 reads as a module in.
// Reset release is active low as a reset: inverted, 1 holds the module in
// reset.
constexpr logicalTemplateT logicalTemplates_f[UDS_BAY_LOGICAL_REGISTERS] = {
    {"VUB_IN", accessReadOnly_f, physicalStatus_f, 1, inShift, 1},
    {"VUB_POWER", accessReadWrite_f, physicalControl_f, 1, powerShift, 0},
    {"VUB_READY", accessReadOnly_f, physicalStatus_f, 1, readyShift, 0},
    {"VUB_RESET", accessReadWrite_f, physicalControl_f, 1, resetShift, 1},
    {"VUB_HS_BUF_ENABLE", accessReadWrite_f, physicalControl_f, 1, bufferShift, 0},
    {"VUB_ID_ENABLE", accessReadWrite_f, physicalControl_f, 1, idEnableShift, 0},
    {"VUB_ID_DATA", accessReadOnly_f, physicalIdFirst_f, 8, noShift, 0},
};

constexpr const char *sides_f[UDS_MODULE_BAYS_MAX] = {"L_", "R_"};

void physicalBuild(uint32_t instance, const std::string &name, uint32_t address,
                   udsPhysicalRegisterRecordT *record)
{
    UdsRecordComponentStart(record->data(), UDS_PHYSICAL_REGISTER_RECORD_SIZE,
                            UDS_CLASS_PHYSICAL_REGISTER, instance, name.c_str(), nameEnd_f);
    UtlWirePutU32(record->data() + physicalKind_f, kindBoardLogic_f);
    UtlWirePutU32(record->data() + physicalAddress_f, address);
    UtlWirePutU32(record->data() + physicalAccessWidth_f, accessWidthByte_f);
}

void logicalBuild(uint32_t instance, uint32_t bay, const logicalTemplateT &entry,
                  udsLogicalRegisterRecordT *record)
{
    const std::string name = std::string("REG_LOG_LIDX_") + sides_f[bay] + entry.name;
    UdsRecordComponentStart(record->data(), UDS_LOGICAL_REGISTER_RECORD_SIZE,
                            UDS_CLASS_LOGICAL_REGISTER, instance, name.c_str(), nameEnd_f);
    const uint32_t physical =
        entry.physical == physicalIdFirst_f ? physicalIdFirst_f + bay : entry.physical;
    UtlWirePutU32(record->data() + logicalAccess_f, entry.access);
    UtlWirePutU32(record->data() + logicalPhysical_f, physical);
    UtlWirePutU32(record->data() + logicalHoldTime_f, 0);
    UtlWirePutU32(record->data() + logicalWidth_f, entry.width);
    UtlWirePutU32(record->data() + logicalShift_f, entry.shiftOf(bay));
    UtlWirePutU32(record->data() + logicalInvert_f, entry.invert);
}

}  // namespace

void UdsRecordRegistersBuild(uint32_t moduleBays, udsRegisterRecordsT *records)
{
    const uint32_t bays = std::min(moduleBays, UDS_MODULE_BAYS_MAX);
    records->physicalCount = 0;
    records->logicalCount = 0;
    for (auto &indices : records->bayIndices)
        indices.fill(UDS_NONE);
    if (bays == 0)
        return;
    physicalBuild(physicalStatus_f, "PHYREG_LIDX_MODULE_STATUS", BOARD_PLD_MODULE_STATUS,
                  &records->physical[physicalStatus_f]);
    physicalBuild(physicalControl_f, "PHYREG_LIDX_MODULE_CONTROL", BOARD_PLD_MODULE_CONTROL,
                  &records->physical[physicalControl_f]);
    records->physicalCount = physicalIdFirst_f;
    for (uint32_t bay = 0; bay < bays; ++bay) {
        const uint32_t instance = physicalIdFirst_f + bay;
        physicalBuild(instance, "PHYREG_LIDX_MODULE_ID_" + std::to_string(bay + 1),
                      BOARD_PLD_MODULE_ID_FIRST + bay, &records->physical[instance]);
        ++records->physicalCount;
        for (uint32_t at = 0; at < UDS_BAY_LOGICAL_REGISTERS; ++at) {
            const uint32_t index = records->logicalCount++;
            logicalBuild(index, bay, logicalTemplates_f[at], &records->logical[index]);
            records->bayIndices[bay][at] = index;
        }
    }
}
