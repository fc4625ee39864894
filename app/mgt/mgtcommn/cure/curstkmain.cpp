// The stacked command engine's state, its record types and the questions
// other modules ask about the request being executed.
#include <algorithm>

#include "curstkint.h"
#include "stkapi.h"
#include "stkint.h"
#include "sysmod.h"

cmdStkStateT cmdStk_g;

namespace {

constexpr uint32_t RECORD_LIFETIME_f = 5;

void requestAdded_f(stkSdrT *record);
void requestAcked_f(stkSdrT *record);
void responseAdded_f(stkSdrT *record);
void localResponseAdded_f(stkSdrT *record);

constexpr stkSdrTypeT commandType_f{
    STK_SDR_TYPE_COMMAND, 0, 0, RECORD_LIFETIME_f, 0, 1, CMD_STK_DATA_MAX,
    nullptr, requestAdded_f, requestAdded_f, nullptr, requestAcked_f, requestAcked_f,
    cmdStkSdrShow, "Command", {}, STK_MAGIC_TYPE,
};

constexpr stkSdrTypeT responseType_f{
    STK_SDR_TYPE_COMMAND_RESP, 0, 0, RECORD_LIFETIME_f, 0, 1, CMD_STK_DATA_MAX,
    nullptr, responseAdded_f, localResponseAdded_f, nullptr, nullptr, nullptr,
    cmdStkSdrShow, "CommandResp", {}, STK_MAGIC_TYPE,
};

bool cmdStkRequestAdded(stkSdrT *record);
bool cmdStkRequestAcked(stkSdrT *record);

void requestAdded_f(stkSdrT *record) { cmdStkRequestAdded(record); }
void requestAcked_f(stkSdrT *record) { cmdStkRequestAcked(record); }
void responseAdded_f(stkSdrT *record) { cmdStkProcessResponse(record); }
void localResponseAdded_f(stkSdrT *record) { cmdStkProcessLocalResponse(record); }

// A request whose record is at MaxAge is being flushed, not published.
bool maxAged_f(const stkSdrT *record)
{
    return record->header.age >= STK_SDR_MAX_AGE;
}

// The request's line, read from its record: FALSE for a malformed one.
bool requestText_f(const stkSdrT *record, cmdStkDataT *data)
{
    if (record == nullptr || record->magic != STK_MAGIC_SDR ||
        !cmdStkDataDecode(record->data, record->dataLength, true, data)) {
        stkUtilError("cmdStkRequestAdded", "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(record), 8);
        return false;
    }
    return true;
}

bool cmdStkRequestAdded(stkSdrT *record)
{
    static cmdStkDataT data;
    if (!requestText_f(record, &data))
        return false;
    if (cmdStkIsCommandAckProcessed(data.text)) {
        cmdStkTrace(__func__, "waiting for ACK");
        return false;
    }
    cmdStkTrace(__func__, "processing now");
    return cmdStkProcessRequest(record);
}

bool cmdStkRequestAcked(stkSdrT *record)
{
    static cmdStkDataT data;
    if (!requestText_f(record, &data))
        return false;
    if (!cmdStkIsCommandAckProcessed(data.text)) {
        cmdStkTrace(__func__, "already processed off ADD");
        return false;
    }
    cmdStkTrace(__func__, "processing now");
    return cmdStkProcessRequest(record);
}

}  // namespace

void cmdStkTrace(const char *function, const char *format, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    if ((stkTraceFlags_g & STK_DEBUG_EXTENDED) != 0)
        stkUtilTracePrint(function, "curstk", format, a1, a2, a3);
}

void cmdStkError(const char *function, const char *format, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    stkUtilError(function, format, a1, a2, a3);
}

bool cmdStkInitialise()
{
    if (cmdStk_g.ready)
        utlTimerQueueDestroy(&cmdStk_g.timers);
    cmdStk_g = cmdStkStateT{};
    cmdStk_g.counter = 1;
    utlTimerQueueInit(&cmdStk_g.timers, UTL_TIMER_TICK_100MS, cmdStkResponseTimeout, 0);
    utlTimerInitInQueue(&cmdStk_g.executionTimer, &cmdStk_g.timers, cmdStkResponseTimeout, 0);
    utlTimerTimeoutSet(&cmdStk_g.executionTimer, CMD_STK_EXECUTION_TICKS);
    if (!stkApiSdrTypeAttach(&commandType_f) || !stkApiSdrTypeAttach(&responseType_f)) {
        stkUtilTrace(__func__, "command record type attach failed");
        return false;
    }
    cmdStk_g.ready = true;
    return true;
}

bool cmdStkProcessRequest(stkSdrT *record)
{
    if (maxAged_f(record)) {
        cmdStkTrace(__func__, "ignoring max aged SDR");
        return true;
    }
    static cmdStkDataT data;
    if (!cmdStkDataDecode(record->data, record->dataLength, true, &data))
        return false;
    // The record's originator is the unit that added it: a peer cannot
    // speak for another host.
    if (data.host != record->header.host || data.requestId >> CMD_STK_HOST_SHIFT != data.host) {
        cmdStkError(__func__, "request %u does not come from host %u", data.requestId, record->header.host);
        return false;
    }
    cmdStkTrace(__func__, "cmd request id:%u", data.requestId);
    const std::array<uint32_t, 2> key{data.host, data.requestId};
    if (std::find(cmdStk_g.accepted.begin(), cmdStk_g.accepted.end(), key) != cmdStk_g.accepted.end()) {
        cmdStkTrace(__func__, "ignoring new request id:%u", data.requestId);
        return true;
    }
    cmdStk_g.accepted[cmdStk_g.acceptedNext] = key;
    cmdStk_g.acceptedNext = (cmdStk_g.acceptedNext + 1) % CMD_STK_ACCEPTED_MAX;
    cmdStkDataT *copy = cmdStkCopyData(data, 0);
    if (copy == nullptr) {
        cmdStkError(__func__, "error copying SDR data: %x, %u", reinterpret_cast<uintptr_t>(record), 8,
                    data.requestId);
        return false;
    }
    return cmdStkProcessRequestInternal(copy);
}

cmdStkTxdRequestT *cmdStkTxdRequestFind(uint32_t requestId)
{
    for (cmdStkTxdRequestT &request : cmdStk_g.sent)
        if (request.tag == CMD_STK_TAG && request.requestId == requestId)
            return &request;
    return nullptr;
}

void cmdStkTxdRequestFree(cmdStkTxdRequestT *request)
{
    for (cmdStkCopyT &copy : cmdStk_g.copies)
        if (copy.used && copy.owner == request->requestId)
            cmdStkCopyFree(&copy.data);
    utlTimerStop(&request->timer);
    *request = cmdStkTxdRequestT{};
}

bool cmdStkGetCurrentRequestId(uint32_t *id)
{
    *id = cmdStk_g.current.tag != 0 ? cmdStk_g.current.requestId : 0;
    if (cmdStk_g.current.tag == 0)
        cmdStkError(__func__, "No request");
    return cmdStk_g.current.tag != 0;
}

bool cmdStkGetCurrentRequestOriginator(uint32_t *host)
{
    *host = cmdStk_g.current.tag != 0 ? cmdStk_g.current.host : 0;
    if (cmdStk_g.current.tag == 0)
        cmdStkError(__func__, "No request");
    return cmdStk_g.current.tag != 0;
}

bool cmdStkGetCurrentRequestTtyDevice(uint32_t *tty)
{
    *tty = 0;
    if (cmdStk_g.current.tag == 0) {
        cmdStkError(__func__, "No current request");
        return false;
    }
    if (cmdStk_g.current.host != stkApiOwnHostId()) {
        cmdStkTrace(__func__, "current request is remote, returning 0");
        return false;
    }
    const cmdStkTxdRequestT *request = cmdStkTxdRequestFind(cmdStk_g.current.requestId);
    if (request == nullptr) {
        cmdStkError(__func__, "No sent request with ID %u", cmdStk_g.current.requestId);
        return false;
    }
    *tty = request->tty;
    return true;
}

bool cmdStkIsCurrentRequestLocal()
{
    return cmdStk_g.current.tag != 0 && cmdStk_g.current.host == stkApiOwnHostId();
}
