// Executing stacked requests on every unit: the commands that wait for
// their record's acknowledgement, the queue of received requests (one runs
// at a time) and the execution of a request on its remote device.
#include <array>
#include <cctype>
#include <cstring>

#include "curcomm.h"
#include "curstkint.h"
#include "mono.h"
#include "stkapi.h"

namespace {

// Commands that run only once their record is acknowledged: each pair's
// fragments must all occur in the line, case ignored.
struct ackPairT {
    const char *first;
    const char *second;
};
constexpr std::array<ackPairT, 2> ACK_COMMANDS_f{{{"restart", nullptr}, {"ena", "stp"}}};

bool containsNoCase_f(const char *text, const char *fragment)
{
    const size_t length = std::strlen(fragment);
    for (; *text != 0; ++text) {
        size_t i = 0;
        while (i < length && text[i] != 0 &&
               std::tolower(static_cast<unsigned char>(text[i])) == std::tolower(static_cast<unsigned char>(fragment[i])))
            ++i;
        if (i == length)
            return true;
    }
    return false;
}

// Waiting requests run in order of originating host, then request id.
bool before_f(const cmdStkRxdRequestT &a, const cmdStkRxdRequestT &b)
{
    return a.host != b.host ? a.host < b.host : a.requestId < b.requestId;
}

bool enqueue_f(const cmdStkRxdRequestT &entry)
{
    if (cmdStk_g.queued >= CMD_STK_RECEIVED_MAX)
        return false;
    uint32_t at = cmdStk_g.queued;
    while (at > 0 && before_f(entry, cmdStk_g.queue[at - 1])) {
        cmdStk_g.queue[at] = cmdStk_g.queue[at - 1];
        --at;
    }
    cmdStk_g.queue[at] = entry;
    ++cmdStk_g.queued;
    return true;
}

cmdStkRxdRequestT dequeue_f()
{
    const cmdStkRxdRequestT first = cmdStk_g.queue[0];
    for (uint32_t i = 1; i < cmdStk_g.queued; ++i)
        cmdStk_g.queue[i - 1] = cmdStk_g.queue[i];
    cmdStk_g.queue[--cmdStk_g.queued] = cmdStkRxdRequestT{};
    return first;
}

}  // namespace

bool cmdStkIsCommandAckProcessed(const char *text)
{
    for (const ackPairT &pair : ACK_COMMANDS_f) {
        if (!containsNoCase_f(text, pair.first))
            continue;
        if (pair.second == nullptr) {
            cmdStkTrace(__func__, "matched [%s][0]", reinterpret_cast<uintptr_t>(pair.first));
            return true;
        }
        if (containsNoCase_f(text, pair.second)) {
            cmdStkTrace(__func__, "matched [%s] and [%s]", reinterpret_cast<uintptr_t>(pair.first),
                        reinterpret_cast<uintptr_t>(pair.second));
            return true;
        }
    }
    return false;
}

bool cmdStkProcessRequestInternal(cmdStkDataT *copy)
{
    const cmdStkRxdRequestT entry{copy->requestId, copy->host, 0, copy, CMD_STK_TAG};
    cmdStkTrace(__func__, "request %u sourceHost %u", entry.requestId, entry.host);
    if (cmdStk_g.current.tag == 0) {
        cmdStkTrace(__func__, "Process Cmd %u now", entry.requestId);
        cmdStk_g.current = entry;
        cmdStkExecuteCmd(&cmdStk_g.current);
        return true;
    }
    cmdStkTrace(__func__, "%u commands pending, Defer Cmd %u", cmdStk_g.queued, entry.requestId);
    if (!enqueue_f(entry)) {
        cmdStkError(__func__, "no room for request %u", entry.requestId);
        cmdStkCopyFree(copy);
        return false;
    }
    return true;
}

void cmdStkExecuteCmd(cmdStkRxdRequestT *request)
{
    utlTimerStart(&cmdStk_g.executionTimer);
    const cmdStkDataT &data = *request->data;
    const uint32_t device = cmdStkRemoteDevice(data.host, data.tty);
    if (!cmdStkSetupTtyDevice(data)) {
        cmdStkError(__func__, "error setting up TTY device");
        return;
    }
    auto *record = static_cast<cmdQueuedCommandT *>(monoAppBufferTryGet());
    if (record == nullptr) {
        cmdStkError(__func__, "no buffer for request %u", data.requestId);
        return;
    }
    // The line without its CR and NUL; the record gets its own CR.
    const size_t lineLength = data.length - 2;
    curcommRecordFill(record, data.text, lineLength);
    if (data.host == stkApiOwnHostId()) {
        if (cmdStkTxdRequestT *sent = cmdStkTxdRequestFind(data.requestId); sent != nullptr) {
            cmdStkTrace(__func__, "starting response timer for request %u", data.requestId);
            utlTimerStart(&sent->timer);
        }
    }
    char masked[CMD_STK_TEXT_MAX + 1];
    curcommLineMask(record->text, masked, sizeof masked);
    masked[lineLength < sizeof masked ? lineLength : sizeof masked - 1] = 0;
    cmdStkTrace(__func__, "executing cmd [%s]", reinterpret_cast<uintptr_t>(masked));
    // The line runs with the originating user's privilege only: the
    // manager flag the request carries, as set on the device.
    cmdEnqueuePrivilege_g = data.manager != 0 ? 1 : 0;
    cmdCommandEnqueue(device, record, 0);
}

void cmdStkResponseTimeout(uintptr_t)
{
    utlTimerStop(&cmdStk_g.executionTimer);
    if (cmdStk_g.current.tag != 0)
        cmdStkCopyFree(cmdStk_g.current.data);
    cmdStk_g.current = cmdStkRxdRequestT{};
    if (cmdStk_g.queued == 0) {
        cmdStkTrace(__func__, "no more requests to process");
        return;
    }
    cmdStk_g.current = dequeue_f();
    if (cmdStk_g.current.tag != CMD_STK_TAG || cmdStk_g.current.data == nullptr) {
        cmdStkError(__func__, "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(cmdStk_g.current.data), 8);
        cmdStk_g.current = cmdStkRxdRequestT{};
        return;
    }
    cmdStkTrace(__func__, "process next request %u", cmdStk_g.current.requestId);
    cmdStkExecuteCmd(&cmdStk_g.current);
}
