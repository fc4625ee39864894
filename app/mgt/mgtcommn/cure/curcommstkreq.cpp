// Publishing a stacked request on the originating unit: the request id, the
// sent request that gathers the answers, the "Command" record with the
// line and the security status of the typing session.
#include <cstring>

#include "curcomm.h"
#include "curstkint.h"
#include "stkapi.h"
#include "utlprint.h"

namespace {

constexpr char LINE_TOO_LONG_f[] =
    "\r\nError: a command line sent to the stack may hold at most %u characters; the command was not sent.\r\n";

uint32_t nextRequestId_f()
{
    cmdStk_g.counter = cmdStk_g.counter + 1 > CMD_STK_COUNTER_MAX ? 0 : cmdStk_g.counter + 1;
    return stkApiOwnHostId() << CMD_STK_HOST_SHIFT | cmdStk_g.counter;
}

cmdStkTxdRequestT *sentTake_f(uint32_t requestId, uint32_t tty)
{
    for (cmdStkTxdRequestT &request : cmdStk_g.sent) {
        if (request.tag != 0)
            continue;
        request = cmdStkTxdRequestT{};
        request.tag = CMD_STK_TAG;
        request.requestId = requestId;
        request.host = stkApiOwnHostId();
        request.tty = tty;
        utlTimerInitInQueue(&request.timer, &cmdStk_g.timers, cmdStkRequestTimeout, requestId);
        utlTimerTimeoutSet(&request.timer, CMD_STK_RESPONSE_TICKS);
        return &request;
    }
    return nullptr;
}

}  // namespace

bool cmdStkSendRequest(cmdContextT *context)
{
    const char *line = context->line;
    const uint32_t tty = context->handle;
    size_t lineLength = 0;
    while (line[lineLength] != '\r' && line[lineLength] != 0)
        ++lineLength;
    if (!cmdStk_g.ready || lineLength == 0 || (lineLength == 1 && static_cast<unsigned char>(line[0]) < 0x20))
        return false;
    if (tty >= CMD_TTY_REMOTE_FIRST) {
        cmdStkError(__func__, "request sent from remote device:%u", tty);
        return false;
    }
    // A line that does not fit a request is refused whole, never cut.
    if (lineLength > CMD_STK_LINE_LIMIT) {
        utlPrint(tty, LINE_TOO_LONG_f, CMD_STK_LINE_LIMIT);
        return false;
    }
    const uint32_t requestId = nextRequestId_f();
    cmdStkTxdRequestT *request = sentTake_f(requestId, tty);
    if (request == nullptr) {
        cmdStkError(__func__, "no room for request %u", requestId);
        return false;
    }
    cmdStkTrace(__func__, "request %u has req dev %u", requestId, tty);

    static cmdStkDataT data;
    data = cmdStkDataT{};
    data.length = static_cast<uint32_t>(lineLength + 2);
    data.host = stkApiOwnHostId();
    data.requestId = requestId;
    data.targetHost = data.host;
    data.tag = CMD_STK_TAG;
    std::memcpy(data.text, line, lineLength);
    data.text[lineLength] = '\r';
    data.text[lineLength + 1] = 0;
    if (!cmdStkGatherSecurity(tty, &data)) {
        cmdStkTxdRequestFree(request);
        return false;
    }
    cmdStkTrace(__func__, "Add command SDR request id:%u", requestId);
    // The awaited hosts first: this unit's own copy may run (and answer)
    // inside the add.
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host)
        if (stkApiIsHostValid(host))
            request->awaited |= cmdStkHostBit(host);
    static uint8_t encoded[CMD_STK_DATA_MAX];
    const uint32_t encodedLength = cmdStkDataEncode(data, encoded);
    if (stkApiSdrAdd(STK_SDR_TYPE_COMMAND, requestId, 0, nullptr, encoded, encodedLength, true) == nullptr) {
        cmdStkError(__func__, "couldn't add SDR");
        if (cmdStkTxdRequestT *still = cmdStkTxdRequestFind(requestId); still != nullptr)
            cmdStkTxdRequestFree(still);
        return false;
    }
    return true;
}
