// The configuration synchronisation of a stack (each unit's configuration
// output gathered on the unit that asked, merged into one script) and the
// boot configuration and install queries: each of those is one request to
// the software manager, which keeps the names across restarts.
#pragma once

#include <cstdint>

// The longest configuration name the queries return (with the NUL).
inline constexpr uint32_t INST_STK_NAME_SIZE = 260;

// The boot configuration name held in "config.ins" (empty for none) into
// buffer of size bytes; TRUE on success.
bool instStkBootScriptNameGet(char *buffer, uint32_t size);
// The configuration the running system started with (empty for none);
// always TRUE, an unreadable name reads as empty.
bool instStkBootScriptNameGet2(char *buffer, uint32_t size);
// Makes `name` (empty clears it) the boot configuration; while stacking is
// enabled this unit's board record is refreshed to carry it. TRUE on success.
bool instStkBootScriptApply(const char *name);
// Makes `name` the boot configuration unless it already is; TRUE when it
// is (or has become) the boot configuration.
bool instStkSetBootScript(const char *name);
// The running install numbered from 1 (1 temporary, 2 preferred,
// 3 fallback); 0 when it cannot be read.
uint32_t instStkInstallKindGet();

// ---------------------------------------------------------------- synchronisation

// What the stacked command engine tells of the request it is executing:
// its id, its originating host, and on the originating unit the session
// that asked. Each answers FALSE when there is none.
struct instStkCommandOpsT {
    bool (*currentRequestId)(uint32_t *id);
    bool (*currentRequestOriginator)(uint32_t *host);
    bool (*currentRequestTtyDevice)(uint32_t *tty);
};
// Replaces the engine's operations (tests); nullptr gives back the stacked
// command engine's own. Without a current request a configuration command
// runs as on a single unit.
void instStkCommandOpsSet(const instStkCommandOpsT *ops);

// Attaches record type 9 and clears the requests; TRUE on success.
bool instStkInitialise();

// Called by SHOW CONFIG before it writes to handle 0xfd: TRUE when the
// output goes to the stack (stacking is enabled and the command runs for a
// stacked request); on the unit that asked, the asking session gets the
// merged script.
bool instStkRecordOutputDevice();
// The same for CREATE CONFIG before it writes to handle 0xfe: the unit that
// asked writes the merged script to `name` and reports to the asking
// session.
bool instStkRecordConfigFileName(const char *name);
// Ends this unit's output for the request: what the print engine holds for
// the stack handles goes out, then the last block, which tells the asking
// unit how many blocks make the output.
void instStkSendCfgDataEnd();
// TRUE while any "ConfigData" record exists in the stack database.
bool instStkCreateConfigInProgress();

// How long the asking unit waits, in ticks of the 100-ms queue: for the
// next block of any unit, and for the whole request.
inline constexpr uint32_t INST_STK_RESPONSE_TICKS = 20;
inline constexpr uint32_t INST_STK_REQUEST_TICKS_MAX = 600;
