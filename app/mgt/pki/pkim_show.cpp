// The management unit's displays: the request tables, one request and the
// counters. The secret value and the reference number are never shown.
#include "pkim.h"
#include "pkimcmp.h"
#include "pkimint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULE_f = 78;
constexpr int32_t COUNTER_WIDTH_f = 10;
constexpr int32_t NAME_COLUMNS_f = 38;
constexpr int32_t KEY_COLUMNS_f = 6;
constexpr int32_t THIRD_COLUMNS_f = 12;

const char *stateName_f(uint32_t state) { return state < MCMP_STATES ? mcmpStateNames_g[state] : ""; }

const char *protocolText_f(uint32_t protocol) { return protocol == PKIM_PROTOCOL_CMP ? "CMP   " : "MANUAL"; }

void locationShow_f(uint32_t terminal, const pkiLocationT &location)
{
    utlPrint(terminal, "  Location:\r\n");
    switch (location.addressType) {
    case PKI_ADDR_IPV4:
        utlPrint(terminal, "    IP address ........ %I\r\n", location.address.ipv4, 0);
        break;
    case PKI_ADDR_NAME:
        utlPrint(terminal, "    domain name ....... %s\r\n", location.address.text);
        break;
    default:
        utlPrint(terminal, "    address invalid\r\n");
        break;
    }
    if (location.port != 0)
        utlPrint(terminal, "    port .............. %u\r\n", location.port);
}

// The third column: the protocol of an enrollment, the certificate of a
// key update.
void tableLine_f(uint32_t terminal, const pkimRequestT &request)
{
    const char *third =
        request.kind == PKIM_KIND_ENROLLMENT ? protocolText_f(request.protocol) : request.certificateName;
    utlPrint(terminal, "  %w  %U  %w  %s\r\n", request.name, NAME_COLUMNS_f, request.keyPair, KEY_COLUMNS_f, third,
             THIRD_COLUMNS_f, stateName_f(request.cmpState));
}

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

void pkimRequestShow(uint32_t terminal, const pkimRequestT *request, uint32_t kind)
{
    if (kind == PKIM_KIND_ENROLLMENT) {
        utlPrint(terminal,
                 "\r\nEnrollment Request:\r\n\r\n  Name ................ %s\r\n  KeyID ............... %u\r\n"
                 "  Protocol ............ %s\r\n",
                 request->name, request->keyPair, protocolText_f(request->protocol));
        if (request->protocol == PKIM_PROTOCOL_CMP)
            utlPrint(terminal, "  State ............... %s\r\n", stateName_f(request->cmpState));
    } else {
        utlPrint(terminal,
                 "\r\nKey Update Request:\r\n\r\n  Name ................ %s\r\n  KeyID ............... %u\r\n"
                 "  Certificate Name .... %s\r\n",
                 request->name, request->keyPair, request->certificateName);
    }
    if (request->protocol != PKIM_PROTOCOL_MANUAL)
        locationShow_f(terminal, request->location);
    utlPrint(terminal, "\r\n");
}

uint32_t pkimRequestsShow(uint32_t terminal, const char *name, uint32_t kind)
{
    if (name != nullptr) {
        const pkimRequestT *request = pkimRequestFindByName(name);
        if (request == nullptr || request->kind != kind)
            return 0;
        pkimRequestShow(terminal, request, kind);
        return 1;
    }
    if (kind == PKIM_KIND_ENROLLMENT)
        utlPrint(terminal,
                 "\r\nEnrollment Requests\r\n  Name                                    KeyId   Protocol      State\r\n%r\r\n",
                 '-', RULE_f);
    else
        utlPrint(terminal,
                 "\r\nKey Update Requests\r\n  Name                                    KeyId   Certificate   State\r\n%r\r\n",
                 '-', RULE_f);
    for (const pkimRequestT *request = pkimRequestNext(true); request != nullptr; request = pkimRequestNext(false))
        if (request->kind == kind)
            tableLine_f(terminal, *request);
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
