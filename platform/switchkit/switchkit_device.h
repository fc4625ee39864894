// The packet processors, fabric adapters and crossbar of the model: the
// boards it knows, the options a test or the board description gives each
// device, the kit's device records and its device list.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "switchkit_pce.h"
#include "switchkit_status.h"

constexpr uint16_t SWITCHKIT_VENDOR_ID = 0x11AB;
constexpr uint8_t SWITCHKIT_DEVICE_SLOTS = 128;
constexpr uint8_t SWITCHKIT_NO_DEVICE = 0x7F;
constexpr uint8_t SWITCHKIT_CPU_QUEUES = 8;

// Device family of the kit's device record.
constexpr uint8_t SWITCHKIT_FAMILY_GIGABIT = 1;
constexpr uint8_t SWITCHKIT_FAMILY_10G = 6;

// What the interrupt tree of a packet processor looks like, by PCI device id.
struct switchKitFamilyT {
    std::array<uint16_t, 5> deviceIds;  // 0 ends the list
    uint8_t intFamily;                  // the family code of event records
    uint32_t causeCount;
    uint32_t auCause;
    uint32_t rxCause;       // first of 8 receive-queue causes
    uint32_t rxErrorCause;  // first of 8 receive-error causes
    uint32_t txCause;       // first of 8 transmit-queue causes
    uint8_t portCount;
    uint8_t deviceFamily;
};

// The family row of a PCI device id; null for an id the kit does not know.
const switchKitFamilyT *SwitchKitFamilyFind(uint16_t deviceId);

// Per-device options: silicon revision, whether the D2 check finds D2
// silicon, whether the lockup probe (memory word 0x20000000) fails, and the
// generation of its fabric devices (2 or 3), its policy memory (PCE
// blocks, PCEs per block, PCLs) and its memory's counting mode (1: 682
// traffic conditioners, each with its counts; 0: 256).
struct switchKitDeviceOptionsT {
    uint8_t revision = 2;
    bool d2 = false;
    bool lockupProbeFails = false;
    uint32_t fabricGeneration = 2;
    kitPclMemoryConfigT pclMemory{KIT_PCL_DEFAULT_BLOCKS, KIT_PCL_DEFAULT_BLOCK_SIZE, KIT_PCL_DEFAULT_MAX_PCLS};
    uint32_t tcCountingMode = 1;
};

// A packet processor of the board, as PCI shows it before the kit starts.
struct switchKitPciDeviceT {
    uint8_t number;
    uint32_t pciId;  // device id << 16 | vendor id
};

// The main board's two packet processors, then one for each expansion bay
// whose module carries one.
constexpr uint8_t SWITCHKIT_MAIN_PROCESSORS = 2;
constexpr uint8_t SWITCHKIT_MODULE_BAYS = 2;
constexpr uint8_t SWITCHKIT_BOARD_PROCESSORS = SWITCHKIT_MAIN_PROCESSORS + SWITCHKIT_MODULE_BAYS;

struct switchKitBoardT {
    uint32_t boardType;
    std::array<switchKitPciDeviceT, SWITCHKIT_BOARD_PROCESSORS> packetProcessors;
    uint8_t packetProcessorCount;
    uint8_t fabricAdapters;
    uint8_t crossbars;
};

// The board type code of the module in each expansion bay, left first (0:
// an empty bay).
using switchKitBayModulesT = std::array<uint32_t, SWITCHKIT_MODULE_BAYS>;

// The board's packet processors, as many as it has.
std::span<const switchKitPciDeviceT> SwitchKitBoardProcessors(const switchKitBoardT &board);

// The kit's record of a packet processor, made by its phase 1.
struct switchKitDeviceT {
    uint8_t number;
    uint16_t vendorId;
    uint16_t deviceId;
    uint8_t revision;
    uint8_t family;     // SWITCHKIT_FAMILY_*
    uint8_t intFamily;  // family code of its event records
    uint8_t portCount;
    uint8_t portLimit;  // highest port number + 1 the tables take
    uint8_t unit;
    uint32_t typeWord;  // 0 for a packet processor
    uint32_t coreClock;
    uint32_t cpuPortMode;
    uint32_t bufferMode;        // largest frame the CPU port takes
    uint32_t fabricGeneration;  // of its fabric adapter
    uint32_t deviceType;        // device id << 16 | vendor id
    uint8_t nextDevice;         // SWITCHKIT_NO_DEVICE at the end of the list
    bool d2;
    bool lockupProbeFails;
};

// Forgets every device, table, ring and setting of the model and makes the
// board: its PCI devices with their options (devices beyond the span get the
// defaults). A 10-gigabit module in a bay (265, 272) adds its packet
// processor, numbered after the main board's in bay order as the chip
// layer places the bays' devices (2, then 3); other modules add none.
// GT_BAD_PARAM for a main board the model does not know (it knows 255, 270
// and 271).
GT_STATUS SwitchKitBoardCreate(uint32_t boardType, std::span<const switchKitDeviceOptionsT> options = {},
                               const switchKitBayModulesT &modules = {});
// The board made last; null before the first.
const switchKitBoardT *SwitchKitBoardGet();

// The record of a device created by its phase 1; null otherwise.
const switchKitDeviceT *SwitchKitDeviceGet(uint8_t device);

// The kit's device list: the first device and each device's successor.
// GT_NO_MORE past the last (or with no device).
GT_STATUS coreDeviceFirstGet(uint8_t *device);
GT_STATUS coreDeviceNextGet(uint8_t device, uint8_t *next);
