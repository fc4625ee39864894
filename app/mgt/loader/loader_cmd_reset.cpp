// RESET LOADER: aborts the transfer that is running.
#include "loader_cmd.h"

int32_t loaderCmdReset(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *item)
{
    context->module = LOADER_MODULE_ID;
    if (item->value.length > 0) {
        loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, LOADER_COMMON_NO_VALUE_ALLOWED,
                       reinterpret_cast<uintptr_t>("LOADER"));
        return 0;
    }
    if (utlCmdEndCheck(context, 1) == 0)
        return 0;
    if (loader_g.status != LOADER_STATUS_LOADING)
        return loaderCmdRefuse(context, LOADER_MSG_NOTHING_TO_RESET);
    loaderLoadAbort(LOADER_MSG_RESET);
    return 1;
}
