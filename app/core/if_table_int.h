// What the interface table's own files share: the free lists, the
// placeholder record and the helpers one file offers the others.
#pragma once

#include <cstdint>

#include "if_table.h"
#include "utlfree.h"

// The placeholder record: slot 0 of both tables, and what a failed
// ifCreate hands out.
extern ifRecordT ifPlaceholder_g;
extern utlFreeListT ifRecordFreeList_g;
extern utlFreeListT ifStackFreeList_g;

// Initialises a record as a new interface of the index: every field at its
// initial value and two empty stack lists.
void ifRecordInit(ifRecordT *record, uint32_t ifIndex);
// Removes every stack entry the record takes part in and destroys its lists.
void ifStackListsDestroy(ifRecordT *record);
// After records changed their ifIndex: every stack entry takes the indices
// of the records whose lists hold it, and the lists are put back in order.
void ifStackIndicesRenew();
// The operational status change of one record (slot or port table).
void ifRecordOperStatusSet(ifRecordT *record, uint32_t status);
// Starts (or restarts) the 4-second statistics timer.
void ifStatsTimerStart();

// The utilisation in percent of a line of lineRate bits per second that
// carried the given octets in and out over 4 seconds; 0 when one percent of
// the line rate is below one byte per second. Full duplex halves it,
// rounding up.
uint32_t ifUtilisationCompute(uint64_t inOctets, uint64_t outOctets, uint64_t lineRate,
                              bool fullDuplex);
// Copies the eleven counters into the baselines, clears the rates, peaks
// and utilisations and takes the samples afresh (RESET INTERFACE
// COUNTERS); the counters and the averages stay.
void ifCountersReset(ifRecordT *record);
// A counter as the displays show it: its value less its baseline.
uint32_t ifCounterShown(const ifRecordT *record, uint32_t counter);

// The counters in baseline order.
enum : uint32_t {
    IF_COUNTER_IN_OCTETS,
    IF_COUNTER_IN_UCAST,
    IF_COUNTER_IN_NUCAST,
    IF_COUNTER_IN_DISCARDS,
    IF_COUNTER_IN_ERRORS,
    IF_COUNTER_IN_UNKNOWN_PROTOS,
    IF_COUNTER_OUT_OCTETS,
    IF_COUNTER_OUT_UCAST,
    IF_COUNTER_OUT_NUCAST,
    IF_COUNTER_OUT_DISCARDS,
    IF_COUNTER_OUT_ERRORS,
};
