// The serial-line test of an asyn row: the row's test text looped back on
// the line, and the modem control signals cycled and checked (RTS to CTS,
// DTR to CD and RING). Run from the line's own terminal it only cycles the
// signals.
#pragma once

#include <cstdint>

#include "utl_types.h"

struct tmTestT;

// Starts the test on the row: attaches the line (or, from the line's own
// terminal, saves its outputs for signal-only mode), sets the first signal
// cycle and sends the first text. TRUE when it started; FALSE, the row
// left idle, when the line could not be attached.
BOOL tmAsynAttach(uint32_t rowNumber, tmTestT *row);
// Sends the row's test text once (reply wait in slot 1).
void tmAsynSend(uint32_t rowNumber, tmTestT *row);
// tmService's receive check of a queued buffer of the line's bytes.
void tmAsynRxCheck(uint32_t rowNumber, tmTestT *row, const uint8_t *bytes, uint32_t length);
// Counts one result (0 good, 1 wrong text, 3 no reply): slot 1 expiring
// gives result 3. Halts the row after ten failures in a row.
void tmAsynResult(uint32_t rowNumber, tmTestT *row, uint32_t code);
// Slot 2 expiring: checks the inputs against the outputs, then sets the
// next cycle.
void tmAsynSignalCycle(uint32_t rowNumber, tmTestT *row);
// Stops the line's side: restores the saved outputs in signal-only mode,
// else detaches the line.
void tmAsynDetach(uint32_t rowNumber, tmTestT *row);
