// The start-up messages and the system shows: the start-up log message with
// the running release, the console's completion lines, the console line
// settings the start-up messages go out with, SHOW CPU and SHOW BUFFER.
#pragma once

#include <cstdint>

#include "sms_interface.h"
#include "utlcmd.h"
#include "utldate.h"
#include "utlprint.h"

// The software information of the start-up message: the running release's
// version, type (0 "A", 1 "B", else no letter), number and build date.
struct shoReleaseT {
    uint32_t major;
    uint16_t minor;
    uint16_t patch;
    uint32_t type;
    uint32_t number;
    utlDateTimeT built;
};
// The start-up log message: asks the software manager for the running
// release and the thread monitor for the restart cause, then logs with
// shoStartupLogGenerate. Called once by the application start after the boot
// configuration run.
void shoStartupLog();
// Logs the start-up message of the release (nullptr when the software
// information could not be had) with the clock's time and date; subtype
// CRASH after an abnormal restart (`crashed` TRUE), else NORM.
void shoStartupLogGenerate(const shoReleaseT *release, bool crashed);
// The start-up messages on the console: the host-id line when this unit has
// a stack host id, then " Switch startup complete", at 9600 bit/s 8N1 while
// the console detects its speed. Called once by the main loop before its
// first pass.
void shoStartupComplete();

// ---------------------------------------------------------------- the console line

// The console's line settings in the asynchronous port shim's codings:
// parity 1 none .. 5 space, data bits 0..3 for 5..8, stop bits 1, 2, 3 for
// 1, 2, 1.5, and the speed index (0 automatic, 12 = 9600 bit/s).
struct shoConsoleLineT {
    uint32_t parity;
    uint32_t dataBits;
    uint32_t stopBits;
    uint32_t speed;
};
// What the console preparation needs of the console line. Each getter
// answers TRUE when the line told its value. The unit's own table asks the
// UART service about port 0; tests put their own in place.
struct shoConsoleOpsT {
    bool (*autobaudGet)(bool *detecting);
    bool (*formatGet)(uint32_t *parity, uint32_t *dataBits, uint32_t *stopBits);
    bool (*speedGet)(uint32_t *speed);
    void (*formatSet)(uint32_t parity, uint32_t dataBits, uint32_t stopBits);
    void (*speedConfigure)(uint32_t speed);
};
// Makes `ops` the console table in use; nullptr restores the unit's own.
void shoConsoleOpsSet(const shoConsoleOpsT *ops);

// The console settings a preparation saved; `saved` FALSE when it left the
// console as it was.
struct shoConsoleSavedT {
    bool saved;
    shoConsoleLineT line;
};
// While the console detects its speed and its format and speed can be read,
// saves them and sets the console to 9600 bit/s, no parity, 8 data bits,
// 1 stop bit, so that the start-up messages can be read at a known speed.
void shoConsolePrepare(shoConsoleSavedT *saved);
// Gives the console back the settings a preparation saved (nothing when it
// saved none) and forgets them.
void shoConsoleRestore(shoConsoleSavedT *saved);

// ---------------------------------------------------------------- SHOW CPU and SHOW BUFFER

// The SHOW CPU display on `handle`: the six percentages of the software
// manager's measurement, or message 320 while it has none yet.
void shoCpuShow(utlPrintHandleT handle);
// The display of a measurement (nullptr: none available yet).
void shoCpuPrint(utlPrintHandleT handle, const smsCpuUtilisationT *utilisation);
// Makes `query` the source of shoCpuShow's measurement (TRUE with the record
// filled when data are available); nullptr restores the software manager.
using shoCpuQueryT = BOOL (*)(smsCpuUtilisationT *record);
void shoCpuQuerySet(shoCpuQueryT query);

// The buffer pool's free and total counts and its four fill levels.
void shoBufferLevelsShow(utlPrintHandleT handle);
// The scan of `count` pool buffers from `first` (the pool header of the
// first buffer, buffers 2080 bytes apart): the main pool's buffers taken at
// least once, since the rest have no header written yet and are free. Allocator 0: the owners of the
// buffers in use with their counts (at most 10240 owners); else the user
// areas of the buffers that allocator holds, with the user area's first,
// second and fourth words when `queuePointers` is set. `prefix` names the
// pool in the owner summary ("" the main pool, "fast " the fast one).
void shoBufferScanShow(utlPrintHandleT handle, uint32_t allocator, bool queuePointers, const uint8_t *first,
                       uint32_t count, const char *prefix);

// SHOW CPU's handler (a kind-2 entry of the SHOW table) and SHOW BUFFER's
// command record (BUFFER, SCAN[=owner], QUEUEPOINTERS).
int32_t shoCpuShowHandler(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
extern const utlCmdRecordT shoBufferShowRecord_g;
