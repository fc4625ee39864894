// The cable diagnostic row of a switch port: started by command, polled
// every 200 ms until the chip reports, ended after 10 s at the latest.
#pragma once

#include <cstdint>

#include "utl_types.h"

struct tmTestT;

// Clears the row's four pair records and starts the chip's diagnostic:
// TRUE when it started (the row running, result state testing, slot 4 the
// 10 s limit, slot 1 the first poll).
BOOL tmCableStart(uint32_t rowNumber, tmTestT *row);
// Slot 1 expiring: asks the chip for the result; when it is done the row
// is stopped as complete and "Test on port%P complete" goes to its terminal.
void tmCablePoll(uint32_t rowNumber, tmTestT *row);
