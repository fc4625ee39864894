// Board configuration: the board table, the device configuration records
// and port records of each board, and the stores they come from.
#include <array>
#include <cstring>

#include "if_table.h"
#include "shim_board_info.h"
#include "swiint.h"
#include "swmx.h"
#include "switrace.h"
#include "utlprint.h"

namespace {

constexpr uint32_t CONFIG_KIND_BAY = 14;
constexpr uint32_t BAY_PORTS = 12;
constexpr uint32_t CPU_DEVICE_PORT = 63;
constexpr uint32_t DEVICE_CLASS = 4;
constexpr uint32_t JACK_RJ45 = 2;
constexpr uint32_t PORT_CAPABILITY = 0x83F;  // 10/100/1000 both duplexes, autonegotiation
constexpr uint32_t DEFAULT_MODE = 0x1;       // autonegotiate
constexpr uint32_t SPEED_CLASS_GIGABIT = 3;
constexpr uint32_t MAX_PORT_RECORDS = 256;
constexpr uint16_t BAY_WORD_FLAG = 0x8000;

// Front-panel position of each device port of a 12-port bay device. Board
// 255 uses the first, board 270 the second: its devices face the other way,
// so the rows run mirrored.
using permutationT = std::array<uint8_t, BAY_PORTS>;
constexpr permutationT PERMUTATION_255{10, 11, 8, 1, 0, 3, 7, 6, 9, 4, 5, 2};
constexpr permutationT PERMUTATION_270{11, 10, 9, 0, 1, 2, 6, 7, 8, 5, 4, 3};

// Numbering of bay devices: (bay identifier, local base, display base).
struct bayNumberingT {
    uint16_t bayId;
    uint32_t localBase;
    uint32_t displayBase;
};
constexpr std::array<bayNumberingT, 2> BASE_BAYS{{{66, 0, 0}, {67, 12, 12}}};
constexpr std::array<bayNumberingT, 2> EXPANSION_BAYS{{{68, 24, 100}, {69, 36, 200}}};

// The boards of this build: every one is a bay board of config kind 14.
struct boardEntryT {
    uint16_t typeCode;
    uint8_t devices;
    bool expansion;  // an expansion bay: numbered after the base board, keeps the unit MAC
    const permutationT *permutation;
};
constexpr std::array<boardEntryT, 3> BOARDS{{{255, 2, false, &PERMUTATION_255},
                                             {266, 1, true, &PERMUTATION_255},
                                             {270, 2, false, &PERMUTATION_270}}};

const boardEntryT *boardFind_f(uint32_t typeCode)
{
    for (const boardEntryT &entry : BOARDS) {
        if (entry.typeCode == typeCode)
            return &entry;
    }
    return nullptr;
}

// The stores of records swiConfig makes; they live until the board records
// are forgotten.
std::array<switchDevConfigT, SWITCH_INST_MAX> devConfigStore_f{};
uint32_t devConfigUsed_f = 0;
std::array<switchPortT, MAX_PORT_RECORDS> portStore_f{};
std::array<switchPort2T, MAX_PORT_RECORDS> port2Store_f{};
uint32_t portUsed_f = 0;
std::array<switchDriverRecordT, SWITCH_INST_MAX> driverRecordStore_f{};
uint32_t driverRecordUsed_f = 0;

void templateLay_f(switchDevConfigT *record)
{
    *record = switchDevConfigT{};
    record->configKind = CONFIG_KIND_BAY;
    record->portCount = BAY_PORTS;
    record->portSlotCount = BAY_PORTS;
    record->cpuDevPort = CPU_DEVICE_PORT;
    record->driverType = SWITCH_DRIVER_TYPE_SWMX;
    record->chipKind = SWITCH_CHIP_KIND_6;
    record->deviceClass = DEVICE_CLASS;
}

void numberingFill_f(switchDevConfigT *record, const permutationT &permutation,
                     const bayNumberingT &numbering)
{
    record->bayId = numbering.bayId;
    for (uint32_t k = 0; k < BAY_PORTS; ++k) {
        record->localPort[k] = numbering.localBase + permutation[k];
        record->displayNum[k] = permutation[k] + numbering.displayBase + 1;
    }
}

// The port records of a device, each with its second record and interface entry.
bool portsCreate_f(switchDevConfigT *record, uint32_t *boardPort)
{
    for (uint32_t i = 0; i < record->portCount; ++i) {
        switchPortT *port = switchPortRecordTake();
        if (port == nullptr)
            return false;
        port->port2 = switchPort2RecordTake();
        ifRecordT *entry = ifCreate();
        if (entry != nullptr && entry->ifIndex != 0) {
            entry->mau.present = 1;
            entry->mau.jackType = JACK_RJ45;
            port->ifEntry = entry;
        }
        port->boardNumber = static_cast<uint8_t>(++*boardPort);
        port->capability = PORT_CAPABILITY;
        port->defaultMode = DEFAULT_MODE;
        port->gigCapable = 1;
        port->maxSpeedClass = SPEED_CLASS_GIGABIT;
        record->ports[i] = port;
    }
    return true;
}

}  // namespace

