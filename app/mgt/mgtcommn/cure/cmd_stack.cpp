// The line's stack action, read from the verb table and the tables below it
// before the walk starts.
#include "cmd.h"

#include "utlcmd.h"

uint32_t cmdStackActionGet(const cmdContextT *context)
{
    // Scan a copy: the walk must still see the whole line.
    cmdContextT scan = *context;
    uint32_t action = 0;
    const utlCmdEntryT *table = utlCmdVerbTable_g;
    // The verb table and the second-level tables.
    for (uint32_t level = 0; level < 2 && table != nullptr; level++) {
        utlCmdItemT item{};
        if (utlCmdTokenGet(&scan, &item) == 0) {
            break;
        }
        const utlCmdEntryT *entry = utlCmdEntryMatch(&item.par, table);
        if (entry == nullptr) {
            break;
        }
        action = entry->access & UTL_CMD_STACK_MASK;
        table = entry->kind == UTL_CMD_KIND_TABLE ? entry->target.table : nullptr;
    }
    return action;
}
