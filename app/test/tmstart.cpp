// Starting and stopping a test on a row, and the messages that name a row.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tm.h"
#include "tmauto.h"
#include "tmqueueint.h"
#include "tmrowint.h"
#include "tty.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MODULE_TEST = 18;
constexpr uint32_t MSG_ALREADY_ASSIGNED = 271;   // "%s%P is already assigned"
constexpr uint32_t MSG_BASIC = 272;              // "BASIC tests are not implemented"

constexpr uint32_t MESSAGE_TEXT_SIZE = 160;  // longer than any module-18 text

void printText_f(utlPrintHandleT handle, utlMsgCodeT code, const char *text, ...)
{
    va_list arguments;
    va_start(arguments, text);
    utlMsgPrintTextV(handle, code, text, arguments);
    va_end(arguments);
}

// Halt and completion messages go only to a serial terminal.
uint32_t announceOf_f(utlPrintHandleT handle)
{
    uint16_t kind = 0;
    ttySessionOwnerGet(handle, nullptr, &kind, nullptr);
    return kind == TTY_KIND_ASYN ? 1 : 0;
}

}  // namespace

const tmProcedureT *tmRowProcedure(const tmTestT *test)
{
    return test->type < TM_TYPE_COUNT ? tmProcedureTable_g[test->type] : nullptr;
}

void tmRowMessage(utlPrintHandleT handle, uint32_t severity, uint32_t message, uint32_t rowNumber)
{
    const tmTestT *test = tmTestRowGet(rowNumber);
    if (test == nullptr)
        return;
    const utlMsgCodeT code = utlMsgCodeMake(severity, MODULE_TEST, message);
    if (test->type == TM_TYPE_PORT || test->type == TM_TYPE_VCT) {
        utlMsgPrint(handle, code, tmTypeName(test->type), tmTestDisplayNumber(rowNumber));
        return;
    }
    // "%P" gives a number the unit.bay.port form once a stack host id is
    // set, which names a switch port: the other rows' unit goes out as a
    // plain number in the message's own wording ("eth0" on a stack too).
    char text[MESSAGE_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s", utlMsgTextGet(code));
    if (char *port = std::strstr(text, "%P"); port != nullptr)
        port[1] = 'u';
    printText_f(handle, code, text, tmTypeName(test->type), test->unit);
}

void tmTestAnnounce(uint32_t row, uint32_t message)
{
    const tmTestT *test = tmTestRowGet(row);
    if (test != nullptr && test->announce != 0)
        tmRowMessage(test->handle, UTL_MSG_SEVERITY_INFO, message, row);
}

uint32_t tmTestStart(utlPrintHandleT handle, uint32_t row, uint32_t type, uint32_t minutes,
                     uint32_t more, const uint32_t *mode)
{
    if (type == TM_TEST_BASIC) {
        utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, MODULE_TEST, MSG_BASIC));
        return TM_ERROR;
    }
    tmTestT *test = tmTestRowGet(row);
    if (type != TM_TEST_FULL || test == nullptr)
        return TM_ERROR;
    if (test->running != 0)
        return TM_ERROR;
    test->handle = handle;
    test->more = more;
    test->elapsed = 0;
    test->signalOnly = 0;
    test->mode = 0;
    tmRowCountersClear(test);
    test->announce = announceOf_f(handle);
    const tmProcedureT *procedure = tmRowProcedure(test);
    const uint32_t attached = procedure == nullptr || test->type == TM_TYPE_ENG ? TM_ERROR
                              : procedure->attach != nullptr               ? procedure->attach(row, test)
                                                                           : TM_OK;
    if (attached != TM_OK) {
        tmRowMessage(handle, UTL_MSG_SEVERITY_ERROR, MSG_ALREADY_ASSIGNED, row);
        return TM_ERROR;
    }
    test->running = 1;
    test->resultState = TM_RESULT_TESTING;
    test->modeEnable = mode != nullptr ? mode : tmModeEnableAll;
    test->failureRun = 0;
    test->lossRun = 0;
    test->lossWarned = 0;
    test->slots[TM_SLOT_DURATION] =
        minutes == TM_MINUTES_CONTINUOUS ? TM_SLOT_NEVER : minutes * TM_MINUTE_HUNDREDTHS;
    if (procedure->begin != nullptr)
        procedure->begin(row, test);
    tmTickActivate();
    return TM_OK;
}

void tmTestStop(uint32_t row, uint32_t normal)
{
    tmTestT *test = tmTestRowGet(row);
    if (test == nullptr)
        return;
    const tmProcedureT *procedure = tmRowProcedure(test);
    if (test->running != 0 && procedure != nullptr && procedure->detach != nullptr)
        procedure->detach(row, test);
    tmModeStatsT &stats = test->modes[test->mode % TM_MODES_MAX];
    // The receive callbacks end the reply wait when they queue what came
    // back: a reply still queued, never to be checked once the row stops,
    // cut its frame short as well. A serial row waits until its text
    // matched.
    const bool replyQueued = test->running != 0 && test->type != TM_TYPE_ASYN && tmRxQueueHolds(row);
    if ((test->slots[TM_SLOT_REPLY] != TM_SLOT_IDLE || replyQueued) && stats.framesSent != 0 &&
        stats.framesSent < TM_COUNTER_LIMIT)
        --stats.framesSent;
    if (test->running == 1) {
        test->resultState = normal != 0 ? TM_RESULT_COMPLETE : TM_RESULT_HALTED;
        test->running = 0;
        tmAutoIfTestDone();
        test->elapsed = 0;
    }
    for (uint32_t &slot : test->slots)
        slot = TM_SLOT_IDLE;
}