switchDevConfigT *switchDevConfigTake()
{
    return devConfigUsed_f < devConfigStore_f.size() ? &devConfigStore_f[devConfigUsed_f++] : nullptr;
}

switchPortT *switchPortRecordTake()
{
    if (portUsed_f >= portStore_f.size())
        return nullptr;
    portStore_f[portUsed_f] = switchPortT{};
    port2Store_f[portUsed_f] = switchPort2T{};
    return &portStore_f[portUsed_f++];
}

switchPort2T *switchPort2RecordTake()
{
    return portUsed_f != 0 ? &port2Store_f[portUsed_f - 1] : nullptr;
}

switchDriverRecordT *switchDriverRecordTake()
{
    if (driverRecordUsed_f >= driverRecordStore_f.size())
        return nullptr;
    switchDriverRecordT *record = &driverRecordStore_f[driverRecordUsed_f++];
    *record = switchDriverRecordT{0, {1, 1, 1, 1, 1}};
    return record;
}

void switchConfigClear()
{
    devConfigUsed_f = 0;
    portUsed_f = 0;
    driverRecordUsed_f = 0;
    for (uint32_t i = 0; i < SWITCH_INST_MAX; ++i) {
        switchDevConfig_g[i] = nullptr;
        switchInstAllocated_g[i] = 0;
        switchInstBoardType_g[i] = 0;
    }
    switchLastInstIndex_g = 0;
    switchConfiguredDevices_g = 0;
    swmxCfgClear();
}

int32_t switchBayPortPosition(uint32_t boardType, uint32_t devicePort)
{
    const boardEntryT *entry = boardFind_f(boardType);
    if (entry == nullptr || devicePort >= BAY_PORTS)
        return -1;
    return (*entry->permutation)[devicePort];
}

uint32_t switchInstanceIndexAlloc(uint32_t)
{
    // Every board of this build is a bay board: all four indices may be used.
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        if (switchInstAllocated_g[index] == 0) {
            switchInstAllocated_g[index] = 1;
            if (index > switchLastInstIndex_g)
                switchLastInstIndex_g = index;
            return index;
        }
    }
    return SWITCH_INST_MAX;
}

void swiConfig(const boardRecordT *board, const swiIdentityT *identity, uint32_t)
{
    if (board == nullptr)
        return;
    const boardEntryT *entry = boardFind_f(board->typeCode);
    if (entry == nullptr)
        return;
    if (!entry->expansion)
        switchInstBoardType_g[0] = board->typeCode;
    uint32_t boardPort = 0;
    for (uint32_t d = 0; d < entry->devices; ++d) {
        const uint32_t index = switchInstanceIndexAlloc(0);
        if (index >= SWITCH_INST_MAX)
            return;
        switchDevConfigT *record = switchDevConfigTake();
        if (record == nullptr) {
            switchInstAllocated_g[index] = 0;
            return;
        }
        templateLay_f(record);
        if (swmxChipOps_g.devConfigCreate(record, board, d) < 0) {
            // The index stays free: nothing may be created from it.
            switchInstAllocated_g[index] = 0;
            --devConfigUsed_f;
            utlPrintDirect("swiConfig: Failed to create SWMX Config structure");
            return;
        }
        switchDevConfig_g[index] = record;
        record->boardType = board->typeCode;
        record->unitNumber = static_cast<uint8_t>(board->number);
        record->instIndex = static_cast<uint8_t>(index);
        record->driverRecord = switchDriverRecordTake();
        const uint32_t bay = board->bay & static_cast<uint16_t>(~BAY_WORD_FLAG);
        const bayNumberingT &numbering = entry->expansion ? EXPANSION_BAYS[bay != 0 ? 1 : 0]
                                                          : BASE_BAYS[d];
        numberingFill_f(record, *entry->permutation, numbering);
        if (!portsCreate_f(record, &boardPort))
            return;
        ++switchConfiguredDevices_g;
    }
    if (!entry->expansion && identity != nullptr)
        std::memcpy(switchSettings_g.mac, identity->mac, sizeof(switchSettings_g.mac));
}
