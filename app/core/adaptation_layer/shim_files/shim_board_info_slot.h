// The slots and interfaces of each board: two numbered lists per board
// instance that the board information fills and the system-information
// MIB walks, and the board names by type code.
#pragma once

#include <cstdint>

#include "shim_board_info.h"

inline constexpr uint32_t BOARD_SLOT_NAME_SIZE = 32;  // 31 characters and the NUL
inline constexpr int32_t BOARD_SLOT_EMPTY = -1;
// Board type codes that have a board name.
inline constexpr uint32_t BOARD_VENDOR_TYPE_LAST = 0x118;

// One slot of a board.
struct boardSlotT {
    boardSlotT *next;
    uint32_t board;       // the board instance carrying the slot
    uint32_t number;      // 1..n
    uint8_t flag;
    int32_t occupant;     // instance of the board in the slot, BOARD_SLOT_EMPTY when empty
    int32_t occupantBay;  // -1 while unset
    char name[BOARD_SLOT_NAME_SIZE];
};

// One interface of a board.
struct boardIfT {
    boardIfT *next;
    uint32_t board;   // the board instance carrying the interface
    uint32_t number;  // 1..n
    uint32_t id;      // the interface id, 0 until set
    uint8_t flag;
    char name[BOARD_SLOT_NAME_SIZE];
    int32_t link;     // -1 while unset
};

// Creates the board's slot and interface lists, numbered from 1 (the
// board's earlier records are freed first). 0, or 1 for a board instance
// out of range; an exhausted free list leaves a list shorter.
uint32_t boardSlotsCreate(uint32_t board, uint32_t slotCount, uint32_t ifCount);
// Returns the board's slot and interface records to their free lists.
void boardRecordsFree(uint32_t board);
uint32_t boardSlotCountGet(uint32_t board);
uint32_t boardIfCountGet(uint32_t board);

// Slot n (1..count) of the board, or nullptr.
boardSlotT *boardSlotGet(uint32_t board, uint32_t n);
// The slot that holds board instance `occupant`, on any board; nullptr when none.
boardSlotT *boardSlotFind(int32_t occupant);
// Copies the name into the slot (at most 31 characters). 0, or 1 for no slot.
uint32_t boardSlotNameSet(boardSlotT *slot, const char *name);

// Interface n (1..count) of the board, or nullptr.
boardIfT *boardIfGet(uint32_t board, uint32_t n);
// As boardIfGet, but n = count + 1 appends a new record (nullptr when no
// memory is left).
boardIfT *boardIfGetOrAdd(uint32_t board, uint32_t n);
// The board-local number of the interface with that id (0 when none), and
// its board instance (-1 when none); every board is searched. Id 0 (unset)
// matches nothing.
uint32_t boardIfNumberGet(uint32_t id);
int32_t boardIfInstanceGet(uint32_t id);

// The board name of a board type code in the unit's default territory;
// nullptr above BOARD_VENDOR_TYPE_LAST or for a code without a name.
const char *boardVendorText(uint32_t typeCode);
