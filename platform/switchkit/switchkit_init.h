// The kit's start-up calls: the system configuration, the phases of the
// packet processors, fabric adapters and crossbars, register lists, the
// logical and library initialisations, and the board-level controls the
// model does not offer. Records are laid out as the board routines fill them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "switchkit_status.h"

struct kitCorePhase1ParamsT {
    std::array<uint32_t, 5> words;
};

struct kitXbarCorePhase1ParamsT {
    std::array<uint32_t, 3> words;
};

// 252 bytes; byte 0 the device number, 0x0C the device type.
struct kitPpPhase1ParamsT {
    uint8_t devNum;
    uint32_t registerBase;  // 0x04
    uint32_t secondBase;    // 0x08
    uint32_t deviceType;    // 0x0C: PCI device id << 16 | vendor id
    uint32_t word10;        // 0x10
    uint32_t word14;        // 0x14
    uint32_t word18;        // 0x18
    uint32_t coreClock;     // 0x1C
    std::array<uint8_t, 40> bufferGroupZ;      // 0x20
    std::array<uint8_t, 40> bufferGroupBoard;  // 0x48
    uint32_t word70;
    uint16_t half74;
    uint16_t half76;
    uint32_t word78;
    uint32_t word7C;
    uint32_t word80;
    uint8_t byte84;
    std::array<uint8_t, 3> pad85;
    uint32_t word88;
    uint32_t word8C;
    uint32_t word90;
    std::array<uint32_t, 5> area1;  // 0x94
    std::array<uint32_t, 5> area2;  // 0xA8
    std::array<uint32_t, 16> tail;  // 0xBC to 0xFB
};
static_assert(sizeof(kitPpPhase1ParamsT) == 252);

struct kitFaPhase1ParamsT {
    uint8_t devNum;
    uint32_t clock;
    std::array<uint8_t, 40> bufferGroup;
    uint32_t word30;
    uint32_t word34;
    uint32_t word38;
    uint32_t word3C;
};
static_assert(sizeof(kitFaPhase1ParamsT) == 64);

struct kitXbarPhase1ParamsT {
    uint8_t devNum;
    std::array<uint32_t, 3> words;
    uint8_t portCount;
    const uint8_t *portTable;  // portCount entries of 64 bytes
    uint32_t word18;
    uint32_t word1C;
    uint32_t word20;
};

struct kitCorePhase2ParamsT {
    std::array<uint32_t, 5> words;  // word 0: the receive buffer size
};

// The packet processor's phase-2 record (21 words): its areas in DMA memory
// and the routine that gives each receive descriptor its buffer.
struct kitPpPhase2ParamsT {
    uint8_t devNum;
    uint32_t registerBase;  // word 1
    uint32_t deviceType;    // word 2
    void *txDescArea;       // words 3, 4: 2048 elements of the second size
    uint32_t txDescAreaSize;
    void *auArea;  // words 5, 6: 4096 elements of the third size
    uint32_t auAreaSize;
    uint32_t word7;
    std::array<uint32_t, 4> words8To11;
    std::array<uint32_t, 4> words12To15;
    uintptr_t (*rxBufferAlloc)();  // word 16
    uint32_t auQueueSize;          // word 17
    void *rxDescArea;              // words 18, 19: 256 elements of the first size
    uint32_t rxDescAreaSize;
    uint32_t word20;
};

struct kitFaPhase2ParamsT {
    uint8_t devNum;
    uint8_t byte1;
};

struct kitXbarPhase2ParamsT {
    uint8_t devNum;
    uint8_t byte1;
    uint32_t word1;
};

// 24 words; the sizes of the tables.
struct kitSysLogicalParamsT {
    uint16_t maxVid;  // word 0, first half
    uint16_t spare;
    uint32_t vidxCount;     // word 1
    uint32_t word2;
    uint32_t nextHops;      // word 3
    uint32_t prefixes;      // word 4
    uint32_t mcRoutes;      // word 5
    uint32_t mcOutLifIds;   // word 6
    std::array<uint32_t, 17> words7To23;
};
static_assert(sizeof(kitSysLogicalParamsT) == 96);

struct kitPpLogicalParamsT {
    uint8_t devNum;
    uint8_t byte1;
    uint8_t byte2;
    uint8_t byte3;
    std::array<uint32_t, 3> words1To3;
    std::array<uint8_t, 4> bytes16To19;
    std::array<uint32_t, 7> words5To11;
};
static_assert(sizeof(kitPpLogicalParamsT) == 48);

// The kit's record of a device that the layer keeps in its store.
struct kitDevRecordT {
    uint32_t deviceType;
    uint32_t wordCount;
    uint32_t *words;  // bits 8-15 of each hold the device number
    uint32_t extra;
};

