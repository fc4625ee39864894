// ECMP group lists: caller records sorted by a cost in the caller's intrusive
// queue; records of equal cost form a group whose members are handed out in
// turn. Every record begins with a utlEcmpHeaderT.
#pragma once

#include <cstdint>

#include "utlprint.h"
#include "utlqueue.h"

// Results of the ECMP operations.
inline constexpr uint32_t UTL_ECMP_OK = 0;
inline constexpr uint32_t UTL_ECMP_LIST_EMPTY = 1;   // utlEcmpDelete: the list is now empty
inline constexpr uint32_t UTL_ECMP_NO_GROUP = 2;     // buffer pool low: no group record
inline constexpr uint32_t UTL_ECMP_BAD_ARGUMENT = 3;
inline constexpr uint32_t UTL_ECMP_BAD_COMPARE = 5;  // the compare callback gave another value

// Results of the compare callback (new record, list record).
inline constexpr uint32_t UTL_ECMP_SAME_COST = 0;
inline constexpr uint32_t UTL_ECMP_AFTER = 1;
inline constexpr uint32_t UTL_ECMP_BEFORE = 2;

struct utlEcmpGroupT;

// The first member of every caller record.
struct utlEcmpHeaderT {
    utlQueueT list;          // links in the caller's sorted list
    utlQueueT member;        // links in the group's member ring
    utlEcmpGroupT *group;    // null while the record has no equal-cost peer
};

using utlEcmpCompareT = uint32_t (*)(utlEcmpHeaderT *newRecord, utlEcmpHeaderT *listRecord);
// Traverse callbacks: the walk stops when the result equals the stop value.
// A callback may delete the record it is called for.
using utlEcmpCallbackT = uint32_t (*)(utlEcmpHeaderT *record, uintptr_t argument);

// Creates the free lists of group records and iterators. Once at start-up.
void utlEcmpModuleInit();

// Empty list and member links, no group: 0, or 3 for a null record.
uint32_t utlEcmpInit(utlEcmpHeaderT *record);
// Inserts the record by cost: in front of the first record it sorts before,
// into the group of a record of the same cost, or at the tail. 0, 2, 3, 5.
uint32_t utlEcmpAdd(utlEcmpHeaderT *record, utlQueueT *head, utlEcmpCompareT compare);
// Removes the record from its list and group: 0, 1 the list is now empty
// (also for a record on no list), 3.
uint32_t utlEcmpDelete(utlEcmpHeaderT *record);
// After a change of cost: delete, then add. 3 for a null argument.
uint32_t utlEcmpUpdate(utlEcmpHeaderT *record, utlQueueT *head, utlEcmpCompareT compare);
// The record itself without a group, else the group's next member in turn. 0, 3.
uint32_t utlEcmpGetNext(utlEcmpHeaderT *record, utlEcmpHeaderT **out);
// callback(record, argument) for every record in list order. 0, 3.
uint32_t utlEcmpTraverseAll(utlQueueT *head, utlEcmpCallbackT callback, uintptr_t argument,
                            uint32_t stopValue);
// callback(member, argument) for every member of the record's group from the
// record round the ring (the record alone without a group). 0, 3.
uint32_t utlEcmpTraverseGroup(utlEcmpHeaderT *record, utlEcmpCallbackT callback, uintptr_t argument,
                              uint32_t stopValue);
// Runs the module's self-test, printing each step and its result to the handle.
void utlEcmpSelfTest(utlPrintHandleT handle);
