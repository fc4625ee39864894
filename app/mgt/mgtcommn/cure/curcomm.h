// The command processor's own pieces shared between its files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cmd.h"
#include "utlcmd.h"
#include "utlsecret.h"

// The processor's step for one line (cmdProccessor), returning the walk
// result: UTL_CMD_WALK_* of the verb-table walk, or UTL_CMD_WALK_DONE for a
// line handed to the stacked engine.
uint32_t curcommLineProcess(uint32_t tty, cmdQueuedCommandT *record, uint32_t fromScript, uint32_t privileged);

// Fills the record's text with up to CMD_QUEUED_TEXT_MAX characters of
// `text` (stopping at a CR or NUL of its own), appends CR and NUL and sets
// the other fields to those of a fresh record.
void curcommRecordFill(cmdQueuedCommandT *record, const char *text, size_t length);
// The oldest queued line of a TTY that `waiting` does not list (the TTYs
// whose displays wait for their readers on CLI_Shell's stack); nullptr
// when none is queued. Run takes it off the queue and runs it as CLI_Shell
// runs its lines.
cmdQueuedCommandT *curcommQueuedOther(const uint32_t *waiting, size_t count);
void curcommQueuedRun(cmdQueuedCommandT *record);

// cmdStackActionGet over the verb table `verbs`.
uint32_t curcommStackActionOf(const cmdContextT *context, const utlCmdEntryT *verbs);

// Copies `line` with the values of its secret parameters masked
// (utlSecretMask) under the assignment operator in force. Returns the
// length written.
inline size_t curcommLineMask(const char *line, char *out, size_t size)
{
    return utlSecretMask(line, out, size, utlCmdAssignOperator_g == UTL_CMD_ASSIGN_SPACE_OR_EQUAL);
}

// Reports at the top level what the walk could not place: result 1 as
// message 6 with the tokenizer's text, 2 as "Unknown command", 4 as
// "Privilege violation"; nothing for an incomplete line.
void curcommResultReport(const cmdContextT *context, uint32_t result, const utlCmdItemT *item);
