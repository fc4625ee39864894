// The validation unit's displays: its requests (table and detail) and its
// counters, with the candidate-issuer machine's part of each.
#include "pkicrtvgint.h"
#include "pkicrtvuint.h"
#include "utllist.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULE_WIDTH = 78;
constexpr int32_t ID_WIDTH = -10;
constexpr uint32_t REQUESTOR_ID_DIGITS = 4;
constexpr int32_t COUNTER_WIDTH = 10;

// The state column of the displays is narrower than the traces' names.
const char *shownState_f(uint32_t state)
{
    return state < PKI_CRTVU_STATE_COUNT ? crtvuStateName(state) : "INVALID  ";
}

void tableLine_f(const pkiCrtvuRequestT *request, uintptr_t output)
{
    utlPrint(static_cast<utlPrintHandleT>(output), "  %U  %s  %s(%d)  %s\r\n", request->requestId, ID_WIDTH,
             shownState_f(request->state), crtvuRequestorName(request->requestor), request->requestorId,
             REQUESTOR_ID_DIGITS, request->certName);
}

// One line of one or two counters, each in a 10-character field.
void counters_f(utlPrintHandleT output, const char *format, uint32_t first)
{
    utlPrint(output, format, first, COUNTER_WIDTH);
}
void counters_f(utlPrintHandleT output, const char *format, uint32_t first, uint32_t second)
{
    utlPrint(output, format, first, COUNTER_WIDTH, second, COUNTER_WIDTH);
}

}  // namespace

void crtvuShowRequest(utlPrintHandleT output, uint32_t requestId)
{
    if (requestId == 0) {
        utlPrint(output,
                 "\r\nPKI certificate validation requests:\r\n\r\n  Id          State      Requestor(id)  Certificate "
                 "name\r\n%r\r\n",
                 '-', RULE_WIDTH);
        dbTraverse(tableLine_f, output);
        utlPrint(output, "%r\r\n", '-', RULE_WIDTH);
        return;
    }
    const pkiCrtvuRequestT *request = dbFind(requestId);
    if (request == nullptr)
        return;
    utlPrint(output,
             "\r\nPKI certificate validation request: %u\r\n  Certificate name ...... %s\r\n  Requestor ............. "
             "%s\r\n  Requestor id .......... %u\r\n  State ................. %s\r\n  Recursion level ....... %u\r\n",
             request->requestId, request->certName, crtvuRequestorName(request->requestor), request->requestorId,
             shownState_f(request->state), request->level);
    crtvgShowRequest(output, request);
}

void crtvgShowRequest(utlPrintHandleT output, const pkiCrtvuRequestT *request)
{
    const uint32_t state = request->candidateState;
    utlPrint(output, "  Get next CIC state .... %s\r\n  Current CIC ........... %s\r\n  CIC list:",
             state < PKI_CRTVG_STATE_COUNT ? crtvgStateName(state) : "INVALID  ", request->currentCandidate);
    utlListIterT iterator{};
    utlListIterInit(&iterator, request->candidates);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator))
        utlPrint(output, "            %s\r\n", reinterpret_cast<const char *>(item));
    utlPrint(output, "\r\n");
}

void crtvuShowCounters(utlPrintHandleT output)
{
    const pkiCrtvuCountersT &c = pkiCrtvuCounters_g;
    utlPrint(output, "\r\n VALIDATION UNIT COUNTERS:\r\n");
    counters_f(output, "  eventRequestNotFound     %U\r\n", c.eventRequestNotFound);
    counters_f(output, "  startRequest             %U  startRequestEquivReqFnd  %U\r\n", c.startRequest,
               c.startRequestEquivReqFnd);
    counters_f(output, "  stopRequestFail          %U  stopRequestGood          %U\r\n", c.stopRequestFail,
               c.stopRequestGood);
    counters_f(output, "  gncicResultNoCIC         %U\r\n", c.gncicResultNoCIC);
    counters_f(output, "  actionIllegal            %U\r\n", c.actionIllegal);
    counters_f(output, "  startInitChecksTooDeep   %U  startInitChecksBadTime   %U\r\n", c.startInitChecksTooDeep,
               c.startInitChecksBadTime);
    counters_f(output, "  startInitChecksIssNotCA  %U  startInitChcksBadKeyUsge %U\r\n", c.startInitChecksIssNotCA,
               c.startInitChcksBadKeyUsge);
    counters_f(output, "  startInitChcksSSignNotCA %U  startInitChcksSSgnUntrst %U\r\n", c.startInitChcksSSignNotCA,
               c.startInitChcksSSgnUntrst);
    counters_f(output, "  startInitChecksRevoked   %U\r\n", c.startInitChecksRevoked);
    counters_f(output, "  startValCICCertNotFound  %U  startValCICAlreadyTrustd %U\r\n", c.startValCICCertNotFound,
               c.startValCICAlreadyTrustd);
    counters_f(output, "  startValCICAlrdyVldating %U  startValCICStartVURqFail %U\r\n", c.startValCICAlrdyVldating,
               c.startValCICStartVURqFail);
    counters_f(output, "  startVerifyCertNotFound  %U  startVerifyCertParseFail %U\r\n", c.startVerifyCertNotFound,
               c.startVerifyCertParseFail);
    counters_f(output, "  startVerifyCrtFldGetFail %U\r\n", c.startVerifyCrtFldGetFail);
    counters_f(output, "  startVerifyCICParseFail  %U  startVerifyCICFldGetFail %U\r\n", c.startVerifyCICParseFail,
               c.startVerifyCICFldGetFail);
    counters_f(output, "  startVerifyFailImm       %U  startVerifyStarted       %U\r\n", c.startVerifyFailImm,
               c.startVerifyStarted);
    counters_f(output, "  verifyCbackReqNotFound   %U  verifyCallbackVerifyGood %U\r\n", c.verifyCbackReqNotFound,
               c.verifyCallbackVerifyGood);
    counters_f(output, "  verifyCallbackVerifyFail %U\r\n", c.verifyCallbackVerifyFail);
    counters_f(output, "  createRequest            %U  destroyRequest           %U\r\n", c.createRequest,
               c.destroyRequest);
    counters_f(output, "  dbAdd                    %U  dbRemoveFail             %U\r\n", c.dbAdd, c.dbRemoveFail);
    counters_f(output, "  dbFindFail               %U  dbFindByRequestorFail    %U\r\n", c.dbFindFail,
               c.dbFindByRequestorFail);
    counters_f(output, "  dbFindByCertFail         %U\r\n", c.dbFindByCertFail);
    crtvgShowCounters(output);
}

void crtvgShowCounters(utlPrintHandleT output)
{
    const pkiCrtvgCountersT &c = pkiCrtvgCounters_g;
    utlPrint(output, "\r\n VALIDATION UNIT GET NEXT CANDIDATE ISSUER CERTIFICATE COUNTERS:\r\n");
    counters_f(output, "  eventRequestNotFound     %U  getNextCICNotFound       %U\r\n", c.eventRequestNotFound,
               c.getNextCICNotFound);
    counters_f(output, "  remoteRetrievdReqNotFnd  %U  actionIllegal            %U\r\n", c.remoteRetrievdReqNotFnd,
               c.actionIllegal);
    counters_f(output, "  startGetRemoteFail       %U\r\n", c.startGetRemoteFail);
}
