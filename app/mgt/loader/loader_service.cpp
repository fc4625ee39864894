// The loader's main-loop service: the work bits raised by the transports,
// the delay timer and the text-form installer, one piece of work a pass.
#include "loaderint.h"
#include "tftp.h"
#include "zmint.h"

namespace {

// Bits that only mean something while a transfer is Loading.
constexpr uint32_t LOADING_BITS_f = LOADER_WORK_LINE | LOADER_WORK_SEGMENT | LOADER_WORK_TRAILER |
                                    LOADER_WORK_HEADER | LOADER_WORK_FINISH | LOADER_WORK_COMPLETE |
                                    LOADER_WORK_PAD | LOADER_WORK_SILENT_DONE | LOADER_WORK_SEND |
                                    LOADER_WORK_FAIL;

// One TFTP acknowledgement; none are due once the session has ended.
void acknowledge_f()
{
    if (loader_g.acksDue != 0 && loader_g.tftpSession >= 0) {
        --loader_g.acksDue;
        const int32_t result =
            loaderTransports_g.tftpReceiveContinue(static_cast<uint32_t>(loader_g.tftpSession));
        if (result == TFTP_RESULT_LAST || result == TFTP_RESULT_NO_SESSION) {
            loader_g.tftpSession = -1;
            loader_g.acksDue = 0;
        }
    } else {
        loader_g.acksDue = 0;
    }
    if (loader_g.acksDue == 0)
        loaderWorkClear(LOADER_WORK_ACK);
}

void complete_f(uint32_t report)
{
    loaderQueueEmpty();
    // A ZMODEM session may go on with further files: it reports the file
    // and ends the load when it ends.
    if (report != 0 && loader_g.current.method == LOADER_METHOD_ZMODEM && loader_g.asynTransfer != 0) {
        zmLoaderInstalled();
        return;
    }
    loader_g.status = LOADER_STATUS_COMPLETE;
    if (report != 0)
        loaderReport(UTL_MSG_SEVERITY_INFO, LOADER_MSG_TRANSFER_OK);
}

void abortStored_f()
{
    const loaderMessageT stored = loader_g.stored;
    loaderLoadAbort(stored.number, stored.a1, stored.a2, stored.a3);
}

// Clears the bit and tells whether it was set.
bool take_f(uint32_t bit)
{
    if ((loaderWork_g & bit) == 0)
        return false;
    loaderWorkClear(bit);
    return true;
}

}  // namespace

void loaderService()
{
    if (take_f(LOADER_WORK_START) && loader_g.status == LOADER_STATUS_WAITING)
        loaderLoadStart();
    if ((loaderWork_g & LOADER_WORK_ACK) != 0)
        acknowledge_f();
    if (take_f(LOADER_WORK_STOP)) {
        abortStored_f();
        return;
    }
    if (loader_g.status != LOADER_STATUS_LOADING) {
        loaderWorkClear(LOADING_BITS_f);
        return;
    }
    if (loaderTextBusy())
        return;
    if (take_f(LOADER_WORK_PAD))
        loaderPad();
    else if (take_f(LOADER_WORK_SEGMENT))
        loaderSegmentNext();
    else if ((loaderWork_g & LOADER_WORK_LINE) != 0)
        loaderLineStep();
    else if (take_f(LOADER_WORK_SILENT_DONE))
        complete_f(0);
    else if (take_f(LOADER_WORK_TRAILER))
        loaderTrailerWrite();
    else if (take_f(LOADER_WORK_HEADER))
        loaderHeaderWrite();
    else if (take_f(LOADER_WORK_FINISH))
        loaderDestFinish();
    else if (take_f(LOADER_WORK_COMPLETE))
        complete_f(1);
    else if (take_f(LOADER_WORK_SEND))
        loaderTransports_g.tftpSendData(static_cast<uint32_t>(loader_g.tftpSession));
    else if (take_f(LOADER_WORK_FAIL))
        abortStored_f();
}

void loaderDelayExpired(uintptr_t)
{
    if (loader_g.status == LOADER_STATUS_WAITING)
        loaderWorkSet(LOADER_WORK_START);
}
