// The rows a TEST command names: a group's rows by their class bits, or the
// single row INTERFACE or PORT named.
#include "tm.h"
#include "tmcmd.h"

BOOL tmCmdRowsRunning(uint32_t group, uint32_t row)
{
    if (group == TM_CMD_GROUP_NONE) {
        const tmTestT *test = tmTestRowGet(row);
        return test != nullptr && test->running != 0 ? TRUE : FALSE;
    }
    for (uint32_t next = tmTestNext(0, group); next != 0; next = tmTestNext(next, group)) {
        if (tmTestRowGet(next)->running != 0)
            return TRUE;
    }
    return FALSE;
}

BOOL tmCmdGroupHasRows(uint32_t group) { return tmTestNext(0, group) != 0 ? TRUE : FALSE; }
