// RADIUS accounting (RFC 2866): the Accounting-Request Start and Stop of a
// session, the Accounting-On that announces the switch to a server once it
// is added, and the accounting session ids. These fill the request's
// accounting fields; the packet builder writes the attributes and the
// computed Request Authenticator from them.
#include <cstring>

#include "userradint.h"
#include "utlsprint.h"

uint32_t radiusAcctSessionCounter_g;

namespace {

// The Acct-Session-Id of Accounting-On.
constexpr char ACCOUNTING_ON_SESSION_ID_f[] = "Acct On";

// A Start or Stop request to the first accounting server that is not
// marked dead, or nullptr when there is none or the name is too long.
radiusRequestT *sessionRequest_f(uint32_t tty, const char *name, const char *sessionId, uint32_t statusType,
                                 uint32_t nasPort, uint32_t nasPortType, radiusCompletionT completion,
                                 uintptr_t completionArg)
{
    if (name == nullptr || std::strlen(name) > RADIUS_TEXT_MAX) {
        return nullptr;
    }
    radiusServerT *server = radiusServerNext(nullptr, RADIUS_KIND_ACCT, 1);
    if (server == nullptr) {
        return nullptr;
    }
    radiusRequestT *request = radiusRequestNew();
    if (request == nullptr) {
        return nullptr;
    }
    request->server = server;
    request->code = RADIUS_CODE_ACCOUNTING_REQUEST;
    request->owner = 0;
    std::strcpy(request->userName, name);
    utlSnprint(request->acctSessionId, sizeof(request->acctSessionId), "%s", sessionId != nullptr ? sessionId : "");
    request->acctStatusType = statusType;
    request->tty = tty;
    request->nasPort = nasPort;
    request->nasPortType = nasPortType;
    request->completion = completion;
    request->completionArg = completionArg;
    return request;
}

}  // namespace

uint32_t radiusAcctStartSend(uint32_t tty, const char *name, const char *sessionId, uint32_t authentic,
                             uint32_t nasPort, uint32_t nasPortType, radiusCompletionT completion,
                             uintptr_t completionArg)
{
    radiusRequestT *request = sessionRequest_f(tty, name, sessionId, RADIUS_ACCT_STATUS_START, nasPort, nasPortType,
                                               completion, completionArg);
    if (request == nullptr) {
        return 0;
    }
    request->acctAuthentic = authentic;
    radiusRequestSend(request);
    return 1;
}

uint32_t radiusAcctStopSend(uint32_t tty, const char *name, const char *sessionId, uint32_t inputPackets,
                            uint32_t outputPackets, uint32_t inputOctets, uint32_t outputOctets, uint32_t sessionTime,
                            uint32_t nasPort, uint32_t nasPortType, radiusCompletionT completion,
                            uintptr_t completionArg)
{
    radiusRequestT *request = sessionRequest_f(tty, name, sessionId, RADIUS_ACCT_STATUS_STOP, nasPort, nasPortType,
                                               completion, completionArg);
    if (request == nullptr) {
        return 0;
    }
    request->acctInputPackets = inputPackets;
    request->acctOutputPackets = outputPackets;
    request->acctInputOctets = inputOctets;
    request->acctOutputOctets = outputOctets;
    request->acctSessionTime = sessionTime;
    request->acctTerminateCause = RADIUS_ACCT_TERMINATE_USER_REQUEST;
    radiusRequestSend(request);
    return 1;
}

uint32_t radiusAccountingOnSend(radiusServerT *server)
{
    if (server == nullptr || server->acctPort == 0) {
        return 0;
    }
    radiusRequestT *request = radiusRequestNew();
    if (request == nullptr) {
        return 0;
    }
    request->server = server;
    request->code = RADIUS_CODE_ACCOUNTING_REQUEST;
    request->owner = 0;
    request->acctStatusType = RADIUS_ACCT_STATUS_ON;
    std::strcpy(request->acctSessionId, ACCOUNTING_ON_SESSION_ID_f);
    radiusRequestSend(request);
    // The announcement gets one transmission more than a request.
    ++request->retriesLeft;
    return 1;
}

void radiusAccountingOnTimer(uintptr_t argument)
{
    radiusAccountingOnSend(reinterpret_cast<radiusServerT *>(argument));
}

void radiusAcctSessionIdNext(const char *name, char *out)
{
    utlSprint(out, "%x%w", radiusAcctSessionCounter_g, 8, name != nullptr ? name : "", 2);
    ++radiusAcctSessionCounter_g;
}