// A register-list entry: address, mask, value, repeat. A zero mask marks
// the list's structure: addresses 0-3 open sections, 0xEEEEEEEE and
// 0xFFFFFFFF close them.
struct kitRegListEntryT {
    uint32_t address;
    uint32_t mask;
    uint32_t value;
    uint32_t repeat;
};
constexpr uint32_t SWITCHKIT_REGLIST_SECTION_END = 0xEEEEEEEE;
constexpr uint32_t SWITCHKIT_REGLIST_END = 0xFFFFFFFF;

// The libraries the library initialisation switches on.
enum class kitLibraryT : uint32_t {
    Api,
    Trunk,
    Lib9,
    Bridge,
    Lib3,
    Lib4,
    Lib8,
    LogicalInterface,
    Ipv4Interface,
    Lib5,
    Lib1,
    Lib2,
    PolicyRule,
    PolicyEngineAction,
    TrafficConditioner,
    Lib6,
    Lib7,
    Mirroring,
    Lib10,
    PolicyGroupB,
    Count,
};

// Start-up, in the order the layer calls them.
GT_STATUS coreGeneralInit();
// The system configuration opens: the reconfiguration flag is set until
// coreSysConfigDone; receive and address updates are discarded meanwhile.
GT_STATUS coreSysConfigInit();
GT_STATUS coreSysConfigDone();
bool SwitchKitReconfiguring();

GT_STATUS coreCorePhase1Init(const kitCorePhase1ParamsT &params);
GT_STATUS coreXbarCorePhase1Init(const kitXbarCorePhase1ParamsT &params);
// Creates the packet processor and answers its device type; GT_FAIL for a
// device type the kit does not know, GT_BAD_PARAM for a bad device number.
GT_STATUS corePpPhase1Init(const kitPpPhase1ParamsT &params, uint32_t *deviceType);
// Writes a register list: each entry's value under its mask, `repeat` times
// at consecutive registers. GT_BAD_PARAM for a list without its end marker
// or a device not created.
GT_STATUS corePpRegListWrite(uint8_t device, const kitRegListEntryT *list, uint32_t count,
                             uint32_t reloadEeprom);
GT_STATUS coreFaPhase1Init(const kitFaPhase1ParamsT &params, uint32_t *faType);
GT_STATUS coreFaRegListWrite(uint8_t device, const kitRegListEntryT *list, uint32_t count,
                             uint32_t reloadEeprom);
GT_STATUS coreXbarPhase1Init(const kitXbarPhase1ParamsT &params);
GT_STATUS coreCorePhase2Init(const kitCorePhase2ParamsT &params);
// Builds the device's 8 receive and 8 transmit rings in the record's areas,
// calling the receive-buffer routine once per receive descriptor, and its
// interrupt tree by the record's device type.
GT_STATUS corePpPhase2Init(const kitPpPhase2ParamsT &params);
GT_STATUS coreFaPhase2Init(const kitFaPhase2ParamsT &params);
GT_STATUS coreXbarPhase2Init(const kitXbarPhase2ParamsT &params);
// Sizes the tables from the record; the layer's working buffer is kept.
GT_STATUS coreSysLogicalInit(const kitSysLogicalParamsT &params, uint8_t *buffer, uint32_t size);
const kitSysLogicalParamsT &SwitchKitSysLogicalGet();
GT_STATUS coreDevNumChangeRegister(GT_STATUS (*routine)(uint8_t oldDevice, uint8_t newDevice));
GT_STATUS corePpLogicalInit(const kitPpLogicalParamsT &params, kitDevRecordT *record);
GT_STATUS coreLibraryInit(kitLibraryT library, std::span<const uint32_t> args);
bool SwitchKitLibraryIsInitialised(kitLibraryT library);
// The two bridge settings after the library initialisation.
GT_STATUS coreBridgeSettingSet(uint32_t setting, uint32_t value);

// Size of one element of the receive (kind 0), transmit (1) and
// address-update (2) areas for a device type.
GT_STATUS coreDescSizeGet(uint32_t kind, uint32_t deviceType, uint32_t *size);
GT_STATUS corePhyAddrSet(uint8_t device, uint8_t port, uint8_t address);
uint8_t SwitchKitPhyAddrGet(uint8_t device, uint8_t port);
// The 10-gigabit port configuration of library 8 (device, two words, 1).
GT_STATUS coreXgPortConfigSet(uint8_t device, const std::array<uint32_t, 2> &record, uint32_t enable);
// The per-device control operation of post-initialisation.
GT_STATUS corePpControlSet(uint8_t device, uint32_t value);

// Board-level controls the model does not offer: GT_NOT_SUPPORTED.
GT_STATUS coreBoardInsert(uint32_t boardIndex, uint32_t revision, uint32_t localUnit, uint32_t reloadEeprom,
                          uint32_t deviceSelect);
GT_STATUS coreDeviceRemove(uint8_t device);
GT_STATUS coreSysControl(uint32_t control, uint8_t first, uint8_t second);
GT_STATUS coreDefaultInit(const std::array<uint32_t, 45> &libParams);
