// The board Ethernet configuration: from the base board's type code alone,
// which of the CPU's own Ethernet controllers exist, the driver of each,
// where its registers, PHY and interrupts are, its station address and its
// unit number. One record per controller, read by the ETH module and by the
// controller's driver.
#pragma once

#include <cstdint>

#include "shim_board_regbit.h"

struct ethDriverOpsT;
struct ifRecordT;

inline constexpr uint32_t ETH_UNIT_LIMIT = 10;
inline constexpr uint32_t ETH_MAC_SIZE = 6;

// Controller types of the configuration record.
inline constexpr uint8_t ETH_CTRL_68360 = 3;
inline constexpr uint8_t ETH_CTRL_M860F = 5;
inline constexpr uint8_t ETH_CTRL_TYPE_11 = 11;
inline constexpr uint8_t ETH_CTRL_M85XXT = 12;

// Link sources: traffic, a board signal, or (any other value) the driver.
inline constexpr uint8_t ETH_LINK_SOURCE_TRAFFIC = 0;
inline constexpr uint8_t ETH_LINK_SOURCE_SIGNAL = 2;
inline constexpr uint8_t ETH_LINK_SOURCE_DRIVER = 3;

// Speed capability of a TSEC: whether 1000 Mbps full duplex may be configured.
inline constexpr uint32_t ETH_SPEED_CAP_NO_1000 = 3;
inline constexpr uint32_t ETH_SPEED_CAP_1000 = 4;

// The FEC's part of the record.
struct ethFecConfigT {
    uint32_t regs;        // register block
    uint32_t word;        // 0x02050000
    uint32_t clock;       // system clock, Hz
};

// The TSEC's part of the record.
struct ethTsecConfigT {
    uint32_t regs;              // the controller's register block
    uint32_t miiRegs;           // the block whose MII registers reach the PHYs: TSEC1's
    uint32_t phyAddress;
    uint32_t phyResetRegister;  // board register byte holding the PHYs in reset
    uint32_t phyResetValue;     // written to start the reset pulse; its complement ends it
    uint32_t speedCapability;   // ETH_SPEED_CAP_*
    uint32_t tsecNumber;        // 0 TSEC1, 1 TSEC2
    uint32_t irqVectorBase;     // transmit; receive + 1, error + 5
    uint32_t phyIrqVector;      // 0 none
};

struct ethConfigT {
    uint8_t unit;
    uint8_t controllerType;   // ETH_CTRL_*
    uint8_t ledState;         // bits 0-1 blink phase, bit 2 more traffic, bit 4 blinking on
    uint8_t linkTestFlag;
    uint8_t macAddress[ETH_MAC_SIZE];
    uint8_t linkSource;       // ETH_LINK_SOURCE_*
    uint32_t linkSignalSwitch;
    volatile uint8_t *linkSignalRegister;
    uint8_t linkSignalMask;
    uint8_t linkSignalDownValue;
    ifRecordT *ifRecord;
    boardRegBitT ledSignal;   // the LED exists when its register is set
    const ethDriverOpsT *driverOps;
    union {
        ethFecConfigT fec;
        ethTsecConfigT tsec;
    };
};

extern ethConfigT *ethConfigTable[ETH_UNIT_LIMIT];
extern ethConfigT *ethDormantConfigTable[ETH_UNIT_LIMIT];
// The next unit number to give out.
extern uint32_t ethConfigUnitNext;
// One above the highest unit with a record, active or dormant.
extern uint32_t ethInstanceCount;

// Builds the records of the base board's type code with the system's base
// MAC address; board interface records of board 0 are named after the units.
// A bad station address is the fatal trap 3.
void ethconfBoardSetup(uint16_t typeCode, const uint8_t baseMac[ETH_MAC_SIZE]);
// The lowest unit with neither an active nor a dormant record; 10, after an
// assertion, when all are taken.
uint32_t ethconfFreeUnit();
// Sets ethInstanceCount from the two tables.
void ethconfCountUnits();
// Returns for a usable station address; a group or all-zero address is the
// fatal trap 3.
void ethconfMacCheck(const uint8_t address[ETH_MAC_SIZE]);
// Names board 0's interface record `number` after the unit (its ifIndex,
// "eth<unit>", the unit and the word 512); nothing when there is none.
void ethconfBoardIfName(uint32_t number, uint32_t unit);
// Forgets every record (the module's start-up and tests).
void ethconfClear();
