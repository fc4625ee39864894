// Gathering the answers of a stacked request on the originating unit: every
// unit's "CommandResp" blocks are kept until each has sent its last one or
// the response timer runs out; a block for a request already finished is
// printed at once.
#include "curstkint.h"
#include "stkapi.h"
#include "utlprint.h"

namespace {

// The block of a record: FALSE (reported) for a malformed one or one whose
// responding host is not the unit that added it.
bool responseOf_f(const char *function, const stkSdrT *record, cmdStkDataT *data)
{
    if (record == nullptr || record->magic != STK_MAGIC_SDR ||
        !cmdStkDataDecode(record->data, record->dataLength, false, data) || data->host != record->header.host) {
        cmdStkError(function, "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(record), 8);
        return false;
    }
    return true;
}

bool printableTty_f(uint32_t tty) { return tty == CMD_STK_GUI_TTY || tty > 16; }

bool processTo_f(const stkSdrT *record, cmdStkDataT &data)
{
    cmdStkTxdRequestT *request = cmdStkTxdRequestFind(data.requestId);
    if (request == nullptr) {
        cmdStkTrace("cmdStkProcessResponse", "No Cmd request id:%u print output to dev:%u", data.requestId, data.tty);
        cmdStkPrintBlockNow(data, data.host, false);
        return true;
    }
    cmdStkDataT *copy = cmdStkCopyData(data, data.requestId);
    if (copy == nullptr) {
        cmdStkError("cmdStkProcessResponse", "error copying SDR data: %x, %u", reinterpret_cast<uintptr_t>(record), 8,
                    data.requestId);
        return false;
    }
    return cmdStkProcessResponseInternal(request, copy);
}

}  // namespace

void cmdStkPrintBlockNow(const cmdStkDataT &block, uint32_t headerHost, bool always)
{
    static cmdStkDataT data;
    data = block;
    cmdStkEndRemove(&data);
    if (!printableTty_f(data.tty) || (data.length == 0 && !always))
        return;
    utlPrint(data.tty, "\r\nStack Host %u:\r\n", headerHost);
    utlPrint(data.tty, "%w\r\n", data.text, static_cast<int32_t>(data.length));
}

bool cmdStkProcessResponse(stkSdrT *record)
{
    cmdStkTrace(__func__, "Process SDR %x", reinterpret_cast<uintptr_t>(record), 8);
    static cmdStkDataT data;
    if (!responseOf_f(__func__, record, &data))
        return false;
    cmdStkTrace(__func__, "Process Cmd Response [%u,%u] from host %u", data.requestId, data.block, data.host);
    if (data.targetHost != stkApiOwnHostId()) {
        cmdStkTrace(__func__, "response intended for host %u", data.targetHost);
        return false;
    }
    return processTo_f(record, data);
}

bool cmdStkProcessLocalResponse(stkSdrT *record)
{
    static cmdStkDataT data;
    if (!responseOf_f(__func__, record, &data))
        return false;
    if (data.targetHost != stkApiOwnHostId())
        return false;
    cmdStkTrace(__func__, "Process Local Response [%u,%u]", data.requestId, data.block);
    return processTo_f(record, data);
}

bool cmdStkProcessResponseInternal(cmdStkTxdRequestT *request, cmdStkDataT *copy)
{
    // A newer copy of a block replaces the one held.
    for (cmdStkCopyT &held : cmdStk_g.copies) {
        if (!held.used || &held.data == copy || held.owner != request->requestId || held.data.host != copy->host ||
            held.data.block != copy->block)
            continue;
        cmdStkTrace(__func__, "Received update for response [%u,%u] from host %u", copy->requestId, copy->block,
                    copy->host);
        cmdStkCopyFree(&held.data);
    }
    cmdStkTrace(__func__, "Req %u, add cmdDataPt %x", request->requestId, reinterpret_cast<uintptr_t>(copy), 8);
    if (cmdStkEndRemove(copy)) {
        cmdStkTrace(__func__, "Response received from Host:%u %s", copy->host,
                    reinterpret_cast<uintptr_t>(copy->host == stkApiOwnHostId() ? "(local)" : "(remote)"));
        request->awaited &= ~cmdStkHostBit(copy->host);
    }
    // A block that filled a gap can complete the request as well as a last one.
    if (cmdStkAllResponsesProcessed(request)) {
        cmdStkTrace(__func__, "All responses received");
        utlTimerStop(&request->timer);
        cmdStkRequestTimeout(request->requestId);
    }
    return true;
}

bool cmdStkAllResponsesProcessed(const cmdStkTxdRequestT *request)
{
    if (request->awaited != 0)
        return false;
    // Every host's blocks run 0, 1, 2 ... without a gap.
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host) {
        uint32_t count = 0;
        uint32_t highest = 0;
        for (const cmdStkCopyT &held : cmdStk_g.copies) {
            if (!held.used || held.owner != request->requestId || held.data.host != host)
                continue;
            ++count;
            highest = held.data.block > highest ? held.data.block : highest;
        }
        if (count != 0 && highest + 1 != count) {
            cmdStkTrace(__func__, "[%u,%u] follows missing block, host:%u", request->requestId, highest, host);
            return false;
        }
    }
    return true;
}

void cmdStkRequestTimeout(uintptr_t requestId)
{
    cmdStkTxdRequestT *request = cmdStkTxdRequestFind(static_cast<uint32_t>(requestId));
    if (request == nullptr) {
        cmdStkError(__func__, "no entry in queue with request Id %u\r\n", requestId);
        return;
    }
    cmdStkTrace(__func__, "processing command request Id %u", requestId);
    cmdStkPrintResponses(request);
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host)
        if ((request->awaited & cmdStkHostBit(host)) != 0)
            cmdStkTrace(__func__, "host [%u] did not respond in time", host);
    cmdStkTxdRequestFree(request);
}
