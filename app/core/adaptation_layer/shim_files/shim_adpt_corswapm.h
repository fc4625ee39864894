// The card swap manager: watches the bays for expansion boards inserted and
// removed while the unit runs, powers the bays up and down, makes and removes
// the boards' records, and reports each change to every terminal session, to
// the log and to the trigger module as the System module's events HOTSWAPIN
// and HOTSWAPOUT.
#pragma once

#include <cstdint>

#include "shim_board_info.h"
#include "utl_types.h"

inline constexpr uint32_t SWAP_BAY_MAX = 10;
// Bay states, and the new state of a board to be brought up as a hot insertion.
inline constexpr uint8_t SWAP_BAY_EMPTY = 0;
inline constexpr uint8_t SWAP_BAY_IN = 1;
inline constexpr uint8_t SWAP_BAY_INSERTING = 2;

// The System module's events.
inline constexpr uint32_t SWAP_EVENT_OUT = 0;  // HOTSWAPOUT
inline constexpr uint32_t SWAP_EVENT_IN = 1;   // HOTSWAPIN

// Module 34's texts of the swap manager.
inline constexpr uint32_t SWAP_MSG_INSERTED = 266;
inline constexpr uint32_t SWAP_MSG_SWAPPED_IN = 267;
inline constexpr uint32_t SWAP_MSG_SWAPPED_OUT = 268;
inline constexpr uint32_t SWAP_MSG_NOT_REMOVABLE = 269;

// Results of the operations.
inline constexpr uint32_t SWAP_STATUS_OK = 0;
inline constexpr uint32_t SWAP_STATUS_NO_BAY = 1;
inline constexpr uint32_t SWAP_STATUS_HARDWARE = 2;  // a bay operation failed
inline constexpr uint32_t SWAP_STATUS_TOO_MANY = 3;  // more than SWAP_BAY_MAX bays
inline constexpr uint32_t SWAP_STATUS_BAD_EVENT = 4;

// What the inserted board says of itself.
struct swapBoardIdentityT {
    uint16_t typeCode;
    uint16_t revision;
    char serial[BOARD_SERIAL_LENGTH + 1];
};

// One bay as the board describes it: host and slot name it; the presence
// register reads `emptyValue` under `presenceMask` when the bay is empty; the
// power-control register holds the isolation, power and enable bits; power
// up and down wait a number of common step delays.
struct swapBayDescT {
    uint16_t host;
    uint8_t slot;
    uint32_t presenceAddress;
    uint32_t presenceMask;
    uint32_t emptyValue;
    uint32_t powerAddress;
    uint32_t isolationBit;
    uint32_t powerBit;
    uint32_t enableBit;
    uint32_t powerUpSteps;
    uint32_t powerDownSteps;
};

// The hardware of the bays: each operation returns SWAP_STATUS_OK or
// SWAP_STATUS_HARDWARE.
struct swapBayOpsT {
    const swapBayDescT *bays;
    uint32_t bayCount;
    // The register at `address` under `mask`.
    uint32_t (*presenceRead)(uint32_t address, uint32_t mask, uint32_t *value);
    // Sets (on) or clears the bits of the power-control register at `address`.
    uint32_t (*powerWrite)(uint32_t address, uint32_t bits, BOOL on);
    // The identity of the board in the bay.
    uint32_t (*identityRead)(const swapBayDescT *bay, swapBoardIdentityT *identity);
};

// Takes the bay operations and describes the bays afresh: every bay empty,
// its poll stopped, no previous occupant. nullptr clears it;
// SWAP_STATUS_TOO_MANY or SWAP_STATUS_NO_BAY (an operation or the bays
// missing) leave it empty.
uint32_t swapBayOpsSet(const swapBayOpsT *ops);

// Moves the bay named by host and slot to a new state (SWAP_BAY_EMPTY,
// SWAP_BAY_IN or SWAP_BAY_INSERTING): powers it, makes or removes the board's
// record, reports the change and raises its event; a hot insertion or removal
// (not SWAP_BAY_IN, the start-up's) also rebuilds the factory test rows
// (tmReinit). TRUE when the state changed.
BOOL swapBayStateSet(uint8_t newState, uint16_t host, uint8_t slot);
// The bay's state; SWAP_BAY_EMPTY for a bay that does not exist.
uint8_t swapBayStateGet(uint32_t bay);
// The board number of the board in the bay; FALSE when the bay is empty.
BOOL swapBayBoardGet(uint32_t bay, uint32_t *board);
// Forgets the board last removed from the bay, which would make the next
// board in it "swapped in"; SWAP_STATUS_NO_BAY when there is none.
uint32_t swapBayPreviousDelete(uint32_t bay);

// Starts (on) or stops the bay's presence poll, every 200 ms.
uint32_t swapBayPollStart(uint32_t bay, BOOL on);
// One poll of the bay's presence register, with debounce (its timer calls it).
uint32_t swapBayPoll(uint32_t bay);
// One poll of every bay.
uint32_t swapBaysPoll();
// At start-up, before the bay's poll runs: a board already in the bay is
// powered up and given its record without being announced as hot-inserted.
uint32_t swapBayStartupCheck(uint32_t bay);

// The base board's own bays: the expansion-module bays that the register
// driver serves (their lines "REG_LOG_LIDX_L_VUB_*" and "REG_LOG_LIDX_R_VUB_*"),
// with the boards found in them brought up and every bay's poll started. A
// board whose bays the driver does not serve has none. SWAP_STATUS_OK, or
// the failure of describing the bays.
uint32_t swapUnitBaysInit();
// The number of bays described, 0 before any are.
uint32_t swapBayCountGet();

// For event 0 or 1, raises the System module's event for every trigger.
uint32_t swapTriggerRaise(uint32_t event);

// The System module's trigger handler (its module table slot). Operations
// and their arguments after `operation`:
//   0, 2, 3  (uint32_t event): 1 for event 0 or 1, else 0;
//   1        (uint32_t event, utlPrintHandleT handle): prints the event's
//            name; 1 when there is one, else 0;
//   4        (const char *keyword): 1 for "HOTSWAPIN", 0 for "HOTSWAPOUT",
//            SYS_TRIGGER_EVENT_NONE for anything else;
//   5, 7     (uint32_t count, const char *parameter, utlPrintHandleT handle):
//            the System module's triggers take no parameter: 1 for none, else
//            an error message and 0;
//   6, 8     (uint32_t count, utlPrintHandleT handle): 1, or "Internal error"
//            and 0 for a count above 1;
//   above 8: 0.
inline constexpr uint32_t SYS_TRIGGER_EVENT_NONE = 0xFFFFFFFF;
uint32_t sysTriggerHandler(uint32_t operation, ...);
