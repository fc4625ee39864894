// The Asyn module's module-table slots: the start-up, which gives every
// port its default configuration and a new terminal session, owned by the
// terminal server and attached to the port, and the module's purge, which
// does the same again (no manager port afterwards).
#include "portcmd_int.h"
#include "shim_asyn.h"

uint32_t asynPortModuleInitialise()
{
    asynPortRecordsCreate();
    uint32_t result = ASYN_OK;
    for (uint32_t port = 0; port < asynPortCountGet(); ++port) {
        // The console's first prompt follows the start-up's completion
        // line; the other ports show theirs when their prompt timer ends.
        const uint32_t applied =
            asynPortApplyResult(asynPortRecordGet(port), port, true, true, false);
        if (result == ASYN_OK)
            result = applied;
    }
    return result;
}

void asynPortModulePurge()
{
    asynManagerPortSet(ASYN_MANAGER_NONE);
    for (uint32_t port = 0; port < asynPortCountGet(); ++port) {
        asynPortRecordT *record = asynPortRecordGet(port);
        if (record == nullptr)
            continue;
        // The manager port's automatic login ends with its flag.
        asynPortManagerFlagSet(port, 0);
        asynPortDefaultsSet(record, port);
        asynPortApply(record, port, true, false, false);
    }
}
