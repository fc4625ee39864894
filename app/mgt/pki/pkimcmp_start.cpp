// Starting a CMP transaction (enrollment or key update) and the retry
// timer that resends its message or ends it.
#include <cstring>

#include "pkimcmpint.h"
#include "shell_cmd_system_settings.h"
#include "utlasn1.h"

namespace {

void textCopy_f(char *field, const char *text)
{
    if (text == nullptr) {
        field[0] = '\0';
        return;
    }
    std::strncpy(field, text, PKIM_NAME_MAX);
    field[PKIM_NAME_MAX] = '\0';
}

// What both kinds of transaction start with: the operator's data and the
// retry timer, whose period is the one set when the request is made.
pkimRequestT *requestNew_f(uint32_t kind, uint32_t terminal, const char *name, uint32_t keyPair,
                           const pkiLocationT *location)
{
    pkimRequestT *request = pkimRequestNew(kind, name);
    request->cmpState = MCMP_STATE_INITIALISED;
    request->terminal = terminal;
    request->keyPair = keyPair;
    if (location != nullptr)
        request->location = *location;
    utlTimerInit(&request->retryTimer, UTL_TIMER_TICK_1S, mcmpTimerExpired, request->transactionId);
    utlTimerTimeoutSet(&request->retryTimer, pkiGlobalParams_g.cmpRetryPeriod);
    request->retryCount = 0;
    return request;
}

}  // namespace

uint32_t mcmpStartEnrollment(uint32_t terminal, const char *name, uint32_t keyPair, uint32_t protocol,
                             const pkiLocationT *location, uint32_t requestType, const char *secretValue,
                             const char *referenceNumber, const char *recipientName, uint32_t includeSubject)
{
    ++pkimCounters_g.startedEnrollment;
    mcmpTrace(pkiTraceKindT::INFO, " CMP Creating ER.");
    pkimRequestT *request = requestNew_f(PKIM_KIND_ENROLLMENT, terminal, name, keyPair, location);
    request->protection = PKIM_PROTECTION_MAC;
    request->protocol = protocol;
    request->requestType = requestType;
    if (recipientName != nullptr && recipientName[0] != '\0') {
        request->recipientName = utlAsn1DnParse(recipientName, static_cast<uint32_t>(std::strlen(recipientName)));
        // The system's own list: read, never released with the request.
        request->senderName = const_cast<utlAsn1DnAttrT *>(sysDistNameGet());
    }
    request->insertSubject = includeSubject;
    textCopy_f(request->secretValue, secretValue);
    textCopy_f(request->referenceNumber, referenceNumber);
    mcmpEventDispatch(MCMP_EVENT_START_ENROLLMENT, request);
    return 1;
}

uint32_t mcmpStartKeyUpdate(uint32_t terminal, const char *name, const char *oldCertificateName, uint32_t keyPair,
                            const pkiLocationT *location)
{
    ++pkimCounters_g.startedKeyUpdate;
    pkimRequestT *request = requestNew_f(PKIM_KIND_KEY_UPDATE, terminal, name, keyPair, location);
    request->protection = PKIM_PROTECTION_SIGNATURE;
    request->protocol = PKIM_PROTOCOL_CMP;
    request->requestType = PKIM_TYPE_PKIX;
    textCopy_f(request->certificateName, oldCertificateName);
    mcmpEventDispatch(MCMP_EVENT_START_KEY_UPDATE, request);
    return 1;
}

void mcmpTimerExpired(uintptr_t transactionId)
{
    pkimRequestT *request = pkimRequestFindById(static_cast<uint32_t>(transactionId));
    if (request == nullptr)
        return;
    mcmpTrace(pkiTraceKindT::INFO, " Timer: Timeout. Req: %s", request->name);
    if (request->cmpState == MCMP_STATE_INITIALISED) {
        // An illegal event put the request back where only the starts are
        // legal: its time is up, and it ends as failed.
        pkimRequestReport(request, PKIM_RESULT_FAILED);
        ++pkimCounters_g.requestFailed;
        pkimRequestKill(request);
        return;
    }
    if (request->retryCount < pkiGlobalParams_g.cmpRetryMax) {
        ++request->retryCount;
        ++pkimCounters_g.retryEvent;
        mcmpEventDispatch(MCMP_EVENT_RESEND, request);
        return;
    }
    request->retryCount = 0;
    ++pkimCounters_g.timeoutEvent;
    mcmpEventDispatch(MCMP_EVENT_TIMEOUT, request);
}
