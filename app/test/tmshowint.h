// The result displays' shared pieces: modes, verdicts, names and headings.
#pragma once

#include <cstdint>

#include "tm.h"

// The mode exists for the row's type and its enable flag is set.
bool tmModeEnabled(const tmTestT *test, uint32_t mode);
// The mode saw activity: time and frames sent, or a control verdict.
bool tmModeActive(const tmModeStatsT &stats);
// The mode's share of good frames passes (a signal-only run always does).
bool tmModeShareGood(const tmTestT *test, const tmModeStatsT &stats);

// "no test", "testing", "changing", "complete", "halted"; "" past them.
const char *tmStateName(uint32_t state);
// The row's interface as "  port1" or "  eth0", cut to the field.
void tmInterfaceName(uint32_t rowNumber, char (&out)[16]);
// The board heading of the status and counters displays for the mask.
void tmShowBoardHeading(utlPrintHandleT handle, uint32_t mask);
