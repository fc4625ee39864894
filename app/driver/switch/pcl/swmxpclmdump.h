// The developer's views into the PCL management database: a leveled
// display of the whole database, dumps of single records and record lists
// on the console handle, and a self-test that drives the PCL and rule
// record operations through ten fixed steps, dumping after each. Nothing
// in the system calls them; they only read the database, except the
// self-test, which replaces it with a fresh one-instance database.
#pragma once

#include <cstdint>

#include "swmxpclmdb.h"

// The highest output level of the display; 0 is the short form.
inline constexpr uint32_t SWMX_PCL_DB_SHOW_LEVEL_MAX = 4;

// 0; -193 (with its message) for a level above 4.
int32_t swmxPclMgmtDbShow(uint32_t handle, uint32_t level);
// A null record prints nothing.
void swmxPclMgmtDbPclRecordDump(const swmxPclMgmtPclRecT *record);
void swmxPclMgmtDbPclRecordsDump(uint32_t mgmtInst);
// A null record prints nothing.
void swmxPclMgmtDbUser2MgmtRecordDump(const swmxPclUserInfo2MgmtRecT *record);
void swmxPclMgmtDbUser2MgmtRecordsDump();
void swmxPclMgmtDbRuleInfoChainDump(const pclRuleInfoT *first);
void swmxPclMgmtDbSelfTest();
