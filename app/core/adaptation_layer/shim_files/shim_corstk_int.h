// Shared state and steps of the board records and time synchronisation.
#pragma once

#include <cstdint>

#include "shim_corstk.h"
#include "shim_corstk_record.h"
#include "stkapi.h"

// The discrepancy that starts a synchronisation, in seconds.
inline constexpr uint32_t COR_STK_MAX_TIME_DISCREPANCY = 1;

struct corStkStateT {
    uint32_t initialised;        // 1 once both types are attached
    uint32_t externalSetCounter;  // second id of the next external time-sync record; starts at 1
};
extern corStkStateT corStk_g;

// The board record of a host (any stacking interface), decoded; FALSE when
// the host has none or it fails its checks.
bool corStkBoardOfHost(uint32_t host, corStkBoardT *board);
// The first host 1..32 whose board record claims time source, or 0.
uint32_t corStkGetTimeSourceHost();
// Publishes this unit's time; with externalTimeSet under the next value of
// the external counter. FALSE when the record could not be added.
bool corStkAddThisHostTimeSync(bool externalTimeSet);

// Record callbacks and the show callback of both types.
void corStkAddBoard(stkSdrT *record);
void corStkAddLocalBoard(stkSdrT *record);
void corStkDeleteBoard(stkSdrT *record);
void corStkRefreshBoardRecord(stkSdrT *record);
void corStkAddTimeSync(stkSdrT *record);
void corStkSdrShow(stkSdrT *record, uint32_t handle);
