// The board table and the per-type table entry, shared by the board
// information files.
#pragma once

#include <array>

#include "shim_board_info.h"

struct boardTypeT {
    const char *name;
    void (*initialise)(boardRecordT *record);
};

extern std::array<boardRecordT, BOARD_MAX> boardRecords_g;
extern std::array<bool, BOARD_MAX> boardUsed_g;
extern uint32_t boardCount_g;
// True while the base board's initialisation makes the records of the
// boards in its bays: what they carry joins the unit's start-up.
extern bool boardStarting_g;

// The expansion card types' entries; nullptr for a type that is not a card.
const boardTypeT *boardCardTypeGet(uint32_t typeCode);
// A serial number is valid when it is printable and holds no blank.
BOOL boardSerialValid(const char *serial);
