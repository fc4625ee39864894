// The test manager core's shared internals: the default mode-enable table,
// clearing a row's counters and the slot handlers.
#pragma once

#include <cstdint>

#include "tm.h"

// Every mode enabled.
extern const uint32_t tmModeEnableAll[TM_MODES_MAX];

// Clears the six mode blocks and the runs (failures, losses, warning, mode change).
void tmRowCountersClear(tmTestT *test);

// The procedure of a row's type, or NULL.
const tmProcedureT *tmRowProcedure(const tmTestT *test);

// Calls the handler of an expired slot for the row.
void tmSlotExpire(uint32_t rowNumber, uint32_t slot);

// Prints a module-18 message with the row's "%s%P" arguments to a handle.
void tmRowMessage(utlPrintHandleT handle, uint32_t severity, uint32_t message, uint32_t rowNumber);
