// The end of a loader's file transfer by SCP: the message recorded in the
// transfer's record, and for the engine's own transfer the end of its load.
#include "loader_transfer.h"

#include "loaderint.h"
#include "utlmsg.h"

namespace {

// SCP's end of the engine's transfer: a start that SSH refused leaves the
// status as it was, except a delayed load's, which ends Aborted so that it
// no longer waits; a running one ends Complete or Aborted.
void engineEnd_f(uint32_t number, const char *text)
{
    const auto argument = reinterpret_cast<uintptr_t>(text != nullptr ? text : "");
    loader_g.scp.sshSession = 0;
    if (loader_g.status == LOADER_STATUS_WAITING && loader_g.current.method == LOADER_METHOD_SCP) {
        loaderLoadFail(number, argument);
        return;
    }
    if (loader_g.status != LOADER_STATUS_LOADING || loader_g.current.method != LOADER_METHOD_SCP) {
        loaderReport(UTL_MSG_SEVERITY_ERROR, number, argument);
        return;
    }
    if (number == LOADER_MSG_TRANSFER_OK) {
        loader_g.byteCount = loader_g.scp.bytesDone;
        loader_g.status = LOADER_STATUS_COMPLETE;
        loaderReport(UTL_MSG_SEVERITY_INFO, number);
        return;
    }
    loaderLoadFail(number, argument);
}

}  // namespace

void loaderTransferReport(loaderTransferT *transfer, uint32_t number, const char *text)
{
    transfer->reportNumber = number;
    const auto argument = reinterpret_cast<uintptr_t>(text != nullptr ? text : "");
    loaderMsgText(transfer->reportText, sizeof transfer->reportText, number, argument);
    if (transfer == &loader_g.scp)
        engineEnd_f(number, text);
    else
        loaderMsgPrint(transfer->outputHandle, loaderMsgSeverity(number), number, argument);
}

void loaderTransferReset(loaderTransferT *transfer, uint32_t number, const char *text)
{
    transfer->loadStatus = LOADER_STATUS_FAILED;
    transfer->sshSession = 0;
    loaderTransferReport(transfer, number, text);
}
