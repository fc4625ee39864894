// Queued command lines: until CLI_Shell exists every line runs at once on
// the caller's thread and its buffer is given back.
#include "cmd.h"
#include "mono.h"

uint32_t cmdEnqueuePrivilege_g = 0;

void cmdCommandEnqueue(uint32_t tty, cmdQueuedCommandT *record, uint32_t nonInteractive)
{
    if (record == nullptr)
        return;
    const uint32_t flags = cmdEnqueuePrivilege_g | nonInteractive;
    cmdLineRun(record->textStart, record->length, static_cast<uint16_t>(tty), flags != 0 ? 2 : 0,
               CMD_MODE_EXECUTE, nonInteractive != 0);
    monoAppBufferFree(record);
}
