// The management unit's displays: the request tables and the counters.
#include "pkim.h"
#include "pkimint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULE_f = 78;
constexpr int32_t COUNTER_WIDTH_f = 10;

struct counterT {
    const char *name;  // 25 columns
    const uint32_t *value;
};

void pairs_f(uint32_t terminal, const counterT *counters, uint32_t count)
{
    for (uint32_t index = 0; index + 1 < count; index += 2)
        utlPrint(terminal, "  %w%U  %w%U\r\n", counters[index].name, 25, *counters[index].value, COUNTER_WIDTH_f,
                 counters[index + 1].name, 25, *counters[index + 1].value, COUNTER_WIDTH_f);
}

}  // namespace

uint32_t pkimRequestsShow(uint32_t terminal, const char *name, uint32_t kind)
{
    if (name != nullptr)
        return 0;
    if (kind == PKIM_KIND_ENROLLMENT)
        utlPrint(terminal,
                 "\r\nEnrollment Requests\r\n  Name                                    KeyId   Protocol      State\r\n%r\r\n",
                 '-', RULE_f);
    else
        utlPrint(terminal,
                 "\r\nKey Update Requests\r\n  Name                                    KeyId   Certificate   State\r\n%r\r\n",
                 '-', RULE_f);
    utlPrint(terminal, "%r\r\n", '-', RULE_f);
    return 1;
}

uint32_t pkimCountersShow(uint32_t terminal)
{
    const pkimCountersT &c = pkimCounters_g;
    const counterT cmp[] = {
        {"startedEnrollment", &c.startedEnrollment},
        {"startedKeyUpdate", &c.startedKeyUpdate},
        {"receivedPKIMessage", &c.receivedPKIMessage},
        {"receivedPKIFIN", &c.receivedPKIFIN},
        {"receivedTCPError", &c.receivedTCPError},
        {"receivedMsgVerifyOK", &c.receivedMsgVerifyOK},
        {"receivedMsgVerifyFail", &c.receivedMsgVerifyFail},
        {"illegalEvent", &c.illegalEvent},
        {"requestFailed", &c.requestFailed},
        {"requestCompleted", &c.requestCompleted},
        {"receivedMessageDiscarded", &c.receivedMessageDiscarded},
        {"retryEvent", &c.retryEvent},
        {"timeoutEvent", &c.timeoutEvent},
        {"requestQueueError", &c.requestQueueError},
    };
    const counterT manual[] = {
        {"started", &c.manualStarted},
        {"fileOpenFailed", &c.manualFileOpenFailed},
        {"failed", &c.manualFailed},
        {"completed", &c.manualCompleted},
        {"fileOpenOK", &c.manualFileOpenOK},
        {"fileClosed", &c.manualFileClosed},
        {"fileWriteFailed", &c.manualFileWriteFailed},
        {"CSRCreationError", &c.manualCSRCreationError},
    };
    utlPrint(terminal, "\r\nPKI MANAGEMENT UNIT COUNTERS:\r\n CMP COUNTERS:\r\n");
    pairs_f(terminal, cmp, sizeof cmp / sizeof cmp[0]);
    utlPrint(terminal, "\r\n MANUAL ENROLLMENT COUNTERS:\r\n");
    pairs_f(terminal, manual, sizeof manual / sizeof manual[0]);
    return 1;
}
