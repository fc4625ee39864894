// The ends of a transfer: the report of a message to whoever asked, the end
// as Aborted that releases everything the transfer holds, and the abort
// that stops the transport first.
#include "ipgnam.h"
#include "loaderint.h"
#include "tty.h"
#include "utlmsg.h"

namespace {

bool methodIsHttp_f(uint32_t method)
{
    return method == LOADER_METHOD_HTTP || method == LOADER_METHOD_HTTPS;
}

// The GUI's entry hears the end once: HTTP with its failure code, TFTP with
// 1 or 0; other methods drop the callback.
void requesterTell_f(uint32_t severity, uint32_t number)
{
    const loaderRequesterCallbackT callback = loader_g.requesterCallback;
    if (callback == nullptr)
        return;
    loader_g.requesterCallback = nullptr;
    const bool success = severity == UTL_MSG_SEVERITY_INFO && number == LOADER_MSG_TRANSFER_OK;
    if (methodIsHttp_f(loader_g.current.method))
        callback(success ? 1 : 0, success ? 0 : loader_g.httpFailure);
    else if (loader_g.current.method == LOADER_METHOD_TFTP)
        callback(success ? 1 : 0, 0);
}

// The asyn port of method NONE or ZMODEM goes back to its terminal session.
void asynRelease_f()
{
    const uint32_t method = loader_g.current.method;
    if ((method == LOADER_METHOD_NONE || method == LOADER_METHOD_ZMODEM) &&
        loader_g.current.asynPort != LOADER_ASYN_NONE) {
        if (const uint32_t tty = ttyFindByAsynPort(loader_g.current.asynPort); tty != 0) {
            ttyRawInputHandlerSet(tty, nullptr);
            ttyStateSet(tty, TTY_STATE_COMMAND);
            if (method == LOADER_METHOD_NONE)
                ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
        }
        loader_g.current.asynPort = LOADER_ASYN_NONE;
    }
    loader_g.asynTransfer = 0;
}

// The open file: one being written is deleted with its data, one being read
// is closed. Without one, the installer's partly written image goes.
void fileRelease_f()
{
    if (loader_g.file != nullptr) {
        if (loader_g.fileWriting != 0)
            fileDiscard(loader_g.file);
        else
            fileClose(loader_g.file);
        loader_g.file = nullptr;
        loader_g.fileWriting = 0;
    } else if (loader_g.upload == 0 && loader_g.directWrite == 0) {
        loaderDestDelete();
    }
}

// A TFTP session still running is stopped (the client's own failures have
// ended theirs before the callback).
void tftpRelease_f()
{
    if (loader_g.tftpSession >= 0) {
        loaderTransports_g.tftpAbort(static_cast<uint32_t>(loader_g.tftpSession));
        loader_g.tftpSession = -1;
    }
}

}  // namespace

void loaderReport(uint32_t severity, uint32_t number, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    requesterTell_f(severity, number);
    loaderMessageT &last = loader_g.last;
    last.number = number;
    last.severity = severity;
    last.a1 = a1;
    last.a2 = a2;
    last.a3 = a3;
    last.text[0] = '\0';
    if (number == 0)
        return;
    loaderMsgText(last.text, sizeof last.text, number, a1, a2, a3);
    loaderMsgPrint(loader_g.requesterHandle, severity, number, a1, a2, a3);
}

void loaderLoadFail(uint32_t number, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    if (loader_g.status == LOADER_STATUS_WAITING)
        utlTimerStop(&loader_g.delayTimer);
    loaderQueueEmpty();
    loader_g.status = LOADER_STATUS_ABORTED;
    loaderWork_g = 0;
    loader_g.lastBlockLength = 0;
    loader_g.acksDue = 0;
    loader_g.acksHeld = 0;
    fileRelease_f();
    loader_g.byteCount = 0;
    loader_g.upload = 0;
    tftpRelease_f();
    if (loader_g.httpSession != nullptr) {
        httpClientSessionT *session = loader_g.httpSession;
        loader_g.httpSession = nullptr;
        loaderTransports_g.httpClose(session);
    }
    loader_g.ldapSession = 0;
    if (loader_g.dnsLookup != 0) {
        ipDnsCancel(LOADER_MODULE_ID, loader_g.dnsLookup);
        loader_g.dnsLookup = 0;
    }
    asynRelease_f();
    if (number != 0)
        loaderReport(UTL_MSG_SEVERITY_ERROR, number, a1, a2, a3);
}

void loaderLoadAbort(uint32_t number, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    tftpRelease_f();
    // The abandoned request calls back no more.
    if (loader_g.ldapSession != 0) {
        loaderTransports_g.ldapAbandon(loader_g.ldapSession);
        loader_g.ldapSession = 0;
    }
    if (loader_g.current.method == LOADER_METHOD_SCP && loader_g.scp.sshSession != 0)
        loaderTransports_g.scpAbort(&loader_g.scp);
    if (loader_g.asynTransfer != 0)
        loaderTransports_g.zmStop(number, a1, a2, a3);
    else
        loaderLoadFail(number, a1, a2, a3);
}

void loaderFailStore(uint32_t number, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    loaderMessageT &stored = loader_g.stored;
    stored.number = number;
    stored.severity = UTL_MSG_SEVERITY_ERROR;
    stored.a1 = a1;
    stored.a2 = a2;
    stored.a3 = a3;
    loaderWorkSet(LOADER_WORK_FAIL);
}
