// The end of a loader's file transfer: the message recorded in the
// transfer's record and shown on its output handle.
#include "loader_transfer.h"

#include "utlprint.h"
#include "utlsprint.h"

namespace {

const char *messageFormat_f(uint32_t number)
{
    switch (number) {
    case LOADER_MSG_TRANSFER_DONE:
        return "File transfer successfully completed";
    case LOADER_MSG_NOT_STARTED:
        return "Load not started : %s";
    case LOADER_MSG_ABORTED:
        return "Load aborted : %s";
    default:
        return "%s";
    }
}

}  // namespace

void loaderTransferReport(loaderTransferT *transfer, uint32_t number, const char *text)
{
    transfer->reportNumber = number;
    utlSnprint(transfer->reportText, sizeof transfer->reportText, messageFormat_f(number),
               text != nullptr ? text : "");
    utlPrint(transfer->outputHandle, "\r\n%s\r\n", transfer->reportText);
}

void loaderTransferReset(loaderTransferT *transfer, uint32_t number, const char *text)
{
    transfer->loadStatus = LOADER_STATUS_FAILED;
    transfer->sshSession = 0;
    loaderTransferReport(transfer, number, text);
}
