// The card swap manager's bay table, shared by its files.
#pragma once

#include <array>

#include "shim_adpt_corswapm.h"
#include "utltimer.h"

inline constexpr char SWAP_SOURCE[] = "shim_adpt_corswapm";
inline constexpr uint32_t SWAP_MODULE_SYSTEM = 34;

struct swapBayT {
    swapBayDescT desc;
    uint8_t state;
    uint32_t board;         // the board in the bay while the state is SWAP_BAY_IN
    BOOL present;           // the last reading of the presence register that was acted on
    BOOL debounce;          // a differing reading was seen once
    BOOL hasPrevious;       // the bay remembers the board last removed from it
    boardRecordT previous;
    utlTimerT pollTimer;
};

struct swapStateT {
    swapBayOpsT ops;
    uint32_t bayCount;
    std::array<swapBayT, SWAP_BAY_MAX> bays;
};
extern swapStateT swap_g;

// Brings the board in the bay up: reads its identity and makes its record;
// with `announce` reports it as hot-inserted or swapped in (a board found at
// start-up is not announced). SWAP_STATUS_OK or the failure.
uint32_t swapBoardInsert(swapBayT *bay, BOOL announce);
// FALSE, with the message on every session, for a board that may not leave.
BOOL swapBoardRemovable(const swapBayT *bay);
// Reports the removal, takes the board's record out of the table and keeps it
// as the bay's previous occupant.
uint32_t swapBoardRemove(swapBayT *bay);

// Sets up the poll timers of the described bays (stopped).
uint32_t swapPollInit();
