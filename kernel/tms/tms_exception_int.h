// What the parts of the exception handling share.
#pragma once

#include <mutex>

#include "char_session.h"
#include "tms_exception.h"

// The handler's state. `lock` serialises the handling of exceptions, the
// start-up report and the log primitives: each report arrives on a thread
// of its own.
struct tmsExceptionStateT {
    std::recursive_mutex lock;
    BOOL areaInitialised = FALSE;
    // The scratch area lock taken at start-up and held until the report.
    BOOL startupLockHeld = FALSE;
    // The start-up report has run (the handler may then write files).
    BOOL reportRun = FALSE;
    // An exception before the start-up report left a dump to be logged.
    BOOL exceptionWaiting = FALSE;
    uint32_t memoryMode = TMS_DUMP_MEMORY_RANGE;
    uint32_t threadMode = 2;
    tmsExceptionRecordT lastException{};
    // The release that is running, which core files are named after.
    bootRecordT release{};
};

tmsExceptionStateT *TmsExceptionStateGet();

// Clears the region's header: no dump, class 6, type 0, empty names.
void TmsRegionClear();

// Writes the core file of the region's dump and the log entry, printing
// the progress lines on the session.
void TmsExceptionRecord(charSessionT *session);

// The progress line " text ......... " up to column 66, before "done" or
// "Failed".
void TmsProgressPrint(charSessionT *session, const char *text);
