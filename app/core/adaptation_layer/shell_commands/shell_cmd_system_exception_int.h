// The displays behind the exception log and process partition commands,
// on records already fetched from the thread monitor and the software
// manager.
#pragma once

#include <cstdint>

#include "tms_api.h"
#include "utl_container.h"

// The exception class as shown ("Unknown" for a class without a name).
const char *sysExceptionClassText(uint32_t exceptionClass);
// One exception: its date and time and three lines of fields.
void sysExceptionShow(uint32_t handle, const tmsExceptionRecordT *record);

// The full name of a thread known by a shortened name, else the name itself.
const char *sysThreadNameFull(const char *name);
// The status text as shown ("-" for a pending thread).
const char *sysThreadStatusText(const char *status);
// The partition table: heading, rule, one line per partition of the list
// (a sorted container of smsPartitionRecordT) with its threads when
// `threads` is set, closing rule.
void sysPartitionListShow(uint32_t handle, utlContainerT *list, bool threads);
